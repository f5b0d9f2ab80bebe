# INT 0Ch, COM1: every cause the UART reports, then the end of the
# interrupt.
uart_irq:
    save_registers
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
# number, check) with a good check puts its key word into the BIOS keyboard
# buffer, and its number is the one the next room report gives; an 'A'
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
    cmp $6, %bl
    jmp 7f
8:  cmpb $LINE_ANSWER, rx_frame - base
    jne 1f
    cmp $5, %bl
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
    mov rx_frame - base + 3, %dl
    mov %dl, rx_number - base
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
