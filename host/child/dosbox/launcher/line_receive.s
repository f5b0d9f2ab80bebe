# Receiving: COM1's interrupt, the frames from LOFTEX taken apart, the keys
# they bring put into the BIOS keyboard buffer and the check's answer kept.

# INT 0Ch, COM1: every cause the UART reports, then the end of the
# interrupt.
# In:  the interrupted program's registers.
# Out: every register as it was.
uart_irq:
    save_registers
    push %cs                        # the round it may start writes through
    pop %es                         # ES, which is the program's here
    mov line_seg - base, %ax
    mov %ax, %gs
    cld
    mov $32, %si                    # a UART that never settles cannot hold us
irq_cause:
    mov $UART_IIR, %dx
    in %dx, %al
    test $1, %al
    jnz irq_done
    and $0x06, %al
    cmp $0x02, %al
    jne irq_receive
    push %si
    call tx_fill
    call refill
    pop %si
    jmp irq_next
irq_receive:
    cmp $0x04, %al
    jne irq_other
    push %si
    call rx_bytes
    pop %si
    jmp irq_next
irq_other:
    mov $UART_LSR, %dx              # line status, modem status
    in %dx, %al
    mov $COM1 + 6, %dx
    in %dx, %al
irq_next:
    dec %si
    jnz irq_cause
irq_done:
    mov $PIC_EOI_IRQ4, %al
    out %al, $0x20
    restore_registers
    iret

# Every byte COM1 holds, through rx_byte.
# In:  DS ours; interrupts off.
# Clobbers: AX, BX, CX, DX, SI.
rx_bytes:
    mov $UART_LSR, %dx
    in %dx, %al
    test $1, %al
    jz rx_bytes_done
    mov $COM1, %dx
    in %dx, %al
    call rx_byte
    jmp rx_bytes
rx_bytes_done:
    ret

# One byte of a frame from LOFTEX, in AL. A whole 'K' frame (type, word,
# number, check) with a good check and the number after the last one taken
# puts its key word into the BIOS keyboard buffer, and its number is the one
# the next room report gives; an 'A' frame (type, matched, number, check) is
# the answer to a check.
# In:  DS ours; AL the byte.
# Clobbers: AX, BX, CX, DX, SI.
rx_byte:
    mov rx_length - base, %bl
    xor %bh, %bh
    cmp $LINE_FLAG, %al
    jne rx_in_frame
    movw $0, rx_length - base       # length and escape
    cmpb $LINE_KEY, rx_frame - base
    jne rx_not_key
    cmp $1 + LINE_KEY_BYTES + 2, %bl
    jmp rx_length_known
rx_not_key:
    cmpb $LINE_ANSWER, rx_frame - base
    jne rx_frame_done
    cmp $1 + LINE_ANSWER_BYTES + 2, %bl
rx_length_known:
    jne rx_frame_done
    sub $2, %bl                     # the bytes the check covers
    mov $LINE_CHECK_S2 << 8 | LINE_CHECK_S1, %cx
    mov $rx_frame - base, %si
rx_sum:
    lodsb
    add %al, %cl
    add %cl, %ch
    dec %bl
    jnz rx_sum
    cmp (%si), %cx
    jne rx_frame_done
    mov rx_frame - base + 1, %ax
    cmpb $LINE_ANSWER, rx_frame - base
    je took_answer
    mov -1(%si), %dl                # the frame's number: only the one after
    sub rx_number - base, %dl       # the last taken goes in; one behind a
    dec %dl                         # lost frame, or one sent again that was
    jnz rx_frame_done               # taken, is left
    incb rx_number - base
    call put_key
rx_frame_done:
    ret

# The host's answer to check AH: AL 1 when it matched. Another check's
# answer is late and left alone.
# Reached from rx_byte, whose return it is.
# In:  DS ours; AL matched, AH the check's number.
# Clobbers: AL.
took_answer:
    cmp check_seq - base, %ah
    jne answer_done
    inc %al
    mov %al, answer - base          # 1 no, 2 yes
    cmp $1, %al
    jne answer_done
    movb $1, resync - base
answer_done:
    ret

# rx_byte, continued: a byte inside a frame, unescaped and kept while the
# frame has room.
rx_in_frame:
    cmp $LINE_ESCAPE, %al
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
# ES is kept: the round that may follow in the same interrupt writes
# through it.
# In:  AX the key word.
# Out: nothing.
# Clobbers: BX, SI.
put_key:
    push %es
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
3:  pop %es
    ret
