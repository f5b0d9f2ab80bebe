# The install program's stand-in for the serial line's figures (BRASKO.EXE,
# an MZ executable of one 512-byte page). It writes MEM.TXT in the current
# directory: the paragraphs of its own memory block and of its parent's, the
# launcher's, and the segment of the parent's PSP, in hex. Then, for each key it reads with INT 16h, it changes
# the screen straight in video memory, and ends when no key has come for
# five seconds or on q:
#   f  every cell: rows 0-23 with a letter that changes each time, row 24
#      with the marker
#   h  rows 0-23 as a help page in one attribute: every third row blank,
#      the others 40 cells of text with a space every eighth, then 40
#      spaces; row 24 with the marker
#   w  rows 0-23 every cell unlike its neighbours in character and
#      attribute, the worst case for the line; row 24 with the marker
#   l  row 10 with the marker
#   c  the cell at row 0, column 79, with the marker
# The marker is '#' and '%' in turn, one turn for each key.

    .code16
    .text
header:
    .ascii "MZ"
    .word 0, 1, 0, 2, 0x20, 0xFFFF, 0, 0x400, 0, 0, 0, 0x1C, 0
    .org 32
base = . - 0x100

start:
    mov %ds, %ax                # DS is the PSP: its block's size
    dec %ax
    mov %ax, %es
    mov %es:3, %ax
    mov $record - base, %di
    call hex_word
    mov 0x16, %ax               # the parent's PSP
    mov $record - base + 10, %di
    call hex_word
    dec %ax
    mov %ax, %es
    mov %es:3, %ax
    mov $record - base + 5, %di
    call hex_word
    mov $0x3C, %ah
    xor %cx, %cx
    mov $record_name - base, %dx
    int $0x21
    jc next_key
    mov %ax, %bx
    mov $0x40, %ah
    mov $record_end - record, %cx
    mov $record - base, %dx
    int $0x21
    mov $0x3E, %ah
    int $0x21

next_key:
    mov $0x40, %ax
    mov %ax, %es
    mov %es:0x6C, %bx
1:  mov $1, %ah
    int $0x16
    jnz 2f
    mov %es:0x6C, %ax
    sub %bx, %ax
    cmp $91, %ax
    jb 1b
    jmp quit
2:  xor %ah, %ah
    int $0x16
    xorb $('#' ^ '%'), marker - base
    mov $0xB800, %dx
    mov %dx, %es
    cld
    cmp $'f', %al
    je fill
    cmp $'h', %al
    je help
    cmp $'w', %al
    je worst
    cmp $'l', %al
    je line
    cmp $'c', %al
    je cell
    cmp $'q', %al
    jne next_key
quit:
    mov $0x4C00, %ax
    int $0x21

fill:
    call next_letter
    mov $0x07, %ah
    mov $24 * 80, %cx
    rep stosw
marker_row:
    mov marker - base, %al
    mov $0x07, %ah
    mov $80, %cx
    rep stosw
    jmp next_key
help:
    call next_letter
    mov $24, %dx
1:  mov $40, %cx
    mov %dx, %ax
    mov $3, %bl
    div %bl
    test %ah, %ah
    jnz 2f
    mov $' ', %al                   # a blank row
    mov $0x1F, %ah
    mov $40, %cx
    rep stosw
    mov $40, %cx
    jmp 5f
2:  mov %cl, %al
    and $7, %al
    jz 3f
    add letter - base, %al
    jmp 4f
3:  mov $' ', %al
4:  mov $0x1F, %ah
    stosw
    loop 2b
    mov $' ', %al
    mov $40, %cx
5:  rep stosw
    dec %dx
    jnz 1b
    jmp marker_row
worst:
    call next_letter
    mov $24 * 80, %cx
1:  mov %cl, %al                 # letters, never the marker
    and $31, %al
    add $'A', %al
    mov %cl, %ah
    xor letter - base, %ah
    stosw
    loop 1b
    jmp marker_row

# The next letter in AL, a to z in turn; DI the page's start.
next_letter:
    incb letter - base
    cmpb $'z', letter - base
    jbe 1f
    movb $'a', letter - base
1:  xor %di, %di
    mov letter - base, %al
    ret
line:
    mov $10 * 160, %di
    mov marker - base, %al
    mov $0x07, %ah
    mov $80, %cx
    rep stosw
    jmp next_key
cell:
    mov $79 * 2, %di
    mov marker - base, %al
    mov $0x07, %ah
    stosw
    jmp next_key

# AX as four hex digits at DI.
hex_word:
    mov $4, %cx
1:  rol $4, %ax
    push %ax
    and $0x0F, %al
    add $'0', %al
    cmp $'9', %al
    jbe 2f
    add $'A' - '9' - 1, %al
2:  mov %al, (%di)
    inc %di
    pop %ax
    loop 1b
    ret

record_name: .asciz "MEM.TXT"
record:      .ascii "0000 0000 0000\r\n"
record_end:
letter:      .byte 'a'
marker:      .byte '%'

    .org 512
