# A DOS install program's stand-in for the tests of video modes on the
# terminal, wrapped in an MZ header by the tests. Scene after scene it sets
# a video mode (a font for more rows, blinking off), fills the page with a
# known pattern of characters and all 256 attributes, places and shapes the
# cursor, saves its own view of that to VIEWn.DAT (n the scene's number) in
# C:\KAVORN, and waits for a key; after the last scene it goes back to mode
# 3 and ends with exit code 0. A view is the BIOS's mode, columns, rows - 1,
# cursor column and row, cursor end and start lines and mode control byte
# (0040:0049, 004A, 0084, 0050, 0060, 0065), then the page as the mode has
# it, columns x rows x 2 bytes. Assembled as it stands with this set by
# --defsym:
#   ENDING=1  one scene instead, 80x50, that leaves the cursor at the start
#             of a row of Q's, and ends with exit code 2 after its key

    .code16
    .text
base = . - 0x100

BRIGHT   = 1                    # a scene's flags: blinking off
GRAPHICS = 2                    # no text page to fill

start:
    mov $scenes - base, %si
next_scene:
    cmpw $0, (%si)
    je scenes_done
    push %si
    call scene
    pop %si
    add $10, %si
    jmp next_scene
scenes_done:
    .if ENDING
    mov $0x4C02, %ax
    .else
    mov $0x0003, %ax
    int $0x10
    mov $0x4C00, %ax
    .endif
    int $0x21

# Takes SI: a scene (mode AX + 1, font AX, cursor DX, shape CX, flags).
# Clobbers everything but DS.
scene:
    mov (%si), %ax
    dec %ax
    int $0x10
    mov 2(%si), %ax
    test %ax, %ax
    jz 1f
    xor %bl, %bl
    int $0x10
1:  testb $BRIGHT, 8(%si)
    jz 2f
    mov $0x1003, %ax
    xor %bl, %bl
    int $0x10
2:  testb $GRAPHICS, 8(%si)
    jnz 3f
    push %si
    call fill_page
    pop %si
3:  mov 6(%si), %cx
    mov $0x01, %ah
    int $0x10
    mov 4(%si), %dx
    mov $0x02, %ah
    xor %bh, %bh
    int $0x10
    mov view_digit - base, %al
    inc %al
    mov %al, view_digit - base
    call save_view
    xor %ah, %ah
    int $0x16
    ret

# The page's segment in ES and its cells in CX, from the BIOS's data.
# Clobbers AX.
page_at:
    push %ds
    mov $0x40, %ax
    mov %ax, %ds
    mov 0x84, %al
    inc %al
    mulb 0x4A
    mov %ax, %cx
    mov $0xB800, %ax
    cmpb $7, 0x49
    jne 1f
    mov $0xB000, %ax
1:  mov %ax, %es
    pop %ds
    ret

# Characters 21h-7Eh over and over, attributes 00h-FFh over and over, from
# the page's first cell to its last, each scene from another character, so
# that no scene's page passes for the one before; the ending's row of Q's.
# Clobbers AX, BX, CX, DI, ES.
fill_page:
    call page_at
    xor %di, %di
    mov view_digit - base, %al
    and $0x0F, %al
    add $0x21, %al
    xor %ah, %ah
1:  stosw
    inc %al
    cmp $0x7F, %al
    jne 2f
    mov $0x21, %al
2:  inc %ah
    loop 1b
    .if ENDING
    mov $40 * 80 * 2, %di
    mov $0x0751, %ax
    mov $80, %cx
    rep stosw
    .endif
    ret

# Writes VIEWn.DAT (n in view_digit). Clobbers AX, BX, CX, DX, SI, DI, ES.
save_view:
    push %ds
    pop %es
    push %ds
    mov $0x40, %ax
    mov %ax, %ds
    mov $view_head - base, %di
    mov 0x49, %al
    stosb
    mov 0x4A, %al
    stosb
    mov 0x84, %al
    stosb
    mov 0x50, %ax
    stosw
    mov 0x60, %ax
    stosw
    mov 0x65, %al
    stosb
    pop %ds
    mov $0x3C, %ah
    xor %cx, %cx
    mov $view_name - base, %dx
    int $0x21
    jc 9f
    mov %ax, %bx
    mov $0x40, %ah
    mov $8, %cx
    mov $view_head - base, %dx
    int $0x21
    xor %cx, %cx
    push %bx
    mov $0x40, %ax
    mov %ax, %es
    cmpb $0x07, %es:0x49
    je 1f
    cmpb $0x03, %es:0x49
    ja 2f                       # a graphics mode: no page
1:  call page_at
    shl $1, %cx
2:  pop %bx
    push %ds
    push %es
    pop %ds
    xor %dx, %dx
    mov $0x40, %ah
    int $0x21
    pop %ds
    mov $0x3E, %ah
    int $0x21
9:  ret

scenes:
    .if ENDING
    .word 0x0003 + 1, 0x1112, 40 << 8 | 0, 0x0607, 0
    .else
    .word 0x0001 + 1, 0, 12 << 8 | 20, 0x0607, 0         # 1: 40x25
    .word 0x0000 + 1, 0, 3 << 8 | 5, 0x0007, 0           # 2: 40x25, a block
    .word 0x0003 + 1, 0x1112, 49 << 8 | 5, 0x0607, 0     # 3: 80x50
    .word 0x0003 + 1, 0x1111, 27 << 8 | 79, 0x0607, 0    # 4: 80x28
    .word 0x0007 + 1, 0, 10 << 8 | 10, 0x0B0C, 0         # 5: monochrome
    .word 0x0003 + 1, 0, 5 << 8 | 5, 0x0007, BRIGHT      # 6: bright backgrounds, a block
    .word 0x0003 + 1, 0, 25 << 8 | 0, 0x0607, 0          # 7: the cursor parked below
    .word 0x0013 + 1, 0, 0, 0x0607, GRAPHICS             # 8: graphics
    .endif
    .word 0

view_name:  .ascii "C:\\KAVORN\\VIEW"
view_digit: .asciz "0.DAT"
view_head:  .space 8
