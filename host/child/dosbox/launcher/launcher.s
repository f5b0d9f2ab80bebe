# LAUNCH.EXE: runs one DOS program for the host build under DOSBox with
# DOS's own EXEC, so that nothing the user typed or named passes through a
# batch file or DOSBox's shell.
#
# DOSBox starts it from the root of the work drive with LOADHIGH (LH), so
# that its block and its environment go into upper memory where DOSBox has
# it, as it has by default, and the program is given the conventional
# memory it would have without the launcher. That is why it is an MZ
# executable: DOS gives a .COM the largest block, which is conventional
# memory, and an executable whose header asks for just the memory it uses
# fits in an upper memory block. The header starts it as a .COM starts (CS,
# DS, ES and SS the PSP, the code from offset 100h), so the image keeps the
# PSP's offsets. Without upper memory it lies in conventional memory.
# Before EXEC, DOS's allocation is put as DOSBox's shell has it for the
# programs it starts (first fit, upper memory unlinked), so that the
# program's own allocations go as without the launcher; LH puts back its
# own once the launcher has ended.
#
# It reads JOB.DAT in the root of the work drive
# (written by the host, laid out below), sets each drive's current directory
# and the current drive, builds the environment block from the job's
# variables and its own COMSPEC, checks that the file at the program's path
# is the one the host checked, runs it with EXEC (4B00h) and writes
# RESULT.DAT beside JOB.DAT: one byte telling what happened, the word that
# goes with it and the host's mark for this run:
#   RESULT_RAN  the program ran; the word is what get-return-code (4Dh)
#      gave: exit code in the low byte, how it ended in the high one, where
#      the launcher's own endings add 1 (Ctrl+C, as DOS's own type), 80h (a
#      divide error) or 86h (an invalid opcode)
#   RESULT_REFUSED  EXEC refused the program; the word is DOS's error code
#   RESULT_NOT_SET_UP  the job could not be set up; the word is DOS's error
#   RESULT_NOT_CHECKED  the program is not the file the host checked; the
#      word is 0, or DOS's error code when it could not be read
#   RESULT_STARTING  the program is about to be checked and run: written
#      before the check, so that a program whose end goes unrecorded is not
#      taken for one that never ran
#   RESULT_NOT_REACHED  (written by the host before DOSBox starts) the
#      launcher did not get as far as the program
# The numbers, and the job's offsets below, come from the table the host
# reads them from too (host/child/dosbox/launcher_layout.h), through
# launcher_layout.inc, which the build writes.
# The host makes RESULT.DAT, RESULT_BYTES long, before DOSBox starts:
# RESULT_NOT_REACHED and the mark at RESULT_MARK, RESULT_MARK_BYTES bytes
# that the launcher reads first and sends with the result (on the line
# too). The record of RESULT_STARTING goes without it, so that the program
# finds the mark in no file; the host takes no record without it, so that
# one the program forged is not taken for the launcher's (the mark is still
# in the launcher's memory, which a program in real mode can read). The file
# is overwritten in place, so that writing the result takes no room on a
# work drive the program has filled, and made anew only when it is gone.
#
# While the program runs, the launcher's handlers of INT 23h, 00h and 06h
# end it as MS-DOS would, and its INT 28h handler looks for changes on the
# screen at the program's idle calls (launcher_line.s); after EXEC the
# whole vector table is put back as it was before, so that nothing the
# program left in it (a resident hook of INT 21h) runs in the launcher's
# report.
#
# It is assembled as it stands and copied out as a flat image without
# linking, so every address is written relative to `base`, the symbol that
# stands for offset 0 of the program's segment: such an operand is a
# constant, never a relocation.

    .code16
    .text

    .include "launcher_layout.inc"

# The MZ header: no relocations, NEED paragraphs beyond the image (worked
# out at the end, once the image's size is known) and not one more, and CS
# and SS 0FFF0h, 10h paragraphs below where DOS loads the image: the PSP.
header:
    .ascii "MZ"
    .word (image_end - header) % 512   # bytes in the last page
    .word (image_end - header + 511) / 512 # pages
    .word 0                     # relocations
    .word 2                     # the header's paragraphs
    .word NEED, NEED            # the least and the most memory beyond it
    .word 0xFFF0, STACK_TOP     # SS:SP
    .word 0                     # checksum
    .word start - base, 0xFFF0  # IP, CS
    .word 0x1C, 0               # relocation table, overlay
    .org 32
base = . - 0x100

# Where things lie in the segment: the image from 0x100, the two FCBs and
# the EXEC parameter block behind it, the stack below JOB, the job from JOB.
# Once the environment block is built and the program checked, the vector
# table is kept at IVT_COPY over the job's directories, which are done
# with, the block moves down behind it (behind the serial line's transmit
# queue at LINE_RING when there is a line to LOFTEX), and the launcher
# keeps only up to its end and the line's copy of the page behind it
# (launcher_line.s). The job is read to JOB:
#   JOB_PATH             the program's DOS path, NUL-terminated
#   JOB_TAIL             the command tail as EXEC takes it: length byte,
#                        text, CR
#   JOB_VARIABLES_LENGTH word: bytes of variables at JOB_VARIABLES, each
#                        NUL-terminated
#   JOB_CURRENT_DRIVE    byte: the current drive, 0 for A:
#   JOB_DIRECTORIES      "C:\DIR" for each drive to set, NUL-terminated,
#                        then an empty one
#   JOB_CHECK_SIZE       dword: the size of the program as the host checked it
#   JOB_CHECK_CRC        dword: the CRC-32 of its bytes
#   JOB_VARIABLES        the variables, at most JOB_VARIABLES_LIMIT bytes;
#                        COMSPEC and the closing NULs are added behind them,
#                        so the block stays below 8 KiB
FCB1     = 0xE50
FCB2     = FCB1 + 48
EXECBLK  = FCB2 + 48
JOB      = 0xF80
STACK_TOP = JOB
PROGRAM  = JOB + JOB_PATH
TAIL     = JOB + JOB_TAIL
ENVLEN   = JOB + JOB_VARIABLES_LENGTH
CURDRIVE = JOB + JOB_CURRENT_DRIVE
DIRS     = JOB + JOB_DIRECTORIES
CHECK_SIZE = JOB + JOB_CHECK_SIZE
CHECK_CRC  = JOB + JOB_CHECK_CRC
IVT_COPY = JOB + 0x110
LINE_RING = IVT_COPY + 1024
ENV      = JOB + JOB_VARIABLES
JOB_MAX  = JOB_VARIABLES + JOB_VARIABLES_LIMIT
COMSPEC_MAX = 253
# The program's check works behind the largest environment block, in the
# room the line takes later.
CRC_TABLE = (ENV + JOB_VARIABLES_LIMIT + COMSPEC_MAX + 2 + 15) / 16 * 16
READ_BUF = CRC_TABLE + 1024
READ_SIZE = 0x800
# Room for the largest block and the line behind it, until the launcher
# knows how much it keeps: what the header asks DOS for.
PARAGRAPHS = (ENV + JOB_VARIABLES_LIMIT + COMSPEC_MAX + 2 + 15) / 16 + LINE_PARAGRAPHS

# The launcher's run, from DOS's start of it to the result.
# In:  CS = DS = ES = SS the PSP, SP = STACK_TOP, as the header has it.
# Out: does not return: ends with 4C00h once the result is stored.
start:
    mov $0x19, %ah              # the result goes to the root of this drive
    int $0x21
    add $'A', %al
    mov %al, result_name - base
    mov %al, screen_name - base
    mov $result_name - base, %dx # the host's record, and in it the mark
    mov $kind - base, %di       # this run's results must carry
    mov $RESULT_BYTES, %cx
    call read_file

    mov $job_name - base, %dx   # read the job
    mov $JOB, %di
    mov $JOB_MAX, %cx
    call read_file
    jc setup_failed
    mov %ax, %si
    mov $13, %ax                # "invalid data": shorter than its header
    cmp $JOB_VARIABLES, %si
    jb setup_failed
    mov ENVLEN, %cx
    cmp $JOB_VARIABLES_LIMIT, %cx
    ja setup_failed

    mov $DIRS, %si              # each drive's current directory
next_dir:
    cmpb $0, (%si)
    je dirs_done
    mov %si, %dx
    mov $0x3B, %ah
    int $0x21
    jc setup_failed
skip_dir:
    lodsb
    test %al, %al
    jnz skip_dir
    jmp next_dir
dirs_done:
    mov CURDRIVE, %dl
    mov $0x0E, %ah
    int $0x21

    call add_comspec
    call fill_exec_block
    movb $RESULT_STARTING, kind - base # from here on the program may start: its end
    mov $unmarked - base, %si   # told or not, it is not one that never ran;
    call store_result           # the mark is not left where the program looks
    call check_program          # the file EXEC loads is the one LOFTEX checked
    jc not_checked
    call keep_vectors           # the table as the program's run finds it
    call line_open              # it moves the environment
    mov $0x5801, %ax            # DOS's allocation as the shell starts a
    xor %bx, %bx                # program: first fit, conventional memory
    int $0x21                   # only (LH, which started the launcher,
    mov $0x5803, %ax            # puts its own back at its end)
    int $0x21
    call guard_vectors          # last before EXEC

    mov %sp, saved_sp - base    # EXEC may change every register
    mov $0x4B00, %ax
    mov $PROGRAM, %dx
    mov $EXECBLK, %bx
    int $0x21
    mov %cs, %bx                # moves keep the carry
    mov %bx, %ds
    mov %bx, %es
    mov %bx, %ss
    mov %cs:saved_sp - base, %sp
    cld
    pushf
    call restore_vectors        # nothing of the program's answers from here on
    popf
    jc exec_failed
    mov $0x4D, %ah
    int $0x21
    or ended_by - base, %ah     # 4Ch from the launcher's own endings
    movb $RESULT_RAN, kind - base
    jmp store

exec_failed:
    movb $RESULT_REFUSED, kind - base
    jmp store
not_checked:
    movb $RESULT_NOT_CHECKED, kind - base
    jmp store
setup_failed:
    movb $RESULT_NOT_SET_UP, kind - base
store:
    mov %ax, code - base
    call line_close             # the result travels on the line too
    mov $mark - base, %si
    call store_result
    mov $0x4C00, %ax
    int $0x21

# Writes kind and code to RESULT.DAT, and behind them the 8 bytes at SI.
# In:  SI the mark's RESULT_MARK_BYTES bytes; kind and code set.
# Clobbers: AX, BX, CX, DX.
store_result:
    mov $0x3D01, %ax            # open for writing: the bytes keep their room
    mov $result_name - base, %dx
    int $0x21
    jnc write_result
    mov $0x3C, %ah              # gone: made anew
    xor %cx, %cx
    mov $result_name - base, %dx
    int $0x21
    jc stored
write_result:
    mov %ax, %bx
    mov $0x40, %ah
    mov $RESULT_MARK, %cx
    mov $kind - base, %dx
    int $0x21
    mov $0x40, %ah
    mov $RESULT_MARK_BYTES, %cx
    mov %si, %dx
    int $0x21
    mov $0x3E, %ah
    int $0x21
stored:
    ret

# Reads a file, as much of it as the buffer takes.
# In:  DX the name, DI the buffer, CX the most bytes to read.
# Out: AX the bytes read, carry clear; or carry set and AX the DOS error.
# Clobbers: BX, DX.
read_file:
    mov $0x3D00, %ax
    int $0x21
    jc read_file_done
    mov %ax, %bx
    mov $0x3F, %ah
    mov %di, %dx
    int $0x21
    pushf
    push %ax
    mov $0x3E, %ah
    int $0x21
    pop %ax
    popf
read_file_done:
    ret

# The whole vector table kept at IVT_COPY as it is before the line and the
# launcher take any vector, to be put back after EXEC; the handlers chain to
# the vectors kept there.
# In:  DS = ES = ours; interrupts on.
# Out: interrupts on.
# Clobbers: CX, SI, DI.
keep_vectors:
    xor %si, %si
    push %ds
    mov %si, %ds
    mov $IVT_COPY, %di
    mov $512, %cx
    cld
    cli
    rep movsw
    pop %ds
    sti
    ret

# The launcher's own handlers in the vector table for the program's run
# (the table at `guards`).
# In:  DS ours.
# Out: ES = DS; interrupts on.
# Clobbers: AX, BX, SI, DI.
guard_vectors:
    mov $guards - base, %si
    mov $guards_end - base, %bx
# The handlers of a table from SI to BX in the vector table: each entry is
# the vector's offset and the handler's.
# In:  DS ours; SI and BX the table's start and end.
# Out: ES = DS; interrupts on.
# Clobbers: AX, SI, DI.
install_handlers:
    xor %ax, %ax                # ES the table, AH 0 for the offsets
    mov %ax, %es
    cld
    cli
install_next:
    lodsb
    mov %ax, %di
    movsw
    mov %cs, %es:(%di)
    cmp %bx, %si
    jb install_next
    push %cs
    pop %es
    sti
    ret

# After EXEC: the table as keep_vectors kept it, whatever the program
# hooked or left behind. Flags are kept.
# In:  DS ours.
# Clobbers: CX, SI, DI.
restore_vectors:
    pushf
    push %es
    xor %di, %di
    mov %di, %es
    mov $IVT_COPY, %si
    mov $512, %cx
    cli
    rep movsw
    pop %es
    popf
    ret

# INT 21h while the program runs. DOSBox's DOS never looks for Ctrl+C, so
# the launcher looks as MS-DOS does after the console reads that check
# (01h, 08h, and 0Ah once its line is in): a Ctrl+C read there (anywhere
# in the line, for 0Ah), or a Ctrl+Break that the keyboard's INT 1Bh marked
# while it read, calls INT 23h, and the call is made again should its
# handler return (by IRET, or by RETF with carry clear; with carry set the
# program ends). (A Ctrl+Break the program took through INT 16h is its
# own.) Everything else goes to DOS as it came.
# In, Out: as INT 21h's function in AH.
dos_call:
    cmp $0x01, %ah
    je dos_call_console
    cmp $0x08, %ah
    je dos_call_console
    cmp $0x0A, %ah
    je dos_call_console
    ljmp *%cs:IVT_COPY + 0x21 * 4
dos_call_console:
    sti                         # keys come while DOS waits, as under MS-DOS
    push %bp
    push %ax
    movb $0, %cs:broken - base  # only a Ctrl+Break during the read
    pushf
    lcall *%cs:IVT_COPY + 0x21 * 4
    mov %sp, %bp
    cmpb $0x0A, 1(%bp)          # the function asked for
    jne dos_call_key
    push %di                    # a line: any Ctrl+C in what it holds
    push %cx
    push %es
    push %ds
    pop %es
    mov %dx, %di
    mov 1(%di), %cl
    xor %ch, %ch
    add $2, %di                 # not zero: an empty line holds none
    mov $3, %al
    cld
    repne scasb
    pop %es
    pop %cx
    pop %di
    mov (%bp), %ax              # moves and pops keep the flags
    je dos_call_ctrl_c
    jmp dos_call_break_seen
dos_call_key:
    cmp $3, %al
    je dos_call_ctrl_c
dos_call_break_seen:
    cmpb $0, %cs:broken - base
    jne dos_call_ctrl_c
    pop %bp                     # the function's AX, not wanted
    pop %bp
    iret
dos_call_ctrl_c:
    movb $0, %cs:broken - base
    clc                         # an IRET gives it back clear
    int $0x23
    mov %bp, %sp                # the flags a RETF leaves dropped; with
    jc ctrl_c                   # carry set it asks for the end
    pop %ax
    pop %bp
    jmp dos_call

# INT 1Bh, Ctrl+Break from the keyboard: marked for the console read.
# Clobbers: nothing.
ctrl_break:
    movb $1, %cs:broken - base
    iret

# INT 23h (DOS's Ctrl+C action), INT 00h (a divide error) and INT 06h (an
# invalid opcode) while the program runs: the program DOS is running ends,
# as MS-DOS ends it (DOSBox never returns from INT 23h and repeats the
# faulting instruction for ever). When it is the launcher's own child,
# ended_by keeps how (DOS's Ctrl+C type 1, or 80h and the fault's vector)
# for the result. Runs on the program's stack and never returns.
# In:  the program's registers and stack.
# Out: does not return: ends the program DOS is running with 4C00h.
ctrl_c:
    mov $1, %di
    jmp end_program
invalid_opcode:
    mov $0x86, %di
    jmp end_program
divide_error:
    push %cs
    pop %ds
    mov $0x40, %ah
    mov $2, %bx
    mov $divide_text_end - divide_text, %cx
    mov $divide_text - base, %dx
    int $0x21
    mov $0x80, %di
end_program:
    mov $0x62, %ah
    int $0x21
    mov %bx, %ds
    mov %cs, %ax
    cmp 0x16, %ax               # its parent
    jne 1f
    mov %di, %ax
    mov %al, %cs:ended_by - base
1:  mov $0x4C00, %ax
    int $0x21

# The variables of the job, then the launcher's own COMSPEC (DOSBox's shell),
# then the NULs that end the block.
# In:  DS = ES = ours; the job's variables at ENV, ENVLEN bytes long.
# Out: env_end the block's end.
# Clobbers: AX, CX, SI, DI.
add_comspec:
    mov ENVLEN, %di
    add $ENV, %di
    push %ds
    mov 0x2C, %ds               # the launcher's environment
    xor %si, %si
find_comspec:
    cmpb $0, (%si)
    je comspec_done
    push %si
    push %di
    mov $comspec_name - base, %di
    mov $8, %cx
    repe cmpsb                  # DS:SI the variable, ES:DI the name
    pop %di
    pop %si
    je copy_comspec
skip_variable:
    lodsb
    test %al, %al
    jnz skip_variable
    jmp find_comspec
copy_comspec:
    mov $COMSPEC_MAX, %cx
copy_byte:
    lodsb
    test %al, %al
    jz copy_end
    stosb
    loop copy_byte
copy_end:
    xor %al, %al
    stosb
comspec_done:
    pop %ds
    movw $0, (%di)
    add $2, %di
    mov %di, env_end - base
    ret

# The EXEC parameter block and its two FCBs, parsed from the tail's first
# two words as COMMAND.COM fills them.
# In:  DS = ES = ours; the tail at TAIL.
# Clobbers: AX, CX, SI, DI.
fill_exec_block:
    mov $FCB1, %di
    mov $EXECBLK + 14 - FCB1, %cx
    xor %al, %al
    rep stosb
    mov %cs, %ax
    add $ENV / 16, %ax
    mov %ax, EXECBLK
    movw $TAIL, EXECBLK + 2
    mov %cs, EXECBLK + 4
    movw $FCB1, EXECBLK + 6
    mov %cs, EXECBLK + 8
    movw $FCB2, EXECBLK + 10
    mov %cs, EXECBLK + 12
    mov $TAIL + 1, %si
    mov $FCB1, %di
    mov $0x2901, %ax
    int $0x21
    mov $FCB2, %di
    mov $0x2901, %ax
    int $0x21
    ret

# Whether the file EXEC is about to load is the one the host checked: as
# many bytes as CHECK_SIZE, with CHECK_CRC for their CRC-32 (zlib's:
# reflected polynomial EDB88320h, all ones in and out). Carry clear when it
# is; else carry set and AX 0 for another file, or the DOS error that kept
# it from being read. The table is made here rather than carried in the
# image.
# In:  DS = ES = ours; CHECK_SIZE, CHECK_CRC and the path at PROGRAM.
# Out: carry and AX as above; CHECK_SIZE counted down by the bytes read.
# Clobbers: BX, CX, DX, SI, DI, BP.
check_program:
    mov $CRC_TABLE, %di
    xor %bx, %bx
crc_entry:
    mov %bx, %ax                # DX:AX the entry for byte BL
    xor %dx, %dx
    mov $8, %cx
crc_bit:
    shr $1, %dx
    rcr $1, %ax
    jnc crc_even
    xor $0xEDB8, %dx
    xor $0x8320, %ax
crc_even:
    loop crc_bit
    stosw
    mov %dx, %ax
    stosw
    inc %bl
    jnz crc_entry
    mov $0x3D00, %ax
    mov $PROGRAM, %dx
    int $0x21
    jc check_end
    mov %ax, %bp                # the handle
    mov $-1, %ax                # DX:AX the CRC so far
    cwd
read_chunk:
    push %ax
    push %dx
    mov $0x3F, %ah
    mov %bp, %bx
    mov $READ_SIZE, %cx
    mov $READ_BUF, %dx
    int $0x21
    mov %ax, %cx                # moves and pops keep the carry
    pop %dx
    pop %ax
    jc read_failed
    jcxz read_done
    sub %cx, CHECK_SIZE         # the bytes still to come
    sbbw $0, CHECK_SIZE + 2
    mov $READ_BUF, %si
crc_byte:
    mov (%si), %bl
    inc %si
    xor %al, %bl
    xor %bh, %bh
    shl $1, %bx
    shl $1, %bx
    mov %ah, %al                # the CRC shifted right by 8
    mov %dl, %ah
    mov %dh, %dl
    xor %dh, %dh
    xor CRC_TABLE(%bx), %ax
    xor CRC_TABLE + 2(%bx), %dx
    loop crc_byte
    jmp read_chunk
read_done:
    not %ax
    not %dx
    xor CHECK_CRC, %ax
    xor CHECK_CRC + 2, %dx
    or %dx, %ax
    or CHECK_SIZE, %ax
    or CHECK_SIZE + 2, %ax      # 0 when the size and the CRC agree
    neg %ax                     # carry set when they do not
    mov $0, %ax
    jmp close_checked
read_failed:
    mov %cx, %ax
    stc
close_checked:
    pushf
    push %ax
    mov $0x3E, %ah
    mov %bp, %bx
    int $0x21
    pop %ax
    popf
check_end:
    ret

job_name:     .asciz "JOB.DAT"
result_name:  .asciz "?:\\RESULT.DAT"
comspec_name: .ascii "COMSPEC="
divide_text:  .ascii "\r\nDivide overflow\r\n"
divide_text_end:
kind:         .byte 0
code:         .word 0
mark:         .space RESULT_MARK_BYTES
unmarked:     .space RESULT_MARK_BYTES
ended_by:     .byte 0
broken:       .byte 0
guards:       .byte 0x00 * 4
              .word divide_error - base
              .byte 0x06 * 4
              .word invalid_opcode - base
              .byte 0x1B * 4
              .word ctrl_break - base
              .byte 0x21 * 4
              .word dos_call - base
              .byte 0x23 * 4
              .word ctrl_c - base
              .byte 0x28 * 4
              .word idle - base
guards_end:
saved_sp:     .word 0
env_end:      .word 0
    .if code - kind != RESULT_CODE || mark - kind != RESULT_MARK
    .error "the result in memory is not laid out as RESULT.DAT"
    .endif

    .include "launcher_line.s"

    .if READ_BUF + READ_SIZE > CRC_TABLE + LINE_PARAGRAPHS * 16
    .error "the program's check needs more room than the line's page takes"
    .endif

image_end:
# The memory the header asks for beyond the image, which DOS loads at 100h.
NEED = PARAGRAPHS - 16 - (image_end - base - 0x100 + 15) / 16

# The build checks that the image, loaded at 0x100, ends before FCB1
# (cmake/embed_launcher.cmake).
