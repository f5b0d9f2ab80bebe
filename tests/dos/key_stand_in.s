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
#   READER=4  as 1, with the timer ten times as fast (182 Hz: PIT channel 0
#             divided by 6554 rather than 65536, put back before it ends),
#             so that it is still far slower than the line yet ten times
#             as many keys go through its full buffer in a given time
# The tick readers (1 and 4) also keep, in RING.DAT, how full they found the
# BIOS keyboard buffer at each tick: for n = 0 to 15 keys in it, a dword
# counting the ticks at which it held n. A paste that keeps it full for
# thousands of ticks shows that the keys were held back for it, not just
# passed through.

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
PIT_CONTROL = 0x43
PIT_CHANNEL0 = 0x40
PIT_SQUARE_WAVE = 0x36          # channel 0, low then high byte, mode 3
FAST_DIVISOR = 6554             # 1,193,182 Hz / 6554: 182 ticks a second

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
    .if READER == 4
    mov $FAST_DIVISOR, %bx
    call set_timer
    .endif
    mov $prompt - base, %dx
    mov $0x09, %ah
    int $0x21
    .if READER == 2
    jmp read_lines
    .endif

# Key words until Ctrl+D.
next_key:
    .if READER == 1 || READER == 4
    call next_tick
    call count_fill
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

# The timer back, the buffer's fill into RING.DAT and then the record into
# KEYS.DAT (so that once KEYS.DAT is there, both are), the vector back, exit
# code 0.
done:
    .if READER == 4
    xor %bx, %bx                # 65536, as the BIOS set it
    call set_timer
    .endif
    .if READER == 1 || READER == 4
    mov $ring_name - base, %dx
    mov $fills - base, %si
    mov $fills_end - fills, %cx
    call write_file
    .endif
    mov $record_name - base, %dx
    mov $RECORD, %si
    mov next - base, %cx
    sub $RECORD, %cx
    call write_file
    push %ds
    lds old1b - base, %dx
    mov $0x251B, %ax
    int $0x21
    pop %ds
    mov $0x4C00, %ax
    int $0x21

# A file made anew, named at DX, with the CX bytes at SI; nothing when DOS
# refuses it.
# Clobbers: AX, BX, CX, DX.
write_file:
    push %cx
    mov $0x3C, %ah
    xor %cx, %cx
    int $0x21
    pop %cx
    jc 1f
    mov %ax, %bx
    mov %si, %dx
    mov $0x40, %ah
    int $0x21
    mov $0x3E, %ah
    int $0x21
1:  ret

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

    .if READER == 1 || READER == 3 || READER == 4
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

    .if READER == 1 || READER == 4
# One more tick at which the BIOS keyboard buffer held as many keys as it
# holds now: (tail - head) mod 32 bytes, two a key, read with interrupts
# off so that a key coming in between the two is not half counted.
# Clobbers: AX, BX.
count_fill:
    push %es
    mov $0x40, %ax
    mov %ax, %es
    pushf
    cli
    mov %es:0x1C, %ax
    sub %es:0x1A, %ax
    popf
    pop %es
    and $0x1F, %ax
    shl $1, %ax                 # two bytes a key, four a count
    mov %ax, %bx
    addw $1, fills - base(%bx)
    adcw $0, fills - base + 2(%bx)
    ret
    .endif

    .if READER == 4
# PIT channel 0, the timer tick, divided by BX (0 for 65536).
# Clobbers: AX.
set_timer:
    pushf
    cli
    mov $PIT_SQUARE_WAVE, %al
    out %al, $PIT_CONTROL
    mov %bl, %al
    out %al, $PIT_CHANNEL0
    mov %bh, %al
    out %al, $PIT_CHANNEL0
    popf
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
ring_name:   .asciz "RING.DAT"
filled:      .byte 0
next:        .word 0
old1b:       .word 0, 0
line:        .space 258
fills:       .space 16 * 4
fills_end:
end:
