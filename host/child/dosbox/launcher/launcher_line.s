# The serial line between LAUNCH.COM and LOFTEX, which shows the program's
# screen on the user's terminal and types the terminal's keys into it.
#
# LOFTEX names a pseudo-terminal of its own as DOSBox's COM1 and writes
# SCREEN.DAT beside the job when the user has a terminal: the 4000 bytes of
# its screen and the cursor (row, column). Without that file there is no
# line and the launcher runs the program as before.
#
# With it, right before EXEC, the launcher puts that screen on the visible
# page, keeps a copy of it (in an upper memory block when DOS has one, else
# behind the environment block), programs COM1
# (115,200 baud, 8N1, FIFO), and takes over the timer tick (INT 08h) and
# COM1's interrupt (INT 0Ch). At every tick it compares the page with the
# copy and queues what changed, and the cursor, its shape and the video
# mode when they changed; the transmit interrupt sends the queue, so a full
# screen is not paced by the tick. Key words from LOFTEX go into the BIOS
# keyboard buffer as the keyboard's own interrupt puts them there. After
# EXEC the launcher sends what is left and the result, and puts back the
# vectors, the PIC mask and COM1 as they were, whatever the program did to
# them. The copy and the transmit queue behind it are reached through GS
# (a 386 or later, as every DOSBox emulates).
#
# Messages, both ways: FLAG, then the type, the payload and two check bytes
# (s1, s2: from s1 = 0x5A, s2 = 0xA5, for each byte s1 += byte and s2 += s1),
# each byte that is FLAG or ESC sent as ESC and the byte xor 0x20, then FLAG.
# A frame whose check or length is wrong is dropped, so line noise is never
# taken for a message. Cell offsets are byte offsets into a page of
# columns x rows x 2 bytes (40x25, 80x25, 80x43, 80x50: at most 8000). When
# the mode, columns or rows change, the whole page is sent again after the
# 'T' that says so, so the host may start each mode from any page it likes.
#   'H' version               the line is up
#   'S' offset(2) cells...    cells of the page from byte offset
#   'F' offset(2) count(2) cell(2)  count cells alike from byte offset
#   'M' offset(2) attr chars...     cells of one attribute from byte offset
#   'T' mode cols rows col row shape_end shape_start mode_control
#                             the cursor's row as the BIOS has it (at or
#                             below `rows` when the program hid it there);
#                             mode_control is 0040:0065 (bit 5: blink)
#   'E' kind code(2) mark(8)  what became of the program, as in RESULT.DAT
#   'R' number free           the room in the BIOS keyboard buffer: the
#                             number of the last 'K' frame taken, and the
#                             free slots the buffer had with its key in;
#                             sent whenever either changed
#   'W' number                the program waits in a key read (INT 16h
#                             AH=00h or 10h, DOS's console input too) with
#                             the BIOS keyboard buffer empty, and the
#                             number of the last 'K' frame taken then: a
#                             key sent after it is on its way. Once a
#                             wait, behind what changed before it
#   'K' word(2) number        to the launcher: a key word (0 is Ctrl+Break)
#                             and the frame's number, one more each key
#                             (mod 256). LOFTEX sends no more keys than the
#                             last 'R' left room for, less those sent since
#                             its number, so none has to be dropped.
#   'C' number sums(4)        the check of the state and page the host should
#                             hold by now: from s1 = page bytes, s2 = 0, for
#                             each word of the state then of the page,
#                             s1 += word, s2 += s1; s1 first
#   'A' matched number        to the launcher: whether the host's state and
#                             page gave the check of that number (1) or not
#                             (0); on a 0 the state and the whole page are
#                             sent again
#
# So what a program's own bytes on COM1 break is made good: about every
# half second a check follows the changes, and the line closes only once
# the host has answered that it holds the program's last screen (or three
# tries failed, which the host tells the user). COM1's settings, its
# interrupt enable, OUT2 and IRQ 4 are put back at every tick should the
# program have changed them, and the tick also takes what came in.

# The frame's bytes, the messages' types and sizes (LINE_*) come from
# launcher_layout.inc, which the build writes from the table LOFTEX reads
# them from too.
COM1        = 0x3F8
UART_IER    = COM1 + 1
UART_IIR    = COM1 + 2              # FCR when written
UART_LCR    = COM1 + 3
UART_MCR    = COM1 + 4
UART_LSR    = COM1 + 5
RING_SIZE   = 768                   # the transmit queue, behind the copy
RUN_GAP     = 3                     # equal cells a run may span
REFILL_BELOW = 192                  # queued bytes under which the sender refills
RUN_ROOM    = 2 * (5 + 2 * LINE_RUN_CELLS) + 2   # a whole run, every byte escaped
STATE_ROOM  = 2 * (3 + LINE_STATE_BYTES) + 2
CHECK_ROOM  = 2 * (3 + LINE_CHECK_BYTES) + 2
ROOM_ROOM   = 2 * (3 + LINE_ROOM_BYTES) + 2 # a room report, every byte escaped
WAIT_ROOM   = 2 * (3 + LINE_WAITS_BYTES) + 2
FILL_LEAST  = 3                     # cells alike that an 'F' is shorter for
SPLIT_LEAST = 16                    # cells alike that end a run for an 'F'
FILL_ROOM   = 2 * (3 + LINE_FILL_BYTES) + 2
CHECK_TICKS = 9                     # ticks between two checks
CLOSE_TRIES = 3                     # whole pages sent at the end before giving up
LINE_COPY   = 0                     # in the line's segment: the page, the cursor
ENV_LOW     = LINE_RING             # the environment block, moved over the directories
    .if ENV_LOW & 15
    .error "the environment block must start on a paragraph"
    .endif
RING_AT     = LINE_PAGE_MAX         # in the line's segment, behind the copy
LINE_PARAGRAPHS = (RING_AT + RING_SIZE + 15) / 16

# Opens the line when SCREEN.DAT is there. Last before EXEC, as the job's
# header is done with: the environment block moves down over the job's
# directories (behind the transmit queue when there is a line), the copy of
# the page goes in the paragraphs behind it, and the launcher keeps only
# the memory it uses from then on.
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
    cli
    xor %ax, %ax
    mov %ax, %es
    mov %es:0x20, %ax
    mov %ax, old08 - base
    mov %es:0x22, %ax
    mov %ax, old08 - base + 2
    mov %es:0x30, %ax
    mov %ax, old0c - base
    mov %es:0x32, %ax
    mov %ax, old0c - base + 2
    mov %es:0x58, %ax
    mov %ax, old16 - base
    mov %es:0x5A, %ax
    mov %ax, old16 - base + 2
    call hook_vectors
    in $0x21, %al
    mov %al, old_mask - base
    and $0xEF, %al
    out %al, $0x21
    push %cs
    pop %es
    movb $1, line_on - base
    sti
    mov $LINE_HELLO, %al
    call frame_begin
    mov $LINE_VERSION, %al
    call frame_byte
    call frame_end
    call tx_kick
    ret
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
# and line_seg are its segment and the launcher keeps no room for it. BX is
# kept.
umb_copy:
    push %bx
    mov $0x5800, %ax                # the allocation strategy
    int $0x21
    push %ax
    mov $0x5802, %ax                # whether upper memory is linked
    int $0x21
    push %ax
    mov $0x5803, %ax
    mov $1, %bx
    int $0x21
    mov $0x5801, %ax
    mov $0x40, %bx                  # upper memory only, first fit
    int $0x21
    mov $0x48, %ah
    mov $LINE_PARAGRAPHS, %bx
    int $0x21
    sbb %cx, %cx
    mov %ax, %dx
    pop %bx
    xor %bh, %bh
    mov $0x5803, %ax
    int $0x21
    pop %bx
    mov $0x5801, %ax
    int $0x21
    inc %cx
    jz 1f                           # none to be had
    mov %dx, line_seg - base
    mov %dx, %gs
    movw $0, copy_room - base
1:  pop %bx
    ret

# Our handlers in the vectors: the tick, COM1's and the keyboard
# service's. Interrupts are off.
hook_vectors:
    push %es
    xor %ax, %ax
    mov %ax, %es
    movw $tick - base, %es:0x20
    mov %cs, %es:0x22
    movw $uart_irq - base, %es:0x30
    mov %cs, %es:0x32
    movw $key_asked - base, %es:0x58
    mov %cs, %es:0x5A
    pop %es
    ret

# LOFTEX's screen on the visible page, its cursor on page 0.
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

# COM1 at 115,200 baud, 8N1, the FIFO on if there is one, DTR, RTS and OUT2
# (the IRQ line) on, interrupts for received data and an empty transmitter.
# What it was is kept the first time, for uart_off.
uart_on:
    cmpb $0, uart_saved - base
    jne 1f
    movb $1, uart_saved - base
    mov $UART_LCR, %dx
    in %dx, %al
    mov %al, old_lcr - base
    or $0x80, %al
    out %al, %dx
    mov $COM1, %dx
    in %dx, %ax                     # the divisor, low and high
    mov %ax, old_divisor - base
    mov $UART_LCR, %dx
    mov old_lcr - base, %al
    out %al, %dx
    mov $UART_IER, %dx
    in %dx, %al
    mov %al, old_ier - base
    mov $UART_MCR, %dx
    in %dx, %al
    mov %al, old_mcr - base
1:  call uart_set
    mov $UART_IIR, %dx
    mov $0x07, %al                  # FIFO on and emptied
    out %al, %dx
    in %dx, %al
    movb $1, burst - base
    and $0xC0, %al
    cmp $0xC0, %al
    jne 2f
    movb $16, burst - base
2:  mov $UART_LSR, %dx              # nothing stale pending
    in %dx, %al
    mov $COM1, %dx
    in %dx, %al
    mov $COM1 + 6, %dx
    in %dx, %al
    ret

# COM1 as the line has it (115,200 baud, 8N1, the FIFO on without emptying
# it, DTR, RTS, OUT2, both interrupts), IRQ 4 unmasked. Interrupts off.
uart_set:
    in $0x21, %al
    and $0xEF, %al
    out %al, $0x21
    mov $UART_IER, %dx
    xor %al, %al
    out %al, %dx
    mov $UART_LCR, %dx
    mov $0x80, %al
    out %al, %dx
    mov $COM1, %dx
    mov $1, %ax
    out %ax, %dx                    # divisor 1
    mov $UART_LCR, %dx
    mov $0x03, %al
    out %al, %dx
    mov $UART_IIR, %dx
    mov $0x01, %al
    out %al, %dx
    mov $UART_MCR, %dx
    mov $0x0B, %al
    out %al, %dx
    mov $UART_IER, %dx
    mov $0x03, %al
    out %al, %dx
    ret

# At a tick: COM1 and IRQ 4 put back as uart_set leaves them when the
# program changed any of them. Interrupts off.
line_guard:
    mov $UART_LCR, %dx
    in %dx, %al
    mov %al, %bl                    # as the program left it
    mov $0x83, %al
    out %al, %dx
    mov $COM1, %dx
    in %dx, %ax
    mov %ax, %cx                    # the divisor
    mov $UART_LCR, %dx
    mov $0x03, %al
    out %al, %dx
    mov $UART_IER, %dx
    in %dx, %al
    mov %al, %bh
    mov $UART_MCR, %dx
    in %dx, %al
    and $0x1F, %al
    cmp $0x0B, %al
    jne 1f
    cmp $0x0303, %bx
    jne 1f
    in $0x21, %al
    test $0x10, %al
    jnz 1f
    loop 1f                         # a divisor other than 1
    ret
1:  jmp uart_set

# COM1 as the launcher found it.
uart_off:
    mov $UART_IER, %dx
    xor %al, %al
    out %al, %dx
    mov $UART_LCR, %dx
    mov $0x80, %al
    out %al, %dx
    mov $COM1, %dx
    mov old_divisor - base, %ax
    out %ax, %dx
    mov $UART_LCR, %dx
    mov old_lcr - base, %al
    out %al, %dx
    mov $UART_MCR, %dx
    mov old_mcr - base, %al
    out %al, %dx
    mov $UART_IER, %dx
    mov old_ier - base, %al
    out %al, %dx
    ret

# After EXEC, with AX the result's word and `kind` set: the line is taken
# back from whatever the program did to it, the last changes and the result
# are sent, and the vectors, the mask and COM1 go back as they were.
line_close:
    cmpb $0, line_on - base
    je 3f
    push %ax
    cli
    push %es
    xor %ax, %ax
    mov %ax, %es
    mov old08 - base, %ax           # no tick of ours any more
    mov %ax, %es:0x20
    mov old08 - base + 2, %ax
    mov %ax, %es:0x22
    mov old16 - base, %ax
    mov %ax, %es:0x58
    mov old16 - base + 2, %ax
    mov %ax, %es:0x5A
    movw $uart_irq - base, %es:0x30
    mov %cs, %es:0x32
    pop %es
    movb $1, busy - base            # from here on only the launcher queues
    in $0x21, %al
    and $0xEF, %al
    out %al, $0x21
    mov line_seg - base, %ax        # the program may have used GS
    mov %ax, %gs
    sti
    call tx_empty                   # the program's last bytes out first,
    cli                             # then COM1 as the line has it, its
    call uart_set                   # FIFO kept
    sti
    movb $CLOSE_TRIES, tries - base
1:  call drain
    jne 4f                          # a line that does not move is given up
    call line_work
    mov tx_head - base, %ax
    cmp tx_tail - base, %ax
    jne 1b                          # more was queued
    call queue_check                # all is out: the host checks its screen
    call drain
    jne 4f
    call wait_answer
    cmpb $1, answer - base
    jne 5f                          # it matched, or no answer came
    decb tries - base
    jnz 1b                          # sent again (resync) and checked again
5:  mov $LINE_RESULT, %al
    call frame_begin
    mov $kind - base, %si           # the record as RESULT.DAT has it, marked
6:  lodsb
    call frame_byte
    cmp $kind - base + RESULT_BYTES, %si
    jb 6b
    call frame_end
    call tx_kick
    call drain
4:  call tx_empty
    cli
    call uart_off
    mov old_mask - base, %al
    out %al, $0x21
    push %es
    xor %ax, %ax
    mov %ax, %es
    mov old0c - base, %ax
    mov %ax, %es:0x30
    mov old0c - base + 2, %ax
    mov %ax, %es:0x32
    pop %es
    sti
    pop %ax
3:  ret

# Waits until the transmit queue is empty, kicking it on each tick in case
# the transmitter's interrupt was lost; ZF set when it is. Gives up after
# about five seconds.
drain:
    mov $90, %cx
1:  mov tx_head - base, %ax
    cmp tx_tail - base, %ax
    je 2f
    push %cx
    call tx_kick
    mov $0x40, %ax
    mov %ax, %es
    mov %es:0x6C, %bx
3:  sti
    hlt
    mov tx_head - base, %ax
    cmp tx_tail - base, %ax
    je 4f
    cmp %es:0x6C, %bx
    je 3b
4:  pop %cx
    push %cs
    pop %es
    loop 1b
    mov tx_head - base, %ax
    cmp tx_tail - base, %ax
2:  ret

# Waits for the host's answer to the last check, for at most a second.
wait_answer:
    mov $18, %cx
    mov $0x40, %ax
    mov %ax, %es
1:  mov %es:0x6C, %bx
2:  cmpb $0, answer - base
    jne 3f
    sti
    hlt
    cmp %es:0x6C, %bx
    je 2b
    loop 1b
3:  push %cs
    pop %es
    ret

# Waits until the transmitter has sent its last bit, for at most about two
# ticks (a program may have left it at a slow rate). Interrupts on.
tx_empty:
    mov $0x40, %ax
    mov %ax, %es
    mov %es:0x6C, %bx
    mov $UART_LSR, %dx
1:  in %dx, %al
    test $0x40, %al
    jnz 2f
    mov %es:0x6C, %ax
    sub %bx, %ax
    cmp $3, %ax
    jb 1b
2:  push %cs
    pop %es
    ret

# What an interrupt handler of the line keeps of the interrupted code: every
# register it may change, saved on entry (DS then set to the launcher's
# segment) and put back before IRET.
.macro save_registers
    push %ax
    push %bx
    push %cx
    push %dx
    push %si
    push %di
    push %bp
    push %ds
    push %es
    push %gs
    push %cs
    pop %ds
.endm

.macro restore_registers
    pop %gs
    pop %es
    pop %ds
    pop %bp
    pop %di
    pop %si
    pop %dx
    pop %cx
    pop %bx
    pop %ax
.endm

# INT 08h: the BIOS's tick first (it ends the interrupt), then, unless the
# last one is still at work, COM1 is put right and read, what changed on the
# screen is queued, and now and then a check behind it.
tick:
    pushf
    lcall *%cs:old08 - base
    cmpb $0, %cs:busy - base
    jne 1f
    incb %cs:busy - base
    sti
    save_registers
    push %cs
    pop %es
    mov line_seg - base, %ax
    mov %ax, %gs
    cld
    call line_serve
    decb check_wait - base
    jnz 2f
    movb $CHECK_TICKS, check_wait - base
    cmpb $0, changes_left - base
    jne 2f
    call queue_check
    call tx_kick
2:  restore_registers
    cli
    decb %cs:busy - base
1:  iret

# INT 16h: a program that asks for a key has most likely just drawn what
# the last one changed, so that is looked for at once rather than at the
# next tick (DOS's console input comes here too under DOSBox); then the
# BIOS's service, with the caller's registers and flags.
key_asked:
    cmpb $0, %cs:busy - base
    jne 1f
    incb %cs:busy - base
    sti
    save_registers
    test $0xEF, %ah                 # AH 00h or 10h: a read that waits
    jnz 3f
    mov $0x40, %bx                  # when the buffer is empty; noted with
    mov %bx, %es                    # the last key frame's number, both
    pushf                           # read with interrupts off
    cli
    mov %es:0x1A, %ax
    cmp %es:0x1C, %ax
    jne 4f
    mov rx_number - base, %al
    mov $1, %ah
    mov %ax, waiting - base
4:  popf
3:  push %cs
    pop %es
    call room                       # a change still streaming is the
    cmp $RING_SIZE - REFILL_BELOW, %ax  # transmit interrupt's to refill
    jb 2f
    mov line_seg - base, %ax
    mov %ax, %gs
    cld
    call line_serve
2:  restore_registers
    cli
    decb %cs:busy - base
1:  ljmp *%cs:old16 - base

# COM1 put right and read, whatever the program did to it and whatever its
# interrupt did not take, then a round of line_work.
line_serve:
    cli
    call line_guard
    call rx_bytes
    sti

# One round: the state when it changed; the cells, unless the mode is one
# LOFTEX cannot show; the transmitter kicked.
line_work:
    call queue_room
    cmpb $0, resync - base
    je 2f
    movb $0, resync - base
    mov $state_sent - base, %di     # a state the host cannot hold: it and
    mov $LINE_STATE_BYTES, %cx      # the whole page go again
    mov $0xFF, %al
    rep stosb
2:  movb $0, changes_left - base
    call queue_state
    cmpw $0, page_bytes - base
    je 1f
    call queue_changes
1:  mov waiting - base, %bx         # a read that waits, told once what
    test %bh, %bh                   # changed before it is queued
    jz 3f
    cmpb $0, changes_left - base
    jne 3f
    call room
    cmp $WAIT_ROOM, %ax
    jb 3f
    movb $0, waiting - base + 1
    mov $LINE_WAITS, %al
    call frame_begin
    mov %bl, %al
    call frame_byte
    call frame_end
3:  call tx_kick
    ret

# An 'R' message when the room in the BIOS keyboard buffer or the number of
# the last key frame taken differ from those reported last. Both are read
# with interrupts off, so that the report never counts a key the free slots
# do not show. First in each round, so that a screen's worth of cells does
# not hold up the keys; as a round runs whenever the program asks for a key,
# a program that reads as fast as keys come is sent the next ones at once.
# Clobbers AX, BX.
queue_room:
    pushf
    cli
    push %es
    mov $0x40, %ax
    mov %ax, %es
    mov %es:0x1C, %ax               # tail - head: the bytes in use
    sub %es:0x1A, %ax
    pop %es
    and $0x1F, %al
    shr $1, %al
    mov $BIOS_KEY_SLOTS, %bl
    sub %al, %bl
    mov rx_number - base, %bh
    popf
    cmp room_sent - base, %bx
    je 1f
    call room
    cmp $ROOM_ROOM, %ax
    jb 1f
    mov %bx, room_sent - base
    mov $LINE_ROOM, %al
    call frame_begin
    mov %bh, %al
    call frame_byte
    mov %bl, %al
    call frame_byte
    call frame_end
1:  ret

# The mode, columns, rows, cursor, cursor shape and mode control of the
# active page; a 'T' message when they differ from those sent last, and the
# whole page sent again after it when the mode, columns or rows changed.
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
    je 4f
    call room
    cmp $STATE_ROOM, %ax
    jb 4f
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
5:  lodsb
    stosb
    push %cx
    call frame_byte
    pop %cx
    loop 5b
    call frame_end
4:  ret

# page_bytes: the bytes of the text page the state at DI describes, columns
# x rows x 2, or 0 for a graphics mode or a page larger than the copy holds.
page_size:
    xor %ax, %ax
    mov (%di), %bl
    cmp $7, %bl
    je 1f
    cmp $3, %bl
    ja 2f
1:  mov 1(%di), %al
    mulb 2(%di)
    cmp $LINE_PAGE_MAX / 2, %ax
    jbe 3f
2:  xor %ax, %ax
3:  shl $1, %ax
    mov %ax, page_bytes - base
    ret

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

# A 'C' message, when there is room: the check of the state and page as the
# launcher has queued them, under a number of its own.
queue_check:
    call room
    cmp $CHECK_ROOM, %ax
    jb 3f
    incb check_seq - base
    movb $0, answer - base
    mov page_bytes - base, %ax      # s1
    xor %dx, %dx                    # s2
    mov $state_sent - base, %si
    mov $LINE_STATE_BYTES / 2, %cx
1:  add (%si), %ax
    add %ax, %dx
    add $2, %si
    loop 1b
    mov page_bytes - base, %cx
    shr $1, %cx
    jcxz 4f
    mov $LINE_COPY, %si
2:  add %gs:(%si), %ax
    add %ax, %dx
    add $2, %si
    loop 2b
4:  mov %ax, check_sums - base
    mov %dx, check_sums - base + 2
    mov $LINE_CHECK, %al
    call frame_begin
    mov $check_seq - base, %si
    mov $LINE_CHECK_BYTES, %cx
5:  lodsb
    call frame_byte
    loop 5b
    call frame_end
3:  ret

# From the transmit interrupt: once less than REFILL_BELOW bytes wait, what
# changed since is queued at once, so that a screen's worth of changes
# keeps the line busy rather than waiting for the next tick, and the queue
# never runs dry under it. Not while a tick, a key request (or, after EXEC,
# the launcher) is queueing.
refill:
    call room
    cmp $RING_SIZE - REFILL_BELOW, %ax
    jb 1f
    cmpb $0, busy - base
    jne 1f
    movb $1, busy - base
    call line_work
    movb $0, busy - base
1:  ret

# AX: free bytes in the transmit queue.
room:
    mov tx_tail - base, %ax
    sub tx_head - base, %ax
    dec %ax
    jns 1f
    add $RING_SIZE, %ax
1:  ret

# BX: the place in the transmit queue after BX.
ring_next:
    inc %bx
    cmp $RING_SIZE, %bx
    jb 1f
    xor %bx, %bx
1:  ret

# A frame into the transmit queue: frame_begin with the type in AL,
# frame_byte for each payload byte, frame_end. One at a time queues (busy):
# the tick, the transmit interrupt's refill or, once the program has ended,
# the launcher itself.
frame_begin:
    movw $LINE_CHECK_S2 << 8 | LINE_CHECK_S1, check - base
    push %ax
    mov $LINE_FLAG, %al
    call queue_byte
    pop %ax
frame_byte:
    add %al, check - base
    mov check - base, %ah
    add %ah, check - base + 1
escaped:
    cmp $LINE_FLAG, %al
    je 1f
    cmp $LINE_ESCAPE, %al
    jne queue_byte
1:  push %ax
    mov $LINE_ESCAPE, %al
    call queue_byte
    pop %ax
    xor $LINE_ESCAPE_XOR, %al
queue_byte:
    push %bx
    mov tx_head - base, %bx
    mov %al, %gs:RING_AT(%bx)
    call ring_next
    mov %bx, tx_head - base
    pop %bx
    ret
frame_end:
    mov check - base, %al
    call escaped
    mov check - base + 1, %al
    call escaped
    mov $LINE_FLAG, %al
    jmp queue_byte

# Starts the transmitter if it is idle; its interrupt does the rest.
tx_kick:
    pushf
    cli
    call tx_fill
    popf
    ret

# As many queued bytes as the transmitter takes. DS is ours.
tx_fill:
    mov $UART_LSR, %dx
    in %dx, %al
    test $0x20, %al
    jz 2f
    mov burst - base, %cl
    mov $COM1, %dx
    mov tx_tail - base, %bx
1:  cmp tx_head - base, %bx
    je 3f
    mov %gs:RING_AT(%bx), %al
    out %al, %dx
    call ring_next
    dec %cl
    jnz 1b
3:  mov %bx, tx_tail - base
2:  ret

# INT 0Ch, COM1: every cause the UART reports, then the end of the
# interrupt.
uart_irq:
    save_registers
    push %cs                        # the round it may start writes through
    pop %es                         # ES, which is the program's here
    mov line_seg - base, %ax
    mov %ax, %gs
    cld
    mov $32, %si                    # a UART that never settles cannot hold us
1:  mov $UART_IIR, %dx
    in %dx, %al
    test $1, %al
    jnz 9f
    and $0x06, %al
    cmp $0x02, %al
    jne 2f
    push %si
    call tx_fill
    call refill
    pop %si
    jmp 8f
2:  cmp $0x04, %al
    jne 3f
    push %si
    call rx_bytes
    pop %si
    jmp 8f
3:  mov $UART_LSR, %dx              # line status, modem status
    in %dx, %al
    mov $COM1 + 6, %dx
    in %dx, %al
8:  dec %si
    jnz 1b
9:  mov $0x20, %al
    out %al, $0x20
    restore_registers
    iret

rx_bytes:
    mov $UART_LSR, %dx
    in %dx, %al
    test $1, %al
    jz 1f
    mov $COM1, %dx
    in %dx, %al
    call rx_byte
    jmp rx_bytes
1:  ret

# One byte of a frame from LOFTEX, in AL. A whole 'K' frame (type, word,
# number, check) with a good check and the number after the last one taken
# puts its key word into the BIOS keyboard buffer, and its number is the one
# the next room report gives; an 'A'
# frame (type, matched, number, check) is the answer to a check. Clobbers
# AX, BX, CX, DX, SI, ES.
rx_byte:
    mov rx_length - base, %bl
    xor %bh, %bh
    cmp $LINE_FLAG, %al
    jne 2f
    movw $0, rx_length - base       # length and escape
    cmpb $LINE_KEY, rx_frame - base
    jne 8f
    cmp $1 + LINE_KEY_BYTES + 2, %bl
    jmp 7f
8:  cmpb $LINE_ANSWER, rx_frame - base
    jne 1f
    cmp $1 + LINE_ANSWER_BYTES + 2, %bl
7:  jne 1f
    sub $2, %bl                     # the bytes the check covers
    mov $LINE_CHECK_S2 << 8 | LINE_CHECK_S1, %cx
    mov $rx_frame - base, %si
3:  lodsb
    add %al, %cl
    add %cl, %ch
    dec %bl
    jnz 3b
    cmp (%si), %cx
    jne 1f
    mov rx_frame - base + 1, %ax
    cmpb $LINE_ANSWER, rx_frame - base
    je took_answer
    mov -1(%si), %dl                # the frame's number: only the one after
    sub rx_number - base, %dl       # the last taken goes in; one behind a
    dec %dl                         # lost frame, or one sent again that was
    jnz 1f                          # taken, is left
    incb rx_number - base
    call put_key
1:  ret

# The host's answer to check AH: AL 1 when it matched. Another check's
# answer is late and left alone.
took_answer:
    cmp check_seq - base, %ah
    jne 1f
    inc %al
    mov %al, answer - base          # 1 no, 2 yes
    cmp $1, %al
    jne 1f
    movb $1, resync - base
1:  ret
2:  cmp $LINE_ESCAPE, %al
    jne 4f
    movb $1, rx_escape - base
    ret
4:  cmpb $0, rx_escape - base
    je 5f
    xor $LINE_ESCAPE_XOR, %al
    movb $0, rx_escape - base
5:  cmp $8, %bl
    jae 6f
    mov %al, (rx_frame - base)(%bx)
    inc %bl
    mov %bl, rx_length - base
6:  ret

# The key word in AX at the tail of the BIOS keyboard buffer, unless it is
# full; the word 0 is Ctrl+Break, which also calls INT 1Bh as the keyboard's
# interrupt does.
put_key:
    mov $0x40, %bx
    mov %bx, %es
    mov %es:0x1C, %bx
    mov %bx, %si
    add $2, %si
    cmp $0x3E, %si
    jb 1f
    mov $0x1E, %si
1:  cmp %es:0x1A, %si
    je 2f
    mov %ax, %es:(%bx)
    mov %si, %es:0x1C
2:  test %ax, %ax
    jnz 3f
    int $0x1B
3:  ret

screen_name:  .asciz "?:\\SCREEN.DAT"
kept:         .word 0
line_seg:     .word 0
copy_room:    .word LINE_PARAGRAPHS # what the launcher keeps for it
line_on:      .byte 0
uart_saved:   .byte 0
busy:         .byte 0
resend_all:   .byte 0
resync:       .byte 0
changes_left: .byte 0
check_wait:   .byte CHECK_TICKS
answer:       .byte 0
tries:        .byte 0
burst:        .byte 1
old_mask:     .byte 0
old_lcr:      .byte 0
old_ier:      .byte 0
old_mcr:      .byte 0
rx_length:    .byte 0
rx_escape:    .byte 0
rx_number:    .byte 0
# A read that waits, not yet told: the key frame's number, then 1.
waiting:      .word 0
# The room last reported: free slots, then the key frame's number; none yet.
room_sent:    .word 0xFFFF
rx_frame:     .space 8
old_divisor:  .word 0
old08:        .word 0, 0
old0c:        .word 0, 0
old16:        .word 0, 0
tx_head:      .word 0
tx_tail:      .word 0
check:        .word 0
page_start:   .word 0
check_seq:    .byte 0                # and the sums behind it: the check's bytes
check_sums:   .word 0, 0
page_bytes:   .word 2 * 80 * 25
state_now:    .space LINE_STATE_BYTES
# The host starts on LOFTEX's 80x25 screen in mode 3, which the copy holds.
state_sent:   .byte 3, 80, 25, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
