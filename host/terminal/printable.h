// Text from outside (folder names, the environment) on its way to the
// user's terminal, made harmless: the terminal must show it, not act on it.
#pragma once

#include <string>

namespace host {

// The text with every control character shown as \xNN instead: the C0
// controls, DEL and the C1 controls in their UTF-8 form. Other bytes,
// UTF-8 text included, stay as they are.
std::string printable_text(const char* text);

} // namespace host
