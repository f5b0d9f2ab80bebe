# The cells that differ from the copy, queued while there is room: from a
# differing cell, FILL_LEAST or more cells alike as one 'F'; else a run of
# at most LINE_RUN_CELLS cells (up to RUN_GAP equal cells inside one, and
# ending before SPLIT_LEAST cells alike, which an 'F' takes), as
# 'M' when its cells share one attribute, else as 'S'. Neither is ever
# longer than 'S' would be. The copy takes what was queued. After a change
# of mode the copy is made to
# differ from every cell first. DS is ours, ES the page.
queue_changes:
    call video_at
    mov %di, page_start - base
    xor %bx, %bx                    # cell offset into the page
    cmpb $0, resend_all - base
    je 1f
    movb $0, resend_all - base
7:  mov %es:(%bx,%di), %ax
    not %ax
    mov %ax, %gs:LINE_COPY(%bx)
    add $2, %bx
    cmp page_bytes - base, %bx
    jb 7b
    xor %bx, %bx
1:  mov page_bytes - base, %cx
    sub %bx, %cx
    jbe 9f
    shr $1, %cx
    lea LINE_COPY(%bx), %si
    mov page_start - base, %di
    add %bx, %di
    repe cmpsw %es:(%di), %gs:(%si)
    je 9f                           # no difference left
    sub $2, %si
    mov %si, %bx
    sub $LINE_COPY, %bx             # the run's first cell
    mov page_start - base, %di
    add %bx, %di
    mov %es:(%di), %dx              # cells alike from it, as far as they go
    mov %bx, %bp
6:  add $2, %bp
    add $2, %di
    cmp page_bytes - base, %bp
    jae 7f
    cmp %es:(%di), %dx
    je 6b
7:  mov %bp, %cx
    sub %bx, %cx
    shr $1, %cx
    cmp $FILL_LEAST, %cx
    jb 10f
    call room
    cmp $FILL_ROOM, %ax
    jb 8f
    mov $LINE_FILL, %al
    call frame_begin
    mov %bl, %al
    call frame_byte
    mov %bh, %al
    call frame_byte
    mov %cl, %al
    call frame_byte
    mov %ch, %al
    call frame_byte
    mov %dl, %al
    call frame_byte
    mov %dh, %al
    call frame_byte
    call frame_end
11: mov %dx, %gs:LINE_COPY(%bx)
    add $2, %bx
    loop 11b
    jmp 1b
10: mov %bx, %dx                    # its last differing cell so far
    mov %bx, %bp
2:  add $2, %bp                     # the next cell to look at
    cmp page_bytes - base, %bp
    jae 4f
    mov %bp, %ax
    sub %bx, %ax
    cmp $2 * LINE_RUN_CELLS, %ax
    jae 4f
    call alike_ahead                # they go better as an 'F' of their own
    je 4f
    mov page_start - base, %di
    add %bp, %di
    mov %es:(%di), %ax
    cmp %gs:LINE_COPY(%bp), %ax
    je 3f
    mov %bp, %dx
    jmp 2b
3:  mov %bp, %ax
    sub %dx, %ax
    cmp $2 * RUN_GAP, %ax
    jbe 2b
4:  call room
    cmp $RUN_ROOM, %ax
    jb 8f
    mov page_start - base, %di      # one attribute for the whole run: 'M'
    add %bx, %di
    mov %es:1(%di), %al
    mov %dx, %cx
    sub %bx, %cx
    shr $1, %cx
    inc %cx
    xor %bp, %bp
12: cmp %es:1(%di), %al
    jne 13f
    add $2, %di
    loop 12b
    inc %bp
13: mov $LINE_CELLS, %al
    test %bp, %bp
    jz 14f
    mov $LINE_ONE_ATTRIBUTE, %al
14: call frame_begin
    mov %bl, %al
    call frame_byte
    mov %bh, %al
    call frame_byte
    mov page_start - base, %di
    add %bx, %di
    mov %es:1(%di), %al
    test %bp, %bp
    jz 5f
    call frame_byte
5:  mov page_start - base, %di
    add %bx, %di
    mov %es:(%di), %ax
    mov %ax, %gs:LINE_COPY(%bx)
    push %ax
    call frame_byte
    pop %ax
    test %bp, %bp
    jnz 15f
    mov %ah, %al
    call frame_byte
15: add $2, %bx
    cmp %dx, %bx
    jbe 5b
    call frame_end
    jmp 1b
8:  movb $1, changes_left - base
9:  push %cs
    pop %es
    ret

# ZF set when the SPLIT_LEAST cells from BP are alike. Clobbers AX, CX, DI.
alike_ahead:
    mov %bp, %ax
    add $2 * SPLIT_LEAST, %ax
    cmp page_bytes - base, %ax
    ja 2f
    mov page_start - base, %di
    add %bp, %di
    mov %es:(%di), %ax
    mov $SPLIT_LEAST - 1, %cx
1:  add $2, %di
    cmp %es:(%di), %ax
    loope 1b
2:  ret
