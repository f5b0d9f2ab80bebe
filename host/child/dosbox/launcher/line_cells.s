# The cells of the page that changed: compared with the copy and queued as
# fills ('F'), runs of one attribute ('M') or plain cells ('S').

# The cells that differ from the copy, queued while there is room: from a
# differing cell, FILL_LEAST or more cells alike as one 'F'; else a run of
# at most LINE_RUN_CELLS cells (up to RUN_GAP equal cells inside one, and
# ending before SPLIT_LEAST cells alike, which an 'F' takes), as
# 'M' when its cells share one attribute, else as 'S'. Neither is ever
# longer than 'S' would be. The copy takes what was queued. After a change
# of mode the copy is made to differ from every cell first.
# In:  DS ours, GS the line's segment, DF clear.
# Out: ES = DS; changes_left set when the queue had no room for the rest.
# Clobbers: AX, BX, CX, DX, SI, DI, BP.
queue_changes:
    call video_at
    mov %di, page_start - base
    xor %bx, %bx                    # cell offset into the page
    cmpb $0, resend_all - base
    je cells_next
    movb $0, resend_all - base
cells_spoil:
    mov %es:(%bx,%di), %ax
    not %ax
    mov %ax, %gs:LINE_COPY(%bx)
    add $2, %bx
    cmp page_bytes - base, %bx
    jb cells_spoil
    xor %bx, %bx
cells_next:
    mov page_bytes - base, %cx
    sub %bx, %cx
    jbe cells_done
    shr $1, %cx
    lea LINE_COPY(%bx), %si
    mov page_start - base, %di
    add %bx, %di
    repe cmpsw %es:(%di), %gs:(%si)
    je cells_done                   # no difference left
    sub $2, %si
    mov %si, %bx
    sub $LINE_COPY, %bx             # the run's first cell
    mov page_start - base, %di
    add %bx, %di
    mov %es:(%di), %ax              # cells alike from it, as far as they go
    mov page_bytes - base, %cx
    sub %bx, %cx
    shr $1, %cx
    mov %cx, %bp                    # the cells left in the page
    repe scasw
    je 1f
    inc %cx                         # the cell that ended it is not alike
1:  sub %cx, %bp
    mov %bp, %cx                    # CX cells alike, DX the cell
    mov %ax, %dx
    cmp $FILL_LEAST, %cx
    jb cells_run
    call room
    cmp $FILL_ROOM, %ax
    jb cells_no_room
    mov $LINE_FILL, %al
    call frame_begin
    mov %bx, %ax
    call frame_word
    mov %cx, %ax
    call frame_word
    mov %dx, %ax
    call frame_word
    call frame_end
    push %es                        # the copy takes them
    push %gs
    pop %es
    lea LINE_COPY(%bx), %di
    mov %dx, %ax
    rep stosw
    pop %es
    lea -LINE_COPY(%di), %bx
    jmp cells_next
cells_run:
    mov %bx, %dx                    # its last differing cell so far
    mov %bx, %bp
run_next:
    add $2, %bp                     # the next cell to look at
    cmp page_bytes - base, %bp
    jae run_end
    mov %bp, %ax
    sub %bx, %ax
    cmp $2 * LINE_RUN_CELLS, %ax
    jae run_end
    call alike_ahead                # they go better as an 'F' of their own
    je run_end
    mov page_start - base, %di
    add %bp, %di
    mov %es:(%di), %ax
    cmp %gs:LINE_COPY(%bp), %ax
    je run_equal
    mov %bp, %dx
    jmp run_next
run_equal:
    mov %bp, %ax
    sub %dx, %ax
    cmp $2 * RUN_GAP, %ax
    jbe run_next
run_end:
    call room
    cmp $RUN_ROOM, %ax
    jb cells_no_room
    mov page_start - base, %di      # one attribute for the whole run: 'M'
    add %bx, %di
    mov %es:1(%di), %al
    mov %dx, %cx
    sub %bx, %cx
    shr $1, %cx
    inc %cx
    xor %bp, %bp
run_attribute:
    cmp %es:1(%di), %al
    jne run_type
    add $2, %di
    loop run_attribute
    inc %bp
run_type:
    mov $LINE_CELLS, %al
    test %bp, %bp
    jz run_begin
    mov $LINE_ONE_ATTRIBUTE, %al
run_begin:
    call frame_begin
    mov %bx, %ax
    call frame_word
    mov page_start - base, %di
    add %bx, %di
    mov %es:1(%di), %al
    test %bp, %bp
    jz run_cell
    call frame_byte
run_cell:
    mov page_start - base, %di
    add %bx, %di
    mov %es:(%di), %ax
    mov %ax, %gs:LINE_COPY(%bx)
    push %ax
    call frame_byte
    pop %ax
    test %bp, %bp
    jnz run_cell_next
    mov %ah, %al
    call frame_byte
run_cell_next:
    add $2, %bx
    cmp %dx, %bx
    jbe run_cell
    call frame_end
    jmp cells_next
cells_no_room:
    movb $1, changes_left - base
cells_done:
    push %cs
    pop %es
    ret

# Whether the SPLIT_LEAST cells from BP are alike.
# In:  BP a cell's offset; ES the page, page_start its start.
# Out: ZF set when they are.
# Clobbers: AX, CX, DI.
alike_ahead:
    mov %bp, %ax
    add $2 * SPLIT_LEAST, %ax
    cmp page_bytes - base, %ax
    ja ahead_done
    mov page_start - base, %di
    add %bp, %di
    mov %es:(%di), %ax
    mov $SPLIT_LEAST - 1, %cx
1:  add $2, %di
    cmp %es:(%di), %ax
    loope 1b
ahead_done:
    ret
