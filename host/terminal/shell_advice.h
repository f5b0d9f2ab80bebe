// The guidance screen's advice for a shell: its DOS words ("Type LOFTEX ?",
// "press F3", C:\KAVORN unquoted) fail there, so the same advice follows the
// screen as command lines a shell takes as they stand.
#pragma once

#include <string>
#include <vector>

namespace host {

// The word as a shell reads it back byte for byte: bare when it holds only
// characters no shell treats specially, in single quotes when it is
// printable ASCII (any POSIX shell), and otherwise in $'...' with every byte
// outside printable ASCII as \xNN (bash, zsh, ksh; the POSIX sh of 2024, but
// not dash). The result is printable ASCII and one line, whatever the word
// holds, so the terminal shows it as it is.
std::string shell_word(const std::string& word);

// The guidance screen's advice as lines of text, for the command as it was
// typed: the program as invoked, then its arguments.
std::vector<std::string> shell_advice(const std::vector<std::string>& command);

// Keeps the command line as typed, before the DOS program upper-cases it,
// for the advice os_after_guidance adds to the exit notes.
void keep_command_line(int argc, const char* const* argv);

} // namespace host
