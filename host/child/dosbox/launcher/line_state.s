# The state ('T'): video mode, page size, cursor and its shape, mode control.

# The mode, columns, rows, cursor, cursor shape and mode control of the
# active page; a 'T' message when they differ from those sent last, and the
# whole page sent again after it when the mode, columns or rows changed.
# In:  DS ours, DF clear.
# Out: ES = DS; state_now and page_bytes; resend_all set when the mode,
#      columns or rows changed.
# Clobbers: AX, BX, CX, SI, DI.
queue_state:
    mov $0x40, %ax
    mov %ax, %es
    mov $state_now - base, %di
    mov %es:0x49, %al               # mode
    mov %al, (%di)
    mov %es:0x4A, %al               # columns
    mov %al, 1(%di)
    mov %es:0x84, %al               # rows - 1, 0 where the BIOS keeps none
    test %al, %al
    jnz 1f
    mov $24, %al
1:  inc %al
    mov %al, 2(%di)
    mov %es:0x62, %bl               # active page
    and $7, %bx
    shl $1, %bx
    mov %es:0x50(%bx), %ax          # its cursor: column, row
    mov %ax, 3(%di)
    mov %es:0x60, %ax               # shape: end line, start line
    mov %ax, 5(%di)
    mov %es:0x65, %al               # mode control: bit 5 blink
    mov %al, 7(%di)
    push %cs
    pop %es
    call page_size
    mov %di, %si
    mov $state_sent - base, %di
    mov $LINE_STATE_BYTES, %cx
    repe cmpsb
    je state_done
    call room
    cmp $STATE_ROOM, %ax
    jb state_done
    mov $state_now - base, %si
    mov $state_sent - base, %di
    mov $3, %cx
    repe cmpsb
    je 6f
    movb $1, resend_all - base
6:  mov $LINE_STATE, %al
    call frame_begin
    mov $state_now - base, %si
    mov $state_sent - base, %di
    mov $LINE_STATE_BYTES, %cx
state_byte:
    lodsb
    stosb
    push %cx
    call frame_byte
    pop %cx
    loop state_byte
    call frame_end
state_done:
    ret

# page_bytes: the bytes of the text page the state at DI describes, columns
# x rows x 2, or 0 for a graphics mode or a page larger than the copy holds.
# In:  DI the state.
# Out: AX = page_bytes.
# Clobbers: BL.
page_size:
    xor %ax, %ax
    mov (%di), %bl
    cmp $7, %bl
    je page_text
    cmp $3, %bl
    ja page_none
page_text:
    mov 1(%di), %al
    mulb 2(%di)
    cmp $LINE_PAGE_MAX / 2, %ax
    jbe 3f
page_none:
    xor %ax, %ax
3:  shl $1, %ax
    mov %ax, page_bytes - base
    ret
