# Sending: the transmit queue, the frames put into it (flag, escapes, check
# bytes) and the transmitter fed from it.

# From the transmit interrupt: once less than REFILL_BELOW bytes wait, what
# changed since is queued at once, so that a screen's worth of changes
# keeps the line busy rather than waiting for the next tick, and the queue
# never runs dry under it. Not while a tick, a key request (or, after EXEC,
# the launcher) is queueing. IRQ 4 is ended and interrupts let in while it
# queues, so that the transmitter's next interrupt, a FIFO's worth later,
# is not held up by a round that takes longer than that.
# In:  DS ours, GS the line's segment, DF clear; interrupts off, IRQ 4 in
#      service.
# Out: interrupts off; IRQ 4 ended when a round ran.
# Clobbers: AX, BX, CX, DX, SI, DI, BP.
refill:
    call room
    cmp $RING_SIZE - REFILL_BELOW, %ax
    jb refill_done
    cmpb $0, busy - base
    jne refill_done
    movb $1, busy - base
    mov $PIC_EOI_IRQ4, %al
    out %al, $0x20
    sti
    call line_work
    cli
    movb $0, busy - base
refill_done:
    ret

# Out: AX the free bytes in the transmit queue.
room:
    mov tx_tail - base, %ax
    sub tx_head - base, %ax
    dec %ax
    jns 1f
    add $RING_SIZE, %ax
1:  ret

# In:  BX a place in the transmit queue.
# Out: BX the place after it.
ring_next:
    inc %bx
    cmp $RING_SIZE, %bx
    jb 1f
    xor %bx, %bx
1:  ret

# A frame into the transmit queue: frame_begin with the type in AL,
# frame_byte for each payload byte (frame_word: AL, then AH), frame_end.
# One at a time queues (busy): the tick, the transmit interrupt's refill
# or, once the program has ended, the launcher itself; so while the queue
# holds anything, its last byte is a frame's closing FLAG, and the next
# frame goes without a FLAG of its own.
# In:  DS ours, GS the line's segment; AL the type (frame_begin), the byte
#      (frame_byte, escaped: no check; queue_byte: as it is), AX the word
#      (frame_word).
# Clobbers: AX for frame_begin, frame_byte and frame_word, AL for escaped
#      and frame_end; queue_byte none.
frame_word:
    push %ax
    call frame_byte
    pop %ax
    mov %ah, %al
    jmp frame_byte
frame_begin:
    movw $LINE_CHECK_S2 << 8 | LINE_CHECK_S1, check - base
    push %ax
    mov tx_head - base, %ax         # the last frame's closing FLAG, still
    cmp tx_tail - base, %ax         # queued, opens this one too
    jne 1f
    mov $LINE_FLAG, %al
    call queue_byte
1:  pop %ax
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
    call queue_byte                 # and on to the transmitter at once, so
                                    # that it never waits for the round

# Starts the transmitter if it is idle; its interrupt does the rest.
# In:  DS ours, GS the line's segment.
# Out: interrupts as they were; every register as it was.
tx_kick:
    pusha
    pushf
    cli
    call tx_fill
    popf
    popa
    ret

# As many queued bytes as the transmitter takes.
# In:  DS ours, GS the line's segment; interrupts off.
# Clobbers: AL, BX, CL, DX.
tx_fill:
    mov $UART_LSR, %dx
    in %dx, %al
    test $0x20, %al
    jz fill_done
    mov burst - base, %cl
    mov $COM1, %dx
    mov tx_tail - base, %bx
fill_byte:
    cmp tx_head - base, %bx
    je fill_stop
    mov %gs:RING_AT(%bx), %al
    out %al, %dx
    call ring_next
    dec %cl
    jnz fill_byte
fill_stop:
    mov %bx, tx_tail - base
fill_done:
    ret
