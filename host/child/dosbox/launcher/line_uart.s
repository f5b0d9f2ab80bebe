# COM1 for the line: taken over and kept as the line has it, and given back
# as the launcher found it.

# COM1 at 115,200 baud, 8N1, the FIFO on if there is one, DTR, RTS and OUT2
# (the IRQ line) on, interrupts for received data and an empty transmitter.
# What it was is kept the first time, for uart_off.
# In:  DS ours.
# Out: burst the bytes the transmitter takes at once (16 with a FIFO).
# Clobbers: AX, DX.
uart_on:
    cmpb $0, uart_saved - base
    jne uart_on_program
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
uart_on_program:
    call uart_set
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
# Clobbers: AX, DX.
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
# Clobbers: AX, BX, CX, DX.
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
    jne guard_reset
    cmp $0x0303, %bx
    jne guard_reset
    in $0x21, %al
    test $0x10, %al
    jnz guard_reset
    loop guard_reset                # a divisor other than 1
    ret
guard_reset:
    jmp uart_set

# COM1 as the launcher found it.
# In:  DS ours; interrupts off.
# Clobbers: AX, DX.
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
