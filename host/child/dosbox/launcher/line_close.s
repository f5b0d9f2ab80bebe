# Closing the line after EXEC: the last changes, the check until the host
# holds the program's last screen, the result, and the line given back; with
# the waits it takes.

# After EXEC, with AX the result's word and `kind` set: the line is taken
# back from whatever the program did to it, the last changes and the result
# are sent, and the vectors, the mask and COM1 go back as they were.
# In:  DS = ES = ours; AX the result's word; kind, code and mark set.
# Out: AX kept; when there was a line, the vectors, the PIC mask and COM1 as
#      they were, interrupts on.
# Clobbers: BX, CX, DX, SI, DI, BP, GS.
line_close:
    cmpb $0, line_on - base
    je close_done
    push %ax
    cli
    push %es
    xor %ax, %ax                    # restore_vectors left no tick nor key
    mov %ax, %es                    # service of ours; COM1's is taken again
    movw $uart_irq - base, %es:0x30 # (what it raised since went to the
    mov %cs, %es:0x32               # BIOS: uart_set below raises it anew)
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
close_round:
    call drain
    jne close_restore               # a line that does not move is given up
    call line_work
    mov tx_head - base, %ax
    cmp tx_tail - base, %ax
    jne close_round                 # more was queued
    call queue_check                # all is out: the host checks its screen
    call drain
    jne close_restore
    call wait_answer
    cmpb $1, answer - base
    jne close_result                # it matched, or no answer came
    decb tries - base
    jnz close_round                 # sent again (resync) and checked again
close_result:
    mov $LINE_RESULT, %al
    call frame_begin
    mov $kind - base, %si           # the record as RESULT.DAT has it, marked
6:  lodsb
    call frame_byte
    cmp $kind - base + RESULT_BYTES, %si
    jb 6b
    call frame_end
    call drain
close_restore:
    call tx_empty
    cli
    call uart_off
    mov old_mask - base, %al
    out %al, $0x21
    push %es
    xor %ax, %ax
    mov %ax, %es
    mov IVT_COPY + 0x0C * 4, %ax
    mov %ax, %es:0x30
    mov IVT_COPY + 0x0C * 4 + 2, %ax
    mov %ax, %es:0x32
    pop %es
    sti
    pop %ax
close_done:
    ret

# Waits until the transmit queue is empty, kicking it on each tick in case
# the transmitter's interrupt was lost; ZF set when it is. Gives up after
# about five seconds.
# In:  DS ours, GS the line's segment.
# Out: ZF set when the queue is empty; ES = DS; interrupts on.
# Clobbers: AX, BX, CX, DX.
drain:
    mov $90, %cx
drain_kick:
    mov tx_head - base, %ax
    cmp tx_tail - base, %ax
    je drain_done
    push %cx
    call tx_kick
    mov $0x40, %ax
    mov %ax, %es
    mov %es:0x6C, %bx
drain_halt:
    sti
    hlt
    mov tx_head - base, %ax
    cmp tx_tail - base, %ax
    je 4f
    cmp %es:0x6C, %bx
    je drain_halt
4:  pop %cx
    push %cs
    pop %es
    loop drain_kick
    mov tx_head - base, %ax
    cmp tx_tail - base, %ax
drain_done:
    ret

# Waits for the host's answer to the last check, for at most a second.
# In:  DS ours.
# Out: answer as the host left it; ES = DS; interrupts on.
# Clobbers: AX, BX, CX.
wait_answer:
    mov $18, %cx
    mov $0x40, %ax
    mov %ax, %es
wait_tick:
    mov %es:0x6C, %bx
2:  cmpb $0, answer - base
    jne wait_done
    sti
    hlt
    cmp %es:0x6C, %bx
    je 2b
    loop wait_tick
wait_done:
    push %cs
    pop %es
    ret

# Waits until the transmitter has sent its last bit, for at most about two
# ticks (a program may have left it at a slow rate). Interrupts on.
# In:  DS ours.
# Out: ES = DS.
# Clobbers: AX, BX, DX.
tx_empty:
    mov $0x40, %ax
    mov %ax, %es
    mov %es:0x6C, %bx
    mov $UART_LSR, %dx
empty_poll:
    in %dx, %al
    test $0x40, %al
    jnz empty_done
    mov %es:0x6C, %ax
    sub %bx, %ax
    cmp $3, %ax
    jb empty_poll
empty_done:
    push %cs
    pop %es
    ret
