// The guidance screen's advice for a shell.
#include "host/terminal/shell_advice.h"

#include <cstdio>
#include <cstring>

namespace host {
namespace {

bool bare(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != 0 && std::strchr("_-./:,+@%", c) != nullptr);
}

bool printable_ascii(unsigned char c) {
    return c >= 0x20 && c < 0x7F;
}

bool hex_digit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Inside '...' nothing is special but the quote itself, which is closed,
// given escaped and opened again.
std::string single_quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Inside $'...': the backslash and the quote escaped, and ! as a byte too,
// so that no shell's history expansion reaches it. A hex digit right after
// \xNN starts a new $'...', as some shells read more than two digits.
std::string ansi_c_quoted(const std::string& word) {
    std::string out = "$'";
    bool after_hex = false;
    for (char ch : word) {
        auto c = static_cast<unsigned char>(ch);
        if (after_hex && hex_digit(c)) out += "'$'";
        after_hex = false;
        if (c == '\\' || c == '\'') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (printable_ascii(c) && c != '!') {
            out += ch;
        } else {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            out += code;
            after_hex = true;
        }
    }
    return out + "'";
}

std::string command_words(const std::vector<std::string>& command, std::size_t count) {
    std::string program = command.empty() || command[0].empty() ? "loftex" : command[0];
    std::string out = shell_word(program);
    for (std::size_t i = 1; i < count && i < command.size(); ++i)
        out += " " + shell_word(command[i]);
    return out;
}

} // namespace

std::string shell_word(const std::string& word) {
    if (word.empty()) return "''";
    bool all_bare = true, all_printable = true;
    for (char c : word) {
        all_bare = all_bare && bare(static_cast<unsigned char>(c));
        all_printable = all_printable && printable_ascii(static_cast<unsigned char>(c));
    }
    if (all_bare) return word;
    return all_printable ? single_quoted(word) : ansi_c_quoted(word);
}

std::vector<std::string> shell_advice(const std::vector<std::string>& command) {
    return {"in a shell, type the command again with the path added in quotes: " +
                command_words(command, command.size()) + " 'drive:\\path'",
            "the Up arrow brings back the last command; for help: " + command_words(command, 1) +
                " '?'"};
}

} // namespace host
