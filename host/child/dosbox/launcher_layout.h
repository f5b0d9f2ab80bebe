// The one source of every number LOFTEX and its DOS launcher both rely on:
// the job's layout, the result's, and the serial line's frames and messages.
// The C++ constants are defined from the lists below, and the build writes
// the same lists as an assembler include for the launcher
// (launcher_layout.inc: each name in capitals, job_tail is JOB_TAIL), so
// that neither side can change one alone.
#pragma once

#include <cstddef>
#include <cstdint>

// X(type, name, value): JOB.DAT, the job as the launcher reads it.
#define LOFTEX_JOB_LAYOUT(X)                                                                       \
    X(std::size_t, job_path, 0)                 /* the program's DOS path, NUL-terminated */       \
    X(std::size_t, job_tail, 128)               /* the tail as EXEC takes it: length, text, CR */  \
    X(std::size_t, job_variables_length, 256)   /* word: the bytes of variables */                 \
    X(std::size_t, job_current_drive, 258)      /* byte: the current drive, 0 for A: */            \
    X(std::size_t, job_directories, 260)        /* "C:\DIR" for each drive, then "" */             \
    X(std::size_t, job_check_size, 0x9F8)       /* dword: the program's size as checked */         \
    X(std::size_t, job_check_crc, 0x9FC)        /* dword: the CRC-32 of its bytes */               \
    X(std::size_t, job_variables, 0xA00)        /* the variables, each NUL-terminated */           \
    X(std::size_t, job_variables_limit, 0x1F00) /* their most bytes; COMSPEC goes behind */

// X(type, name, value): the launcher's record, in RESULT.DAT and in its
// result message: the kind, the word that goes with it, and the mark of the
// run, bytes LOFTEX makes anew for each run and hands the launcher alone,
// so that a record the program forged is not taken for the launcher's. The
// launcher's memory holds the mark while the program runs, and a program in
// real mode can read it there: the mark keeps out a program that writes a
// record blindly, not one that looks.
#define LOFTEX_RESULT_LAYOUT(X)                                                                    \
    X(std::size_t, result_code, 1)                                                                 \
    X(std::size_t, result_mark, 3)                                                                 \
    X(std::size_t, result_mark_bytes, 8)                                                           \
    X(std::size_t, result_bytes, result_mark + result_mark_bytes)                                  \
    X(std::uint8_t, result_ran, 0)         /* the word: exit code, how it ended (4Dh) */           \
    X(std::uint8_t, result_refused, 1)     /* EXEC refused the program: DOS's error */             \
    X(std::uint8_t, result_not_set_up, 2)  /* the job could not be set up: DOS's error */          \
    X(std::uint8_t, result_not_checked, 3) /* not the file checked: 0, or DOS's error */           \
    X(std::uint8_t, result_starting, 4)    /* before the check, without the mark */                \
    X(std::uint8_t, result_not_reached, 5) /* the host's: the launcher did not get there */

// X(type, name, value): the serial line's frames and its messages' sizes.
#define LOFTEX_LINE_LAYOUT(X)                                                                      \
    X(std::uint8_t, line_flag, 0x7E)   /* opens and closes a frame */                              \
    X(std::uint8_t, line_escape, 0x7D) /* FLAG or ESC goes as ESC, then the byte xor: */           \
    X(std::uint8_t, line_escape_xor, 0x20)                                                         \
    X(std::uint8_t, line_check_s1, 0x5A)    /* the check's seeds; for each byte */                 \
    X(std::uint8_t, line_check_s2, 0xA5)    /* s1 += byte, s2 += s1 */                             \
    X(std::uint8_t, line_version, 1)        /* the hello message's byte */                         \
    X(std::size_t, line_screen_bytes, 4000) /* LOFTEX's 80x25 screen in SCREEN.DAT */              \
    X(std::size_t, line_page_max, 8000)     /* the largest text page, 80x50 */                     \
    X(std::size_t, line_state_bytes, 8)     /* the state message's payload */                      \
    X(std::size_t, line_check_bytes, 5)     /* the check message's: number, sums (4) */            \
    X(std::size_t, line_fill_bytes, 6)      /* the fill message's: offset, count, cell (2 each) */ \
    X(std::size_t, line_room_bytes, 2)      /* the room message's: key frames taken, free slots */ \
    X(std::size_t, line_key_bytes, 3)       /* the key message's: key word (2), number */          \
    X(std::size_t, line_answer_bytes, 2)    /* the answer's: matched, the check's number */        \
    X(std::size_t, line_waits_bytes, 1)     /* the wait's: the last key frame taken */             \
    X(unsigned, bios_key_slots, 15)         /* the BIOS key buffer: 16 words, one kept free */     \
    X(std::size_t, line_run_cells, 80)      /* the most cells in one 'S', 'M' or 'B' run */

// X(name, letter): the line's message types; the launcher calls them LINE_
// and the name in capitals (LINE_HELLO).
#define LOFTEX_LINE_TYPES(X)                                                                       \
    X(hello, 'H')         /* the launcher has the line: a version byte */                          \
    X(cells, 'S')         /* cells of the page: byte offset (2), then character, attribute... */   \
    X(fill, 'F')          /* cells alike: byte offset (2), count (2), character, attribute */      \
    X(one_attribute, 'M') /* cells of one attribute: byte offset (2), attribute, characters... */  \
    X(tailed_run, 'B')    /* as 'M', then cells alike in its attribute: offset (2), attribute, */  \
                          /* their count (1), their character, the run's characters... */          \
    X(state, 'T')  /* mode, columns, rows, cursor column, row, shape end, start, mode control */   \
    X(result, 'E') /* what became of the program: the record as RESULT.DAT has it */               \
    X(room, 'R')   /* the keyboard buffer: number of the last key frame taken, free slots */       \
    X(waits, 'W')  /* the program waits in a key read, buffer empty: last key frame taken */       \
    X(key, 'K')    /* to the launcher: a BIOS key word (2), 0 for Ctrl+Break; its number */        \
    X(check, 'C')  /* the check of the state and page the host should hold: number, sums */        \
    X(answer, 'A') /* to the launcher: whether the host's matched (1 or 0), the number */

namespace host {

#define LOFTEX_LAYOUT_CONSTANT(type, name, value) inline constexpr type name = value;
LOFTEX_JOB_LAYOUT(LOFTEX_LAYOUT_CONSTANT)
LOFTEX_RESULT_LAYOUT(LOFTEX_LAYOUT_CONSTANT)
LOFTEX_LINE_LAYOUT(LOFTEX_LAYOUT_CONSTANT)
#undef LOFTEX_LAYOUT_CONSTANT

enum class LineType : char {
#define LOFTEX_LINE_TYPE(name, letter) name = letter,
    LOFTEX_LINE_TYPES(LOFTEX_LINE_TYPE)
#undef LOFTEX_LINE_TYPE
};

} // namespace host
