// DOS names as every layer takes them: upper case as DOS makes it, the
// characters a name may hold, drive letters, and the walks over a path's
// names and over the items of a list. The program, the host's drive view and
// the DOS build share these, so that a name means the same to all of them.
#pragma once

#include <cstddef>
#include <cstring>

// A letter as DOS takes it in names: a to z upper-cased, every other byte as
// it is (DOS leaves bytes above 127 to the code page).
constexpr char dos_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Upper-cases text in place, up to its terminator.
inline void dos_upper_text(char* text) {
    for (; *text; ++text) *text = dos_upper(*text);
}

// The drive a letter of either case names, 0 for A:, or -1 for a byte that
// is no letter.
constexpr int dos_drive_of(char letter) {
    char up = dos_upper(letter);
    return up >= 'A' && up <= 'Z' ? up - 'A' : -1;
}

// The separators of a DOS path: DOS takes '/' as well as '\'.
constexpr bool is_dos_separator(char c) {
    return c == '\\' || c == '/';
}

// Two names equal when letters are compared without case.
bool dos_same_name(const char* a, const char* b);

// A byte that may stand in a DOS name: letters, digits and
// ! # $ % & ' ( ) - @ ^ _ ` { } ~. Blanks, control bytes, bytes of 128 and
// above and the separators and wildcards are not.
bool is_dos_name_char(char c);

// A name alone, of one to longest bytes: no drive, no directory and no
// wildcard, as a program search takes it.
inline bool is_plain_dos_name(const char* name, std::size_t longest) {
    return name[0] != '\0' && std::strpbrk(name, "\\/:*?") == nullptr &&
           std::strlen(name) <= longest;
}

// A piece of a longer text: not terminated.
struct TextPiece {
    const char* text;
    std::size_t length;
};

// The next item at or after p of a list whose items any byte of separators
// ends; empty items are skipped. False when none is left; otherwise item is
// set and p moved past it.
bool next_list_item(const char*& p, const char* separators, TextPiece& item);

// The next name of a DOS path at or after p: the text between separators, a
// run of them counting as one. A drive before the path is not stepped over.
inline bool next_path_name(const char*& p, TextPiece& name) {
    return next_list_item(p, "\\/", name);
}
