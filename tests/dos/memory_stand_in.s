# A DOS install program's stand-in that tells how much memory DOS gave it
# and where its parent lies. It writes MEM.DAT in the current directory, six
# words: the paragraphs of its own block (asking for the most, as the tests'
# MZ header does, it is given the whole of the largest free block), the
# paragraphs of its environment block, the segment of its parent's PSP (the
# launcher's, when LOFTEX runs it), the paragraphs of the parent's block,
# the segment of the parent's environment block and its paragraphs, then
# DOS's allocation strategy (INT 21h AX=5800h) and whether upper memory is
# linked (AX=5802h) as the program finds them; then it ends with exit code
# 0. Wrapped in an MZ header by the tests.

    .code16
    .text
base = . - 0x100

start:
    mov $record - base, %di     # DS = ES = the PSP
    cld
    mov %ds, %ax
    call block_size
    mov 0x2C, %ax
    call block_size
    mov 0x16, %ax               # the parent's PSP, its block, its
    stosw                       # environment
    push %ds
    mov %ax, %ds
    call block_size
    mov 0x2C, %ax
    pop %ds
    stosw
    call block_size
    mov $0x5800, %ax
    int $0x21
    stosw
    mov $0x5802, %ax
    int $0x21
    xor %ah, %ah
    stosw
    mov $0x3C, %ah
    xor %cx, %cx
    mov $record_name - base, %dx
    int $0x21
    jc 1f
    mov %ax, %bx
    mov $0x40, %ah
    mov $record_end - record, %cx
    mov $record - base, %dx
    int $0x21
    mov $0x3E, %ah
    int $0x21
1:  mov $0x4C00, %ax
    int $0x21

# The paragraphs of the block at segment AX, from its MCB, stored at ES:DI.
# Clobbers: AX, BX.
block_size:
    push %ds
    dec %ax
    mov %ax, %ds
    mov 3, %ax
    pop %ds
    stosw
    ret

record_name: .asciz "MEM.DAT"
record:      .space 16
record_end:
