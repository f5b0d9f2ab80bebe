// Text from outside (folder names, the environment) on its way to the
// user's terminal, made harmless: the terminal must show it, not act on it.
#pragma once

#include <string>

namespace host {

// The text with every control character shown as \xNN instead: the C0
// controls, DEL, the C1 controls in their UTF-8 form, and the bytes
// 0x80-0x9F that are not part of a UTF-8 sequence, which a terminal reading
// eight-bit controls would obey (0x9B starts a control sequence there).
// Other bytes, UTF-8 text included, stay as they are. For a terminal whose
// character set is not UTF-8 (eight_bit), every byte from 0x80 to 0x9F is
// shown so, whatever it is part of: such a terminal reads each byte alone.
std::string printable_text(const char* text, bool eight_bit = false);

} // namespace host
