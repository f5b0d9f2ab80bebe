# The line's variables, in the launcher's segment: what it keeps of COM1,
# the vectors and the PIC, the queue's ends, the frame coming in, and the
# state and checks as sent.

screen_name:  .asciz "?:\\SCREEN.DAT"
kept:         .word 0
line_seg:     .word 0
copy_room:    .word LINE_PARAGRAPHS # what the launcher keeps for it
line_on:      .byte 0
# A round runs, or none may: the line is not up, or is closing.
busy:         .byte 1
uart_saved:   .byte 0
resend_all:   .byte 0
resync:       .byte 0
changes_left: .byte 0
check_wait:   .byte CHECK_TICKS
answer:       .byte 0
tries:        .byte 0
burst:        .byte 1
old_mask:     .byte 0
old_lcr:      .byte 0
old_ier:      .byte 0
old_mcr:      .byte 0
rx_length:    .byte 0
rx_escape:    .byte 0
rx_number:    .byte 0
# A read that waits, not yet told: the key frame's number, then 1.
waiting:      .word 0
# The room last reported: free slots, then the key frame's number; none yet.
room_sent:    .word 0xFFFF
rx_frame:     .space 8
old_divisor:  .word 0
tx_head:      .word 0
tx_tail:      .word 0
check:        .word 0
page_start:   .word 0
check_seq:    .byte 0                # and the sums behind it: the check's bytes
check_sums:   .word 0, 0
page_bytes:   .word 2 * 80 * 25
state_now:    .space LINE_STATE_BYTES
# The host starts on LOFTEX's 80x25 screen in mode 3, which the copy holds.
state_sent:   .byte 3, 80, 25, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
