// Upper case as DOS takes it for names: a to z only, every other byte as it
// is.
#pragma once

inline char upper_case(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline void upper_case(char* text) {
    for (; *text; ++text) *text = upper_case(*text);
}
