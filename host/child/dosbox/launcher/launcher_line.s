# The serial line between LAUNCH.EXE and LOFTEX, which shows the program's
# screen on the user's terminal and types the terminal's keys into it.
#
# LOFTEX names a pseudo-terminal of its own as DOSBox's COM1 and writes
# SCREEN.DAT beside the job when the user has a terminal: the 4000 bytes of
# its screen and the cursor (row, column). Without that file there is no
# line and the launcher runs the program as before.
#
# With it, right before EXEC, the launcher puts that screen on the visible
# page, keeps a copy of it (in an upper memory block when DOS has one, else
# behind the environment block), programs COM1
# (115,200 baud, 8N1, FIFO), and takes over the timer tick (INT 08h),
# COM1's interrupt (INT 0Ch) and the keyboard service (INT 16h). At every
# tick, and at once when the program asks for a key or makes DOS's idle
# call (INT 28h), it compares the page with the copy and queues what
# changed, and the cursor, its shape and the video mode when they changed;
# the transmit interrupt sends the queue, so a full screen is not paced by
# the tick. Key words from LOFTEX go into the BIOS
# keyboard buffer as the keyboard's own interrupt puts them there. After
# EXEC the launcher sends what is left and the result, and puts back the
# vectors, the PIC mask and COM1 as they were, whatever the program did to
# them. The copy and the transmit queue behind it are reached through GS
# (a 386 or later, as every DOSBox emulates).
#
# Messages, both ways: FLAG, then the type, the payload and two check bytes
# (s1, s2: from s1 = 0x5A, s2 = 0xA5, for each byte s1 += byte and s2 += s1),
# each byte that is FLAG or ESC sent as ESC and the byte xor 0x20, then FLAG.
# Frames sent back to back share the FLAG between them. A frame whose check or length is wrong is dropped, so line noise is never
# taken for a message. Cell offsets are byte offsets into a page of
# columns x rows x 2 bytes (40x25, 80x25, 80x43, 80x50: at most 8000). When
# the mode, columns or rows change, the whole page is sent again after the
# 'T' that says so, so the host may start each mode from any page it likes.
#   'H' version               the line is up
#   'S' offset(2) cells...    cells of the page from byte offset
#   'F' offset(2) count(2) cell(2)  count cells alike from byte offset
#   'M' offset(2) attr chars...     cells of one attribute from byte offset
#   'B' offset(2) attr count char chars...  as 'M', then count cells of
#                             char in attr behind them
#   'T' mode cols rows col row shape_end shape_start mode_control
#                             the cursor's row as the BIOS has it (at or
#                             below `rows` when the program hid it there);
#                             mode_control is 0040:0065 (bit 5: blink)
#   'E' kind code(2) mark(8)  what became of the program, as in RESULT.DAT
#   'R' number free           the room in the BIOS keyboard buffer: the
#                             number of the last 'K' frame taken, and the
#                             free slots the buffer had with its key in;
#                             sent whenever either changed
#   'W' number                the program waits in a key read (INT 16h
#                             AH=00h or 10h, DOS's console input too) with
#                             the BIOS keyboard buffer empty, and the
#                             number of the last 'K' frame taken then: a
#                             key sent after it is on its way. Once a
#                             wait, behind what changed before it
#   'K' word(2) number        to the launcher: a key word (0 is Ctrl+Break)
#                             and the frame's number, one more each key
#                             (mod 256). LOFTEX sends no more keys than the
#                             last 'R' left room for, less those sent since
#                             its number, so none has to be dropped.
#   'C' number sums(4)        the check of the state and page the host should
#                             hold by now: from s1 = page bytes, s2 = 0, for
#                             each word of the state then of the page,
#                             s1 += word, s2 += s1; s1 first
#   'A' matched number        to the launcher: whether the host's state and
#                             page gave the check of that number (1) or not
#                             (0); on a 0 the state and the whole page are
#                             sent again
#
# So what a program's own bytes on COM1 break is made good: about every
# half second a check follows the changes, and the line closes only once
# the host has answered that it holds the program's last screen (or three
# tries failed, which the host tells the user). COM1's settings, its
# interrupt enable, OUT2 and IRQ 4 are put back at every tick should the
# program have changed them, and the tick also takes what came in.

# The frame's bytes, the messages' types and sizes (LINE_*) come from
# launcher_layout.inc, which the build writes from the table LOFTEX reads
# them from too.
COM1        = 0x3F8
UART_IER    = COM1 + 1
UART_IIR    = COM1 + 2              # FCR when written
UART_LCR    = COM1 + 3
UART_MCR    = COM1 + 4
UART_LSR    = COM1 + 5
PIC_EOI_IRQ4 = 0x64                 # IRQ 4's own end: no other in service is ended
RING_SIZE   = 768                   # the transmit queue, behind the copy
RUN_GAP     = 3                     # equal cells a run may span
REFILL_BELOW = 192                  # queued bytes under which the sender refills
RUN_ROOM    = 2 * (5 + 2 * LINE_RUN_CELLS) + 2   # a whole run, every byte escaped
STATE_ROOM  = 2 * (3 + LINE_STATE_BYTES) + 2
CHECK_ROOM  = 2 * (3 + LINE_CHECK_BYTES) + 2
ROOM_ROOM   = 2 * (3 + LINE_ROOM_BYTES) + 2 # a room report, every byte escaped
WAIT_ROOM   = 2 * (3 + LINE_WAITS_BYTES) + 2
FILL_LEAST  = 3                     # cells alike that an 'F' is shorter for
SPLIT_LEAST = 16                    # cells alike that end a run for an 'F'
TAIL_MOST   = 255                   # cells alike a 'B' takes: its count is a byte
FILL_ROOM   = 2 * (3 + LINE_FILL_BYTES) + 2
CHECK_TICKS = 9                     # ticks between two checks
CLOSE_TRIES = 3                     # whole pages sent at the end before giving up
LINE_COPY   = 0                     # in the line's segment: the page, the cursor
ENV_LOW     = LINE_RING             # the environment block, moved over the directories
    .if ENV_LOW & 15
    .error "the environment block must start on a paragraph"
    .endif
RING_AT     = LINE_PAGE_MAX         # in the line's segment, behind the copy
LINE_PARAGRAPHS = (RING_AT + RING_SIZE + 15) / 16

# What an interrupt handler of the line keeps of the interrupted code: every
# register it may change, saved on entry (DS then set to the launcher's
# segment) and put back before IRET.
.macro save_registers
    push %ax
    push %bx
    push %cx
    push %dx
    push %si
    push %di
    push %bp
    push %ds
    push %es
    push %gs
    push %cs
    pop %ds
.endm

.macro restore_registers
    pop %gs
    pop %es
    pop %ds
    pop %bp
    pop %di
    pop %si
    pop %dx
    pop %cx
    pop %bx
    pop %ax
.endm

# The line's code, by job, in the order it lies in the image:
#   line_open.s      the environment moved, the copy placed, the line opened
#   line_uart.s      COM1 taken, kept right and given back
#   line_close.s     after EXEC: the last screen checked, the result, the end
#   line_rounds.s    the tick's, the keyboard service's and the idle call's
#                    handlers, a round
#   line_key_room.s  the room report ('R')
#   line_state.s     the state ('T') and the page's size
#   line_cells.s     the cells that changed ('F', 'M', 'B', 'S')
#   line_check.s     the check ('C')
#   line_transmit.s  frames into the transmit queue, the transmitter fed
#   line_receive.s   COM1's interrupt, frames from LOFTEX, keys, the answer
#   line_data.s      the line's variables
    .include "line_open.s"
    .include "line_uart.s"
    .include "line_close.s"
    .include "line_rounds.s"
    .include "line_key_room.s"
    .include "line_state.s"
    .include "line_cells.s"
    .include "line_check.s"
    .include "line_transmit.s"
    .include "line_receive.s"
    .include "line_data.s"
