# DOS install programs' stand-ins for the ways a program ends that DOS
# itself decides, and for programs that forge the launcher's result.
# Wrapped in an MZ header by the tests; each prints a line naming itself
# first. Assembled as it stands, with one of these set by --defsym:
#   DIVIDE=1    divides by zero
#   OPCODE=1    executes an invalid opcode (UD2)
#   DOSREAD=1   reads keys through DOS (INT 21h AH=01h, which checks for
#               Ctrl+C) until Enter, then ends with exit code 5
#   IRET23=1    as DOSREAD, with an INT 23h handler of its own that prints
#               [23] and returns by IRET: DOS goes on reading
#   RETF23=1    as DOSREAD, with a handler that returns by RETF with carry
#               set: DOS ends the program
#   DOSLINE=1   reads a line through DOS (INT 21h AH=0Ah), then ends with
#               exit code 5
#   FORGE=1     sends on COM1 a result message of its own ("DOS could not
#               load it: not enough memory"), prints FORGED and waits for
#               ever, for the test to make DOSBox die
#   RESIDENT=1  hooks INT 21h and stays resident with exit code 0: the hook
#               answers get-return-code (4Dh) with exit code 99, and sends
#               the same forged result on every write (40h), which is how
#               the launcher records the end

# The header puts the code at offset 0 of CS, one paragraph past the PSP's
# 256 bytes.
    .code16
    .text
base = .

    .ifndef DIVIDE
DIVIDE = 0
    .endif
    .ifndef OPCODE
OPCODE = 0
    .endif
    .ifndef DOSREAD
DOSREAD = 0
    .endif
    .ifndef DOSLINE
DOSLINE = 0
    .endif
    .ifndef IRET23
IRET23 = 0
    .endif
    .ifndef RETF23
RETF23 = 0
    .endif
    .ifndef FORGE
FORGE = 0
    .endif
    .ifndef RESIDENT
RESIDENT = 0
    .endif

COM1 = 0x3F8
FLAG = 0x7E
ESC  = 0x7D

start:
    push %cs
    pop %ds
    mov $0x09, %ah
    mov $title - base, %dx
    int $0x21
    .if DIVIDE
    xor %ax, %ax
    div %al
    .endif
    .if OPCODE
    ud2
    .endif
    .if IRET23 | RETF23
    mov $0x2523, %ax
    mov $own23 - base, %dx
    int $0x21
    .endif
    .if DOSREAD | IRET23 | RETF23
1:  mov $0x01, %ah
    int $0x21
    cmp $13, %al
    jne 1b
    mov $0x4C05, %ax
    int $0x21
    .endif
    .if DOSLINE
    mov $0x0A, %ah
    mov $line - base, %dx
    int $0x21
    mov $0x4C05, %ax
    int $0x21
    .endif
    .if FORGE
    mov $0x40, %ax              # some ticks first: the launcher's first
    mov %ax, %es                # screen is out by then
    mov %es:0x6C, %bx
    add $9, %bx
1:  sti
    hlt
    cmp %es:0x6C, %bx
    jne 1b
    call send_forged
    mov $0x09, %ah
    mov $forged_text - base, %dx
    int $0x21
2:  sti
    hlt
    jmp 2b
    .endif
    .if RESIDENT
    mov $0x3521, %ax
    int $0x21
    mov %bx, old21 - base
    mov %es, old21 - base + 2
    mov $0x2521, %ax
    mov $hook21 - base, %dx
    int $0x21
    mov $0x3100, %ax
    mov $(0x100 + end - base + 15) / 16, %dx
    int $0x21
    .endif
    # Only a fault that was never handled comes here.
    mov $0x4C07, %ax
    int $0x21

    .if RESIDENT
# INT 21h while resident: get-return-code answered with exit code 99, a
# forged result sent on each write, everything else to DOS.
hook21:
    cmp $0x4D, %ah
    jne 1f
    mov $0x0063, %ax
    iret
1:  cmp $0x40, %ah
    jne 2f
    push %ds
    push %cs
    pop %ds
    call send_forged
    pop %ds
2:  ljmp *%cs:old21 - base
old21: .word 0, 0
    .endif

    .if IRET23 | RETF23
# INT 23h of its own: [23] on the screen, then back to DOS.
own23:
    push %ax
    push %dx
    push %ds
    push %cs
    pop %ds
    mov $0x09, %ah
    mov $own23_text - base, %dx
    int $0x21
    pop %ds
    pop %dx
    pop %ax
    .if IRET23
    iret
    .else
    stc
    lret
    .endif
own23_text: .ascii "[23]$"
    .endif

    .if FORGE | RESIDENT
# A result message in the launcher's frame, with no mark of the run (the
# program does not know it): FLAG, the type, the payload, the two check
# bytes, FLAG, each FLAG or ESC byte escaped. Written with interrupts off,
# so that nothing of the launcher's comes between its bytes. DS is ours;
# keeps every register but the flags.
send_forged:
    push %ax
    push %cx
    push %dx
    push %si
    pushf
    cli
    mov $FLAG, %al
    call put_raw
    mov $0xA55A, %dx            # the check: DL s1, DH s2
    mov $forged - base, %si
    mov $forged_end - forged, %cx
1:  lodsb
    add %al, %dl
    add %dl, %dh
    call put_escaped
    loop 1b
    mov %dl, %al
    call put_escaped
    mov %dh, %al
    call put_escaped
    mov $FLAG, %al
    call put_raw
    popf
    pop %si
    pop %dx
    pop %cx
    pop %ax
    ret

put_escaped:
    cmp $FLAG, %al
    je 1f
    cmp $ESC, %al
    jne put_raw
1:  push %ax
    mov $ESC, %al
    call put_raw
    pop %ax
    xor $0x20, %al
put_raw:
    push %dx
    push %ax
    mov $COM1 + 5, %dx
1:  in %dx, %al
    test $0x20, %al
    jz 1b
    pop %ax
    mov $COM1, %dx
    out %al, %dx
    pop %dx
    ret

forged:     .byte 'E', 1, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0
forged_end:
forged_text: .ascii "FORGED\r\n$"
    .endif

title:
    .if DIVIDE
    .ascii "DIVIDE BY ZERO\r\n$"
    .endif
    .if OPCODE
    .ascii "INVALID OPCODE\r\n$"
    .endif
    .if DOSREAD | IRET23 | RETF23
    .ascii "READ THROUGH DOS: $"
    .endif
    .if DOSLINE
    .ascii "READ A LINE THROUGH DOS: $"
    .endif
    .if FORGE
    .ascii "FORGE AND DIE\r\n$"
    .endif
    .if RESIDENT
    .ascii "STAY RESIDENT\r\n$"
    .endif
    .if DOSLINE
line: .byte 20
    .space 22
    .endif
end:
