# A DOS install program's stand-in that is hard on the line's screen: it
# draws a whole screen straight into video memory, draws another over it
# and ends a tick later, while that one is still on its way to the
# terminal, leaving the cursor on row 20 below what it drew. Before
# it ends it saves its own view to C:\KAVORN\VIEW.DAT: the 4000 bytes of the
# page, then the cursor's column and row as the BIOS has them. Wrapped in an
# MZ header by the tests, assembled as it stands with these set by --defsym:
#   COM1=1  a few ticks after the first screen, as a serial mouse probe
#           would, sets COM1 to 1200 baud 7N1 and writes bytes of its own
#           there, draws the second screen and, at each of the next ticks,
#           puts one byte more into the transmitter without looking whether
#           it is free, among the launcher's
#   ESC=1   draws only the first screen, with the cursor at row 20, column
#           25 and the BIOS's shape (lines 6 to 7), which in mode 3 gives the
#           state message ESC for its first check byte; then, a few ticks
#           later, one cell more on its own: '}' in attribute C9h at row 19,
#           column 79, whose message holds FLAG and ESC (the offset's low
#           byte and the character) and has ESC for its first check byte;
#           it ends a few ticks later
#   RUNS=1  a few ticks after the first screen, draws the second as a help
#           page: each row's left half one letter alike, its right half
#           letters of one attribute
#   RUNS=2  the same, with the second as lines of text ending in blanks of
#           their attribute: blank tails of 1 to 3 cells, of blank rows
#           after them (up to more than 255 cells), and blanks in another
#           attribute
#   MASK=n  between the two screens turns COM1's interrupt off (1: IRQ 4
#           masked at the PIC, 2: IER cleared, 3: OUT2 cleared), then reads
#           three keys with INT 16h and shows them on row 20 from column 0
#           (the cursor goes behind them)

    .code16
    .text
base = . - 0x100
PORT = 0x3F8

start:
    cli
    mov %ds, %ax
    mov %ax, %ss
    mov $0xFFFE, %sp
    sti
    mov $'A', %bl
    call draw
    .if ESC
    mov $0x0100, %ax
    mov $0x0607, %cx
    int $0x10
    mov $0x0200, %ax
    xor %bx, %bx
    mov $0x1419, %dx
    int $0x10
    mov $3, %cx
    call wait_ticks
    push %es                    # one cell, in a message of its own
    mov $0xB800, %ax
    mov %ax, %es
    movw $0xC97D, %es:(19 * 80 + 79) * 2
    pop %es
    mov $3, %cx
    call wait_ticks
    jmp done
    .endif
    .if COM1
    mov $3, %cx
    call wait_ticks
    mov $PORT + 3, %dx          # 1200 baud, 7N1
    mov $0x80, %al
    out %al, %dx
    mov $PORT, %dx
    mov $96, %ax
    out %ax, %dx
    mov $PORT + 3, %dx
    mov $0x02, %al
    out %al, %dx
    call probe
    .endif
    .if MASK == 1
    in $0x21, %al
    or $0x10, %al
    out %al, $0x21
    .endif
    .if MASK == 2
    mov $PORT + 1, %dx
    xor %al, %al
    out %al, %dx
    .endif
    .if MASK == 3
    mov $PORT + 4, %dx
    mov $0x03, %al
    out %al, %dx
    .endif
    .if MASK
    mov $0x0200, %ax            # the keys go on row 20
    xor %bx, %bx
    mov $0x1400, %dx
    int $0x10
    mov $3, %cx
1:  push %cx
    xor %ah, %ah
    int $0x16
    mov $0x0E, %ah
    xor %bx, %bx
    int $0x10
    pop %cx
    loop 1b
    .endif
    .if RUNS
    mov $3, %cx
    call wait_ticks
    .if RUNS == 2
    call draw_tails
    .else
    call draw_runs
    .endif
    .else
    mov $'a', %bl
    call draw
    .endif
    .if COM1
    mov $junk - base, %si
    mov $junk_end - junk, %cx
1:  push %cx
    mov $1, %cx
    call wait_ticks
    lodsb                       # without looking whether it is free
    mov $PORT, %dx
    out %al, %dx
    pop %cx
    loop 1b
    .endif
    .if MASK == 0
    mov $0x0200, %ax
    xor %bx, %bx
    mov $0x1400, %dx
    int $0x10
    .endif
    mov $1, %cx                 # the second screen starts on its way out
    call wait_ticks
done:
    call save_view
    mov $0x4C00, %ax
    int $0x21

# Rows 0 to 19 of the page, every cell a letter from BL on, rotating along
# the row and down the page, in an attribute that changes every few cells.
draw:
    push %es
    mov $0xB800, %ax
    mov %ax, %es
    xor %di, %di
    xor %cx, %cx                # the cell's number
1:  mov %cx, %ax
    mov $26, %dl
    div %dl                     # AH: the number mod 26
    mov %ah, %al
    add %bl, %al
    mov %cl, %ah
    shr $2, %ah
    and $0x0F, %ah
    or $0x10, %ah
    stosw
    inc %cx
    cmp $20 * 80, %cx
    jb 1b
    pop %es
    ret

# Rows 0 to 19 as a help page has them: the left half of each row one
# letter in one attribute, the right half other letters in another.
draw_runs:
    push %es
    mov $0xB800, %ax
    mov %ax, %es
    xor %di, %di
    xor %cx, %cx
1:  mov %cx, %ax
    mov $80, %dl
    div %dl                     # AL the row, AH the column
    cmp $40, %ah
    jae 2f
    add $'a', %al
    mov $0x1E, %ah
    jmp 3f
2:  mov %ah, %al
    add $'0' - 40, %al
    mov $0x70, %ah
3:  stosw
    inc %cx
    cmp $20 * 80, %cx
    jb 1b
    pop %es
    ret

# Rows 0 to 19 as lines of text in attribute 1Fh (letters A to P along the
# row), each as long as the table says, the rest of the row blanks in the
# table's attribute.
draw_tails:
    push %es
    mov $0xB800, %ax
    mov %ax, %es
    xor %di, %di
    mov $tails - base, %si
1:  lodsw                       # AL the text's length, AH the blanks' attribute
    mov %ax, %bx
    xor %cx, %cx                # the column
2:  mov %cl, %al
    and $15, %al
    add $'A', %al
    mov $0x1F, %ah
    cmp %bl, %cl
    jb 3f
    mov $' ', %al
    mov %bh, %ah
3:  stosw
    inc %cx
    cmp $80, %cx
    jb 2b
    cmp $tails_end - base, %si
    jb 1b
    pop %es
    ret

# Each row's text length and blanks' attribute. Rows 0-2: tails of 3, 2 and
# 1 cells; 3-7: 40 blanks and three blank rows, 280 in all; 8-10: 60 and a
# blank row; 11: blanks in another attribute; then a help page's lines,
# the last a full one.
tails:
    .byte 77, 0x1F, 78, 0x1F, 79, 0x1F, 40, 0x1F, 0, 0x1F, 0, 0x1F, 0, 0x1F, 10, 0x1F
    .byte 20, 0x1F, 0, 0x1F, 5, 0x1F, 60, 0x70, 30, 0x1F, 55, 0x1F, 12, 0x1F, 70, 0x1F
    .byte 0, 0x1F, 33, 0x1F, 1, 0x1F, 80, 0x1F
tails_end:

# Bytes of the program's own on COM1, as its THR takes them: flags, escapes
# and a start of a cells message among them.
probe:
    mov $junk - base, %si
    mov $junk_end - junk, %cx
1:  call probe_byte
    loop 1b
    ret

# The byte at SI, once the transmitter takes one; SI moves on.
probe_byte:
    mov $PORT + 5, %dx
1:  in %dx, %al
    test $0x20, %al
    jz 1b
    lodsb
    mov $PORT, %dx
    out %al, %dx
    ret

# Waits for CX timer ticks.
wait_ticks:
    push %es
    mov $0x40, %ax
    mov %ax, %es
1:  mov %es:0x6C, %bx
2:  sti
    hlt
    cmp %es:0x6C, %bx
    je 2b
    loop 1b
    pop %es
    ret

save_view:
    mov $0x3C, %ah
    xor %cx, %cx
    mov $view_name - base, %dx
    int $0x21
    jc 1f
    mov %ax, %bx
    push %ds
    mov $0xB800, %ax
    mov %ax, %ds
    xor %dx, %dx
    mov $4000, %cx
    mov $0x40, %ah
    int $0x21
    pop %ds
    push %ds
    mov $0x40, %ax
    mov %ax, %ds
    mov $0x50, %dx              # the cursor of page 0: column, row
    mov $2, %cx
    mov $0x40, %ah
    int $0x21
    pop %ds
    mov $0x3E, %ah
    int $0x21
1:  ret

view_name:  .asciz "C:\\KAVORN\\VIEW.DAT"
junk:       .byte 0x7E, 'S', 0x00, 0x00, 'M', 0x07, 0x7D, 0x7E, 0x7D, 0x5E, 'M'
            .ascii "ATZ\r"
            .byte 0x7E, 0x7E, 'T', 3, 80, 25, 0x7D
junk_end:
