# A DOS install program's stand-in that keeps the timer to itself and waits
# with DOS's idle call (INT 28h), as a program does that looks for keys
# some other way than INT 16h. It clears the screen and writes IDLE on row
# 0, straight into video memory, and takes INT 08h for a handler of its own
# that counts the ticks and passes none on. Then, until q or thirty seconds
# without a key, it calls INT 28h and takes each key word straight from the
# BIOS keyboard buffer, writing its character on row 2, one column further
# each time. It puts INT 08h back and ends with exit code 0. Wrapped in an
# MZ header by the tests.

    .code16
    .text
base = . - 0x100
TICKS = 546                     # thirty seconds of the timer

start:
    mov $0xB800, %ax            # DS is the PSP, ES the page, cleared
    mov %ax, %es
    xor %di, %di
    mov $0x0720, %ax
    mov $80 * 25, %cx
    cld
    rep stosw
    xor %di, %di
    mov $idle_text - base, %si
    mov $0x07, %ah
1:  lodsb
    test %al, %al
    jz 2f
    stosw
    jmp 1b
2:  push %es
    mov $0x3508, %ax
    int $0x21
    mov %bx, old08 - base
    mov %es, old08 - base + 2
    pop %es
    mov $0x2508, %ax
    mov $own_tick - base, %dx
    int $0x21
    mov $2 * 160, %di           # row 2, column 0

next_idle:
    int $0x28
    cmpw $TICKS, ticks - base
    jae done
    push %ds
    mov $0x40, %ax
    mov %ax, %ds
    cli
    mov 0x1A, %bx               # the buffer's head, a word of 0040h
    cmp 0x1C, %bx
    je no_key
    mov (%bx), %ax
    add $2, %bx
    cmp $0x3E, %bx
    jb 3f
    mov $0x1E, %bx
3:  mov %bx, 0x1A
    sti
    pop %ds
    movw $0, ticks - base       # a key: the thirty seconds start again
    cmp $'q', %al
    je done
    mov $0x07, %ah
    stosw
    jmp next_idle
no_key:
    sti
    pop %ds
    jmp next_idle

done:
    mov $0x2508, %ax
    lds old08 - base, %dx
    int $0x21
    mov $0x4C00, %ax
    int $0x21

# INT 08h while it runs: counted, the interrupt ended, nothing passed on.
own_tick:
    incw %cs:ticks - base
    push %ax
    mov $0x20, %al
    out %al, $0x20
    pop %ax
    iret

idle_text: .asciz "IDLE"
ticks:     .word 0
old08:     .word 0, 0
