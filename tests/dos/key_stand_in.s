# A DOS install program's stand-in that keeps every key it reads: the key
# words (or, for a DOS line prompt, the characters of each line and a CR)
# go into KEYS.DAT in the current directory when it ends, and the tests
# compare them with what was typed or pasted. Wrapped in an MZ header by the
# tests, with 64 KiB of memory; with MZ defined (for the benchmark) it has
# one of its own. Assembled as it stands with READER set by --defsym:
#   READER=0  INT 16h as fast as it can, until Ctrl+D (2004h); INT 1Bh, the
#             BIOS's Ctrl+Break, is kept as the word FFFFh
#   READER=1  one key a timer tick, until Ctrl+D
#   READER=2  INT 21h AH=0Ah lines until an empty one
#   READER=3  as 0, but on the first key it fills the keyboard buffer with
#             words of its own (INT 16h AH=05h, 7801h, 7802h, ...) and reads
#             on only three ticks later

    .code16
    .text
    .ifdef MZ                   # the header of its own, for the benchmark
header:
    .ascii "MZ"
    .word (end - header) % 512, (end - header + 511) / 512, 0, 2, 0x1000, 0xFFFF, 0, 0xFFFE
    .word 0, 0, 0, 0x1C, 0
    .org 32
    .endif
base = . - 0x100
RECORD = 0x1000                 # the record, from here to RECORD_END
RECORD_END = 0xF000
CTRL_D = 0x2004

start:
    mov %ds, %ax                # a stack of our own, at the top of the 64 KiB
    mov %ax, %ss
    mov $0xFFFE, %sp
    movw $RECORD, next - base
    mov $0x351B, %ax
    int $0x21
    mov %bx, old1b - base
    mov %es, old1b - base + 2
    push %ds
    push %cs
    pop %ds
    mov $ctrl_break - base - 0x100, %dx
    mov $0x251B, %ax
    int $0x21
    pop %ds
    mov $prompt - base, %dx
    mov $0x09, %ah
    int $0x21
    .if READER == 2
    jmp read_lines
    .endif

# Key words until Ctrl+D.
next_key:
    .if READER == 1
    call next_tick
    mov $0x01, %ah
    int $0x16
    jz next_key
    .endif
    xor %ah, %ah
    int $0x16
    call keep_word
    cmp $CTRL_D, %ax
    je done
    .if READER == 3
    cmpb $0, filled - base
    jne next_key
    movb $1, filled - base
    mov $0x7801, %cx
1:  mov $0x05, %ah              # until the BIOS says the buffer is full
    int $0x16
    test %al, %al
    jnz 2f
    inc %cx
    jmp 1b
2:  call next_tick              # while the keys on their way find it full
    call next_tick
    call next_tick
    .endif
    jmp next_key

    .if READER == 2
# Lines until an empty one; each line's characters, then CR.
read_lines:
    movb $255, line - base
    mov $line - base, %dx
    mov $0x0A, %ah
    int $0x21
    xor %ch, %ch
    mov line - base + 1, %cl
    jcxz done
    mov $line - base + 2, %si
    mov next - base, %di
    push %ds
    pop %es
    cld
    rep movsb
    mov $0x0D, %al
    stosb
    mov %di, next - base
    jmp read_lines
    .endif

# The record into KEYS.DAT, the vector back, exit code 0.
done:
    mov $0x3C, %ah
    xor %cx, %cx
    mov $record_name - base, %dx
    int $0x21
    jc 1f
    mov %ax, %bx
    mov next - base, %cx
    sub $RECORD, %cx
    mov $RECORD, %dx
    mov $0x40, %ah
    int $0x21
    mov $0x3E, %ah
    int $0x21
1:  push %ds
    lds old1b - base, %dx
    mov $0x251B, %ax
    int $0x21
    pop %ds
    mov $0x4C00, %ax
    int $0x21

# AX at the record's end, with interrupts off (INT 1Bh adds to it too);
# nothing past its room. Keeps AX.
keep_word:
    pushf
    cli
    push %di
    mov next - base, %di
    cmp $RECORD_END, %di
    jae 1f
    mov %ax, (%di)
    addw $2, next - base
1:  pop %di
    popf
    ret

    .if READER == 1 || READER == 3
# Until the BIOS's tick count at 0040:006C moves.
next_tick:
    push %es
    mov $0x40, %ax
    mov %ax, %es
    mov %es:0x6C, %bx
1:  sti
    hlt
    cmp %es:0x6C, %bx
    je 1b
    pop %es
    ret
    .endif

# INT 1Bh: FFFFh in the record. DS is the interrupted code's.
ctrl_break:
    push %ds
    push %ax
    mov %cs, %ax
    sub $0x10, %ax              # the PSP, where our data's offsets start
    mov %ax, %ds
    mov $0xFFFF, %ax
    call keep_word
    pop %ax
    pop %ds
    iret

prompt:      .ascii "Keys: $"
record_name: .asciz "KEYS.DAT"
filled:      .byte 0
next:        .word 0
old1b:       .word 0, 0
line:        .space 258
end:
