// What the terminal can do, from its terminfo entry: read without a
// terminal library, as only a few capabilities are needed. A terminal
// without cursor addressing (TERM=dumb, an editor's shell buffer) is given
// plain text instead of a drawn screen; one whose entry has the extended
// capabilities Ss and Se shows a DOS program's cursor shape.
#pragma once

#include "host/terminal/glyph_set.h"

#include <string>
#include <vector>

namespace host {

// The files that may hold the compiled entry of the terminal named term, in
// the order ncurses looks: $TERMINFO, ~/.terminfo, each folder of
// $TERMINFO_DIRS (an empty one standing for the system's), then the
// system's folders; each folder by the name's first letter and by its hex
// code. Any argument but term may be null.
std::vector<std::string> terminfo_files(const std::string& term, const char* terminfo,
                                        const char* home, const char* terminfo_dirs);

// The string capabilities read here, by their index in an entry's table.
enum class TermString {
    cursor_address = 10,
    enter_alt_charset = 25,
    exit_alt_charset = 38,
    acs_chars = 146,
    enable_acs = 155
};

// A string capability of a compiled entry (the bytes of its file), as
// stored, escapes already resolved; false when the entry lacks it, has it
// cancelled, or the bytes are no entry.
bool entry_string(const std::string& entry, TermString which, std::string& value);

// The line-drawing set a compiled entry gives its terminal
// (line_drawing_from its acsc, smacs, rmacs and enacs); DEC's for "" or
// bytes that are no entry.
LineDrawing entry_line_drawing(const std::string& entry);

// An extended (user-defined) string capability of a compiled entry, by its
// name, as stored; false when the entry has none of that name or the bytes
// do not hold the extended part whole.
bool entry_extended_string(const std::string& entry, const std::string& name, std::string& value);

// The sequences that set the cursor to a blinking block and a blinking
// underline (Ss with 1 and 3, the PC's cursor blinking) and put back the
// terminal's own (Se); all empty when the entry lacks either, or has an Ss
// that takes more than its one number.
struct CursorShapes {
    std::string block, underline, reset;
};
CursorShapes entry_cursor_shapes(const std::string& entry);

enum class CursorAddressing { yes, no, unknown };

// What a compiled entry (the bytes of its file) says of cursor addressing
// (the capability cup); unknown when the bytes are no entry.
CursorAddressing entry_cursor_addressing(const std::string& entry);

// Whether the terminal gets plain text: TERM is "dumb", or the first entry
// found for it (read by read_file, "" for none) has no cursor addressing. A
// terminal whose entry cannot be found or read is drawn on, as before.
bool plain_terminal(const char* term, const std::vector<std::string>& files,
                    std::string (*read_file)(const std::string& path));

// The entry of this process's terminal: the first of terminfo_files found
// for the settings of its environment (TERM, TERMINFO, HOME,
// TERMINFO_DIRS), read from the file system, "" when there is none; a FIFO
// or a device where an entry would be is passed over, not waited on.
std::string terminal_entry_here();

// The same given the entry found ("" for none).
bool plain_terminal(const char* term, const std::string& entry);

} // namespace host
