# Opening the line: the environment block moved down, the copy of the page
# placed (upper memory or behind the block), LOFTEX's screen put on the
# page, the vectors taken and the hello sent.

# Opens the line when SCREEN.DAT is there. Last before EXEC, as the job's
# header is done with: the environment block moves down over the job's
# directories (behind the transmit queue when there is a line), the copy of
# the page goes in the paragraphs behind it, and the launcher keeps only
# the memory it uses from then on.
# In:  DS = ES = ours; the environment block at ENV up to env_end.
# Out: ES = DS; GS and line_seg the line's segment; with a line, line_on set
#      and busy clear, COM1, the tick and the keyboard service taken and 'H'
#      on its way.
# Clobbers: AX, BX, CX, DX, SI, DI.
line_open:
    mov $0x3D00, %ax
    mov $screen_name - base, %dx
    int $0x21
    mov $ENV_LOW, %di
    mov %ax, %bx
    pushf
    call move_env
    popf
    jc no_line
    call umb_copy
    mov $0x3F, %ah
    mov $LINE_SCREEN_BYTES + 3, %cx
    xor %dx, %dx
    push %ds
    push %gs
    pop %ds
    int $0x21
    pop %ds
    pushf
    push %ax
    mov $0x3E, %ah
    int $0x21
    pop %ax
    popf
    jc no_line
    cmp $LINE_SCREEN_BYTES + 2, %ax
    jne no_line
    mov copy_room - base, %ax
    add %ax, kept - base
    call keep_memory
    call put_screen
    call uart_on
    mov $line_handlers - base, %si
    mov $line_handlers_end - base, %bx
    call install_handlers
    cli
    in $0x21, %al
    mov %al, old_mask - base
    and $0xEF, %al
    out %al, $0x21
    movw $1, line_on - base         # and busy 0: rounds may start
    mov $LINE_HELLO, %al            # first in the queue, before any round
    call frame_begin
    mov $LINE_VERSION, %al
    call frame_byte
    call frame_end
    sti
    ret
# Without a line (and for it, with the copy's room in `kept`): DOS keeps
# the launcher's `kept` paragraphs and has the rest back.
# In:  DS ours; kept.
# Out: ES = DS.
# Clobbers: AX, BX.
no_line:
keep_memory:
    push %cs
    pop %es
    mov $0x4A00, %ax
    mov kept - base, %bx
    int $0x21
    ret

# The environment block to DI, a paragraph below ENV, and EXEC told so;
# `kept` the paragraphs up to its end, GS (`line_seg`) the next one. BX is
# kept.
# In:  DS ours; DI where the block goes; the block at ENV up to env_end.
# Out: ES = DS; env_end, kept, line_seg, GS and EXECBLK's environment.
# Clobbers: AX, CX, DX, SI, DI.
move_env:
    push %cs
    pop %es
    mov $ENV, %si
    mov env_end - base, %cx
    sub %si, %cx
    push %di
    cld
    rep movsb
    mov %di, env_end - base
    pop %ax
    shr $4, %ax
    mov %cs, %dx
    add %dx, %ax
    mov %ax, EXECBLK
    mov env_end - base, %ax
    add $15, %ax
    shr $4, %ax
    mov %ax, kept - base
    add %dx, %ax
    mov %ax, line_seg - base
    mov %ax, %gs
    ret

# The line's segment (the copy of the page and the transmit queue) in an
# upper memory block when DOS has one, out of the program's way: then GS
# and line_seg are its segment and the launcher keeps no room for it. DOS
# is left allocating from upper memory alone; the launcher puts that right
# for the program before EXEC. BX is kept.
# In:  DS ours.
# Out: with a block: GS = line_seg its segment, copy_room 0.
# Clobbers: AX.
umb_copy:
    push %bx
    mov $0x5803, %ax                # upper memory linked: it fails when
    mov $1, %bx                     # there is none (DOSBox would then take
    int $0x21                       # the block below for conventional
    jc 1f                           # memory, with a hole behind the launcher)
    mov $0x5801, %ax
    mov $0x40, %bx                  # upper memory only, first fit
    int $0x21
    mov $0x48, %ah
    mov $LINE_PARAGRAPHS, %bx
    int $0x21
    jc 1f                           # none to be had
    mov %ax, line_seg - base
    mov %ax, %gs
    movw $0, copy_room - base
1:  pop %bx
    ret

# The line's handlers, for install_handlers: the tick, COM1's and the
# keyboard service's. Each chains to the vector keep_vectors kept, and
# restore_vectors takes them out after EXEC with the rest.
line_handlers:
    .byte 0x08 * 4
    .word tick - base
    .byte 0x0C * 4
    .word uart_irq - base
    .byte 0x16 * 4
    .word key_asked - base
line_handlers_end:

# LOFTEX's screen on the visible page, its cursor on page 0.
# In:  DS ours; GS:LINE_COPY the bytes SCREEN.DAT held.
# Out: ES = DS.
# Clobbers: AX, BX, CX, DX, SI, DI.
put_screen:
    call video_at
    mov $LINE_COPY, %si
    mov $LINE_SCREEN_BYTES / 2, %cx
    cld
    rep movsw %gs:(%si), %es:(%di)
    push %cs
    pop %es
    mov %gs:LINE_COPY + LINE_SCREEN_BYTES, %dx
    xchg %dl, %dh                   # the file has the row first
    mov $0x0200, %ax
    xor %bx, %bx
    int $0x10
    ret

# ES:DI the visible page: its segment by the video mode, its start from the
# BIOS data.
# Out: ES:DI the page.
# Clobbers: AX.
video_at:
    mov $0x40, %ax
    mov %ax, %es
    mov %es:0x4E, %di
    mov $0xB800, %ax
    cmpb $7, %es:0x49
    jne 1f
    mov $0xB000, %ax
1:  mov %ax, %es
    ret
