# The demo's install program, BRASKO.EXE for DOS: it looks like an install
# program of its day and changes nothing. It draws a boxed dialog with the
# command tail it received and the two libraries the tail names, asks
# whether to merge them (Y or N), fills a progress bar, shows a last screen
# and ends with exit code 0 (merged), 1 (declined) or 2 (a tail of fewer
# than eight words, which only a hand-typed command gives).
#
# An MZ executable with its header written out below, so that it is
# assembled and made a file as the launcher is (as, objcopy), without the
# 16-bit C++ build. DOS loads the code at PSP:0100h with CS = PSP + 10h and
# DS = ES = PSP, so offsets from `base` are offsets in DS, as in a .COM.

    .code16
    .text

# The screen: 80 columns of character and attribute words at B800:0000.
VIDEO     = 0xB800
COLUMNS   = 80
DESK      = 0x1F                # white on blue
TITLE_BAR = 0x30                # black on cyan
BOX       = 0x70                # black on grey
FIELD     = 0x7F                # white on grey
SHADOW    = 0x08                # dark grey on black
BAR_CELLS = 40
TAIL_WIDTH = 54
BOX_ROW   = 4
BOX_COL   = 9
BOX_WIDTH = 60                  # inside the frame
BOX_LINES = 14

# The offset in video memory of a row and column.
.macro at row, col
    mov $(((\row) * COLUMNS + (\col)) * 2), %di
.endm

header:
    .ascii "MZ"
    .word (image_end - header) % 512      # bytes in the last 512-byte page
    .word (image_end - header + 511) / 512 # pages, the last one counted
    .word 0                     # relocations
    .word (code - header) / 16  # header paragraphs
    .word 0x1000                # paragraphs wanted past the image: 64 KiB
    .word 0xFFFF                # and at most
    .word 0                     # SS, relative to the image
    .word 0xFFFE                # SP
    .word 0                     # checksum
    .word 0                     # IP
    .word 0                     # CS, relative to the image
    .word relocations - header
    .word 0                     # overlay number
relocations:
    .balign 16, 0

code:
base = code - 0x100

# The entry: splits the tail, draws the dialog, asks, and ends.
start:
    cld
    call split_tail
    call hide_cursor
    call draw_desk
    at BOX_ROW, BOX_COL
    mov $title_main - base, %si
    call draw_box
    at BOX_ROW + 2, BOX_COL + 3
    mov $said_tail - base, %si
    mov $BOX, %ah
    call put_text
    call show_tail
    cmpb $8, tail_words - base
    jae tail_usable
    at BOX_ROW + 7, BOX_COL + 3
    mov $not_ours - base, %si
    mov $BOX, %ah
    call put_text
    mov $2, %al
    jmp finish

tail_usable:
    call show_libraries
    at BOX_ROW + 11, BOX_COL + 3
    mov $question - base, %si
    mov $BOX, %ah
    call put_text
    at 24, 0
    mov $keys_asking - base, %si
    call put_status
ask:
    xor %ah, %ah
    int $0x16
    cmp $0x1B, %al              # Esc
    je declined
    or $0x20, %al               # Y and N in either case
    cmp $'y', %al
    je merge
    cmp $'n', %al
    je declined
    jmp ask

declined:
    mov $title_cancelled - base, %si
    mov $cancelled - base, %dx
    mov $1, %al
    jmp last_screen

merge:
    at 24, 0
    mov $keys_working - base, %si
    call put_status
    at BOX_ROW + 11, BOX_COL + 1
    mov $BOX_WIDTH, %cx
    mov $(BOX << 8 | ' '), %ax
    call fill
    at BOX_ROW + 11, BOX_COL + 3
    mov $merging - base, %si
    mov $BOX, %ah
    call put_text
    call run_progress
    mov $title_done - base, %si
    mov $completed - base, %dx
    xor %al, %al

# The last screen: a box titled by SI with the lines at DX, then the end
# with exit code AL.
last_screen:
    push %ax
    push %dx
    push %si
    call draw_desk
    pop %si
    at BOX_ROW + 2, BOX_COL
    call draw_small_box
    pop %si
    at BOX_ROW + 4, BOX_COL + 3
    call put_lines
    pop %ax
# The end: the last three rows cleared for what comes after, the cursor
# there and shown again, exit code AL.
finish:
    push %ax
    at 22, 0
    mov $3 * COLUMNS, %cx
    mov $0x0720, %ax
    call fill
    mov $0x02, %ah
    xor %bh, %bh
    mov $(22 << 8), %dx
    int $0x10
    mov $0x01, %ah
    mov $0x0607, %cx
    int $0x10
    pop %ax
    mov $0x4C, %ah
    int $0x21

# Splits the command tail at PSP:0080h into words at blanks: word_starts[i]
# their offsets, word_sizes[i] their lengths, tail_words how many (at most
# 8).
# Clobbers AX, BX, CX, SI, DI.
split_tail:
    mov $0x81, %si
    xor %ch, %ch
    mov 0x80, %cl
    xor %bx, %bx
next_blank:
    jcxz tail_split
    cmpb $' ', (%si)
    jne word_begins
    inc %si
    dec %cx
    jmp next_blank
word_begins:
    cmp $8, %bx
    jae tail_split
    mov %bx, %di
    shl %di
    mov %si, word_starts - base(%di)
in_word:
    inc %si
    dec %cx
    jcxz word_ends
    cmpb $' ', (%si)
    jne in_word
word_ends:
    mov %si, %ax
    sub word_starts - base(%di), %ax
    mov %al, word_sizes - base(%bx)
    inc %bx
    jmp next_blank
tail_split:
    mov %bl, tail_words - base
    ret

# The tail as received, up to 126 characters, on three lines of the box,
# but for the blanks DOS puts in front of it. Clobbers AX, CX, SI, DI.
show_tail:
    mov $0x81, %si
    xor %ch, %ch
    mov 0x80, %cl
1:  jcxz 2f
    cmpb $' ', (%si)
    jne 2f
    inc %si
    dec %cx
    jmp 1b
2:
    at BOX_ROW + 3, BOX_COL + 3
    call tail_line
    at BOX_ROW + 4, BOX_COL + 3
    call tail_line
    at BOX_ROW + 5, BOX_COL + 3
# One line of the tail from SI (CX characters left) at DI, broken after a
# blank when a word would not fit. Clobbers AX, BX, SI, DI.
tail_line:
    mov %cx, %ax
    cmp $TAIL_WIDTH, %ax
    jbe 2f                      # the rest fits
    mov $TAIL_WIDTH, %ax
    mov %si, %bx
    add %ax, %bx
    cmpb $' ', (%bx)
    je 2f                       # the line ends at a blank
1:  dec %bx
    cmp %si, %bx
    je 2f                       # one word longer than a line: cut it
    cmpb $' ', (%bx)
    jne 1b
    mov %bx, %ax
    sub %si, %ax
    inc %ax
2:  sub %ax, %cx
    push %cx
    mov %ax, %cx
    mov $FIELD, %ah
    call put_counted
    pop %cx
    ret

# The two libraries the tail names: word 5 (the installed library's
# folder) and word 3, word 4 (the update's folder) and word 8.
show_libraries:
    at BOX_ROW + 7, BOX_COL + 3
    mov $installed - base, %si
    mov $BOX, %ah
    call put_text
    mov $4, %bx
    mov $2, %dx
    mov $kvl - base, %bp
    call put_file
    at BOX_ROW + 8, BOX_COL + 3
    mov $update - base, %si
    mov $BOX, %ah
    call put_text
    mov $3, %bx
    mov $7, %dx
    mov $upk - base, %bp
# Writes at DI, in the field colour, word BX, word DX and the text at BP
# (words counted from 0). Clobbers AX, CX, SI, DI.
put_file:
    mov $FIELD, %ah
    call put_word
    mov %dx, %bx
    call put_word
    mov %bp, %si
    jmp put_text
put_word:
    mov %bx, %si
    shl %si
    mov word_starts - base(%si), %si
    xor %ch, %ch
    mov word_sizes - base(%bx), %cl
    jmp put_counted

# The bar filled one cell a clock tick (about 2 s in all), the share done
# written after it. Clobbers AX, BX, CX, DX, SI, DI.
run_progress:
    at BOX_ROW + 12, BOX_COL + 3
    mov $BAR_CELLS, %cx
    mov $(BOX << 8 | 0xB0), %ax
    call fill
    xor %bx, %bx
next_cell:
    call wait_tick
    mov %bx, %di
    shl %di
    add $(((BOX_ROW + 12) * COLUMNS + BOX_COL + 3) * 2), %di
    mov $(BOX << 8 | 0xDB), %ax
    mov $1, %cx
    call fill
    inc %bx
    mov %bx, %ax                # the share: cells * 100 / 40
    mov $5, %cx
    mul %cx
    shr %ax
    at BOX_ROW + 12, BOX_COL + 3 + BAR_CELLS + 2
    call put_percent
    cmp $BAR_CELLS, %bx
    jb next_cell
    ret

# Waits until the BIOS clock has ticked once. Clobbers AX, CX, DX, SI.
wait_tick:
    xor %ah, %ah
    int $0x1A
    mov %dx, %si
1:  xor %ah, %ah
    int $0x1A
    cmp %dx, %si
    je 1b
    ret

# AX (0 to 100) right-aligned in three cells and a percent sign at DI.
# Clobbers AX, CX, DX, DI.
put_percent:
    push %bx
    mov $10, %bl
    div %bl
    mov %ah, %dl                # ones
    xor %ah, %ah
    div %bl
    mov %ah, %dh                # tens; AL hundreds
    mov $(BOX << 8 | ' '), %cx
    mov %cx, %bx                # blanks for leading zeros
    test %al, %al
    jz 1f
    add $'0', %al
    mov %al, %cl
1:  test %dh, %dh
    jnz 2f
    test %al, %al
    jz 3f
2:  add $'0', %dh
    mov %dh, %bl
3:  add $'0', %dl
    push %es
    mov $VIDEO, %ax
    mov %ax, %es
    mov %cx, %ax
    stosw
    mov %bx, %ax
    stosw
    mov $BOX, %ah
    mov %dl, %al
    stosw
    mov $'%', %al
    stosw
    pop %es
    pop %bx
    ret

# The whole screen: the title bar, the blue desk, an empty status bar.
# Clobbers AX, CX, SI, DI.
draw_desk:
    at 0, 0
    mov $COLUMNS, %cx
    mov $(TITLE_BAR << 8 | ' '), %ax
    call fill
    at 0, 1
    mov $program_title - base, %si
    mov $TITLE_BAR, %ah
    call put_text
    at 1, 0
    mov $23 * COLUMNS, %cx
    mov $(DESK << 8 | 0xB1), %ax
    call fill
    at 24, 0
    mov $keys_none - base, %si
    jmp put_status

# A status bar of key names at DI. Clobbers AX, CX, SI, DI.
put_status:
    push %di
    push %si
    mov $COLUMNS, %cx
    mov $(TITLE_BAR << 8 | ' '), %ax
    call fill
    pop %si
    pop %di
    add $2, %di
    mov $TITLE_BAR, %ah
    jmp put_text

# A framed box BOX_LINES high at DI, with a shadow and the title at SI in
# its top edge; draw_small_box is 7 high. Clobbers AX, BX, CX, DX, SI, DI.
draw_small_box:
    mov $7, %dx
    jmp 1f
draw_box:
    mov $BOX_LINES, %dx
1:  push %es
    mov $VIDEO, %ax
    mov %ax, %es
    push %di
    mov $(BOX << 8 | 0xC9), %ax
    mov $(BOX << 8 | 0xCD), %bx
    mov $(BOX << 8 | 0xBB), %cx
    call box_row
    mov $(BOX << 8 | 0xBA), %ax
    mov $(BOX << 8 | ' '), %bx
    mov %ax, %cx
2:  call box_row
    dec %dx
    jnz 2b
    mov $(BOX << 8 | 0xC8), %ax
    mov $(BOX << 8 | 0xCD), %bx
    mov $(BOX << 8 | 0xBC), %cx
    call box_row
    add $4, %di                 # the shadow's bottom edge
    mov $BOX_WIDTH + 2, %cx
3:  movb $SHADOW, %es:1(%di)
    add $2, %di
    loop 3b
    pop %di                     # the title, centred in the top edge
    mov %si, %bx
    xor %cx, %cx
4:  cmpb $0, (%bx)
    je 5f
    inc %bx
    inc %cx
    jmp 4b
5:  mov $BOX_WIDTH + 2, %ax
    sub %cx, %ax
    and $0xFFFE, %ax
    add %ax, %di
    pop %es
    mov $BOX, %ah
    jmp put_text

# One row of a box at DI: AX, then BX across the inside, then CX, and the
# shadow's two cells to the right; DI moves to the next row.
box_row:
    push %di
    push %cx
    push %ax
    stosw
    mov %bx, %ax
    mov $BOX_WIDTH, %cx
    rep stosw
    pop %ax
    pop %cx
    push %ax
    mov %cx, %ax
    stosw
    pop %ax
    movb $SHADOW, %es:1(%di)
    movb $SHADOW, %es:3(%di)
    pop %di
    add $COLUMNS * 2, %di
    ret

# CX cells of AX at DI. Clobbers CX, DI.
fill:
    push %es
    push %ax
    mov $VIDEO, %ax
    mov %ax, %es
    pop %ax
    rep stosw
    pop %es
    ret

# Lines at SI, each ended by NUL and the last by a second NUL (a blank
# line is a blank), one under the other from DI. Clobbers AX, SI, DI.
put_lines:
    push %di
    mov $BOX, %ah
    call put_text
    pop %di
    add $COLUMNS * 2, %di
    cmpb $0, (%si)
    jne put_lines
    ret

# The NUL-ended text at SI in attribute AH at DI; SI ends past the NUL.
# Clobbers AL, SI, DI.
put_text:
    push %es
    push %bx
    mov $VIDEO, %bx
    mov %bx, %es
1:  lodsb
    test %al, %al
    jz 2f
    stosw
    jmp 1b
2:  pop %bx
    pop %es
    ret

# CX characters at SI in attribute AH at DI. Clobbers AL, CX, SI, DI.
put_counted:
    jcxz 2f
    push %es
    push %bx
    mov $VIDEO, %bx
    mov %bx, %es
1:  lodsb
    stosw
    loop 1b
    pop %bx
    pop %es
2:  ret

# The cursor hidden while the dialog is up. Clobbers AX, CX.
hide_cursor:
    mov $0x01, %ah
    mov $0x2000, %cx
    int $0x10
    ret

program_title:   .asciz "BRASKO  Library/Driver Install Program      (demo: changes no file)"
title_main:      .asciz " Print Driver Update "
title_done:      .asciz " Update complete "
title_cancelled: .asciz " Update cancelled "
said_tail:       .asciz "BRASKO was started with this command tail:"
installed:       .asciz "Installed library:  "
update:          .asciz "Update library:     "
kvl:             .asciz ".KVL"
upk:             .asciz ".UPK"
question:        .asciz "Merge the update into the installed library? (Y/N)"
merging:         .asciz "Merging print drivers ..."
not_ours:        .asciz "This is not a command tail LOFTEX gives: nothing to do."
keys_asking:     .asciz "Y Merge   N Cancel   Esc Cancel"
keys_working:    .asciz "Please wait ..."
keys_none:       .asciz ""
completed:       .asciz "The print drivers of the update were merged."
                 .asciz "(This demo has changed no file.)"
                 .asciz " "
                 .asciz "BRASKO ends with exit code 0."
                 .byte 0
cancelled:       .asciz "Nothing was merged: the installed library is"
                 .asciz "as it was."
                 .asciz " "
                 .asciz "BRASKO ends with exit code 1."
                 .byte 0

# The words of the tail (split_tail).
tail_words:  .byte 0
word_starts: .fill 8, 2, 0
word_sizes:  .fill 8, 1, 0
image_end:
