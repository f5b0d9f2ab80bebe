# Rounds of the line: the tick's, the keyboard service's and DOS's idle
# call's handlers, which start one, and the round itself.

# INT 08h: the BIOS's tick first (it ends the interrupt), then, unless the
# last one is still at work, COM1 is put right and read, what changed on the
# screen is queued, and now and then a check behind it.
# In:  the interrupted program's registers.
# Out: every register as it was.
tick:
    pushf
    lcall *%cs:IVT_COPY + 0x08 * 4
    cmpb $0, %cs:busy - base
    jne tick_done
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
    jnz tick_restore
    movb $CHECK_TICKS, check_wait - base
    cmpb $0, changes_left - base
    jne tick_restore
    call queue_check
tick_restore:
    restore_registers
    cli
    decb %cs:busy - base
tick_done:
    iret

# INT 16h: a program that asks for a key has most likely just drawn what
# the last one changed, so that is looked for at once rather than at the
# next tick (DOS's console input comes here too under DOSBox); then the
# BIOS's service, with the caller's registers and flags. A read that waits
# on an empty buffer is noted for line_work's 'W'.
# In, Out: as the BIOS's INT 16h; every other register as it was.
key_asked:
    call asked_round
    ljmp *%cs:IVT_COPY + 0x16 * 4

# INT 28h, DOS's idle call, which a program makes while it waits for the
# user (one that looks for keys some other way than INT 16h, say): as for a
# key request, a round at once, then the handler there was. It is one of
# the launcher's guards, so without a line (busy set) it only chains.
# In, Out: as INT 28h; every register as it was.
idle:
    push %ax
    mov $0x01, %ah                  # not a read that waits
    call asked_round
    pop %ax
    ljmp *%cs:IVT_COPY + 0x28 * 4

# A round for a key request or an idle call, unless one runs (or none may);
# with AH 00h or 10h, a read that waits is noted when the buffer is empty.
# While anything is still queued, the transmit interrupt's refill looks
# instead, within a FIFO's time: a round at every poll of a program that
# polls without pause made DOSBox's transmitter fall behind the line's pace.
# In:  AH the key service's function.
# Out: every register as it was; flags changed; interrupts off.
asked_round:
    cmpb $0, %cs:busy - base
    jne asked_done
    incb %cs:busy - base
    sti
    save_registers
    test $0xEF, %ah                 # AH 00h or 10h: a read that waits
    jnz asked_work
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
asked_work:
    push %cs
    pop %es
    call room                       # while the transmitter is busy, its
    cmp $RING_SIZE - 1, %ax         # interrupt refills
    jb asked_restore
    mov line_seg - base, %ax
    mov %ax, %gs
    cld
    call line_serve
asked_restore:
    restore_registers
    cli
    decb %cs:busy - base
asked_done:
    ret

# COM1 put right and read, whatever the program did to it and whatever its
# interrupt did not take, then a round of line_work.
# In:  DS = ES = ours, GS the line's segment, DF clear; busy set.
# Out: interrupts on.
# Clobbers: AX, BX, CX, DX, SI, DI, BP, ES.
line_serve:
    cli
    call line_guard
    call rx_bytes
    sti

# One round: the state when it changed; the cells, unless the mode is one
# LOFTEX cannot show; a wait ('W') noted by key_asked, once nothing changed
# is left to queue before it; the transmitter kicked.
# In:  DS = ES = ours, GS the line's segment, DF clear; busy set.
# Out: ES = DS.
# Clobbers: AX, BX, CX, DX, SI, DI, BP.
line_work:
    call queue_room
    cmpb $0, resync - base
    je work_state
    movb $0, resync - base
    mov $state_sent - base, %di     # a state the host cannot hold: it and
    mov $LINE_STATE_BYTES, %cx      # the whole page go again
    mov $0xFF, %al
    rep stosb
work_state:
    movb $0, changes_left - base
    call queue_state
    cmpw $0, page_bytes - base
    je 1f
    call queue_changes
1:  mov waiting - base, %bx         # a read that waits, told once what
    test %bh, %bh                   # changed before it is queued
    jz work_kick
    cmpb $0, changes_left - base
    jne work_kick
    call room
    cmp $WAIT_ROOM, %ax
    jb work_kick
    movb $0, waiting - base + 1
    mov $LINE_WAITS, %al
    call frame_begin
    mov %bl, %al
    call frame_byte
    call frame_end
work_kick:
    call tx_kick
    ret
