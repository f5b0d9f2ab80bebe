# A DOS install program's stand-in that works a while behind a still
# screen, as one copying files does: it shows "Copying files", lets five
# seconds pass without a look at the keyboard, then shows "Press a key",
# waits for one and ends with the key's character for its exit code.
# Wrapped in an MZ header by the tests, assembled as it stands with READ
# set by --defsym:
#   READ=0  the key from INT 16h AH=00h
#   READ=1  the key from DOS's console input without echo, INT 21h AH=08h

    .code16
    .text
base = . - 0x100
TICKS = 91                      # five seconds of the BIOS's clock

start:
    mov $copying - base, %dx
    mov $0x09, %ah
    int $0x21
    mov $TICKS, %cx
1:  call next_tick
    loop 1b
    mov $asking - base, %dx
    mov $0x09, %ah
    int $0x21
    .if READ == 0
    xor %ah, %ah
    int $0x16
    .else
    mov $0x08, %ah
    int $0x21
    .endif
    mov $0x4C, %ah
    int $0x21

# Waits until the BIOS's tick count at 0040:006C moves on. Clobbers AX, BX,
# ES.
next_tick:
    mov $0x40, %ax
    mov %ax, %es
    mov %es:0x6C, %bx
1:  sti
    hlt
    cmp %es:0x6C, %bx
    je 1b
    ret

copying:    .ascii "Copying files\r\n$"
asking:     .ascii "Press a key\r\n$"
