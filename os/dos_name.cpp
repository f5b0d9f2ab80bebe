// DOS names as every layer takes them.
#include "os/dos_name.h"

#include <cstring>

// Compares names without case, tests single name bytes and walks the items of a list in place,
// without copying text.
bool dos_same_name(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (dos_upper(*a) != dos_upper(*b)) return false;
    return *a == *b;
}

bool is_dos_name_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    // strchr also finds the terminator, so NUL has to be ruled out first.
    return c != '\0' && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

bool next_list_item(const char*& p, const char* separators, TextPiece& item) {
    while (*p && std::strchr(separators, *p)) ++p;
    if (!*p) return false;
    item.text = p;
    while (*p && !std::strchr(separators, *p)) ++p;
    item.length = static_cast<std::size_t>(p - item.text);
    return true;
}
