# A DOS install program's stand-in for the tests of the screen and keys on
# the terminal, wrapped in an MZ header by the tests. It writes through the
# BIOS and straight into video memory, prompts through DOS, reads keys with
# INT 16h and shows each key word it got until Enter, then hides the
# cursor, reads one key through DOS (Ctrl+C there calls DOS's Ctrl+C
# action, INT 23h) and ends with exit code 42. Assembled as it stands with these set by --defsym:
#   GRAPHICS=1  first switches to graphics mode 13h and waits for a key there
#   VECTORS=1   leaves INT 08h and INT 0Ch pointing into its own memory
#   FORGE=1     first makes a folder Y:\RESULT.DAT, where the launcher (on
#               its work drive, Y: in the tests) writes what came of the
#               program, so that the file cannot be written

    .code16
    .text
base = . - 0x100

start:
    .if FORGE
    mov $0x39, %ah
    mov $forged - base, %dx
    int $0x21
    .endif
    .if GRAPHICS
    mov $0x0013, %ax
    int $0x10
    xor %ah, %ah
    int $0x16
    mov $0x0003, %ax
    int $0x10
    .endif
    mov $bios_text - base, %si
    call teletype
    push %es                    # straight into video memory, row 12
    mov $0xB800, %ax
    mov %ax, %es
    mov $(12 * 80 + 20) * 2, %di
    mov $direct_text - base, %si
    mov $0x1F, %ah
1:  lodsb
    test %al, %al
    jz 2f
    stosw
    jmp 1b
2:  pop %es
    mov $0x09, %ah
    mov $prompt - base, %dx
    int $0x21
next_key:
    xor %ah, %ah
    int $0x16
    cmp $0x1C0D, %ax
    je keys_done
    push %ax
    mov $'<', %al
    call put_char
    pop %ax
    push %ax
    mov %ah, %al
    call put_hex
    pop %ax
    call put_hex
    mov $'>', %al
    call put_char
    jmp next_key
keys_done:
    mov $dos_prompt - base, %si
    call teletype
    mov $0x01, %ah              # the cursor hidden from here to the end
    mov $0x2000, %cx
    int $0x10
    mov $0x08, %ah              # DOS's console input
    int $0x21
    cmp $0x03, %al              # Ctrl+C ends the program as DOS ends it
    jne 3f
    int $0x23
3:
    mov $bye - base, %si
    call teletype
    .if VECTORS
    cli
    xor %ax, %ax
    mov %ax, %es
    movw $stray - base, %es:0x20
    mov %ds, %es:0x22
    movw $stray - base, %es:0x30
    mov %ds, %es:0x32
    sti
    .endif
    mov $0x4C2A, %ax
    int $0x21

stray:
    push %ax
    mov $0x20, %al
    out %al, $0x20
    pop %ax
    iret

teletype:
    lodsb
    test %al, %al
    jz 1f
    call put_char
    jmp teletype
1:  ret

put_char:
    mov $0x0E, %ah
    xor %bx, %bx
    int $0x10
    ret

put_hex:
    push %ax
    shr $4, %al
    call put_digit
    pop %ax
put_digit:
    and $0x0F, %al
    add $'0', %al
    cmp $'9', %al
    jbe put_char
    add $'A' - '9' - 1, %al
    jmp put_char

bios_text:   .asciz "BIOS TEXT\r\n"
direct_text: .asciz "DIRECT VIDEO"
prompt:      .ascii "Type: $"
dos_prompt:  .asciz "\r\nDOS key: "
bye:         .asciz "BYE"
forged:      .asciz "Y:\\RESULT.DAT"
