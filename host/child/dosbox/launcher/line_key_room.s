# The room report ('R'): how many keys the BIOS keyboard buffer has room for.

# An 'R' message when the room in the BIOS keyboard buffer or the number of
# the last key frame taken differ from those reported last. Both are read
# with interrupts off, so that the report never counts a key the free slots
# do not show. First in each round, so that a screen's worth of cells does
# not hold up the keys; as a round runs whenever the program asks for a key,
# a program that reads as fast as keys come is sent the next ones at once.
# In:  DS ours, GS the line's segment.
# Clobbers: AX, BX.
queue_room:
    pushf
    cli
    push %es
    mov $0x40, %ax
    mov %ax, %es
    mov %es:0x1C, %ax               # tail - head: the bytes in use
    sub %es:0x1A, %ax
    pop %es
    and $0x1F, %al
    shr $1, %al
    mov $BIOS_KEY_SLOTS, %bl
    sub %al, %bl
    mov rx_number - base, %bh
    popf
    cmp room_sent - base, %bx
    je key_room_done
    call room
    cmp $ROOM_ROOM, %ax
    jb key_room_done
    mov %bx, room_sent - base
    mov $LINE_ROOM, %al
    call frame_begin
    mov %bh, %al
    call frame_byte
    mov %bl, %al
    call frame_byte
    call frame_end
key_room_done:
    ret
