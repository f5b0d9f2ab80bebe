# The check ('C') of the state and page the host should hold.

# A 'C' message, when there is room: the check of the state and page as the
# launcher has queued them, under a number of its own.
# In:  DS ours, GS the line's segment, DF clear.
# Out: check_seq the check's number, check_sums its sums, answer 0.
# Clobbers: AX, CX, DX, SI.
queue_check:
    call room
    cmp $CHECK_ROOM, %ax
    jb check_done
    incb check_seq - base
    movb $0, answer - base
    mov page_bytes - base, %ax      # s1
    xor %dx, %dx                    # s2
    mov $state_sent - base, %si
    mov $LINE_STATE_BYTES / 2, %cx
1:  add (%si), %ax
    add %ax, %dx
    add $2, %si
    loop 1b
    mov page_bytes - base, %cx
    shr $1, %cx
    jcxz check_frame
    mov $LINE_COPY, %si
2:  add %gs:(%si), %ax
    add %ax, %dx
    add $2, %si
    loop 2b
check_frame:
    mov %ax, check_sums - base
    mov %dx, check_sums - base + 2
    mov $LINE_CHECK, %al
    call frame_begin
    mov $check_seq - base, %si
    mov $LINE_CHECK_BYTES, %cx
5:  lodsb
    call frame_byte
    loop 5b
    call frame_end
check_done:
    ret
