// DOS file names as the drive view of the host sees them.
#include "host/driveview/dos_names.h"

#include "host/driveview/dos_name_key.h"

#include <cstring>

namespace host {

namespace {

// One field of a template: width cells from text up to the dot or the end.
// Returns the characters consumed, or -1 when the field is too wide.
int template_field(const char* text, char* out, int width) {
    int used = 0, n = 0;
    bool star = false;
    for (; text[n] && text[n] != '.'; ++n) {
        if (star) continue;
        if (text[n] == '*') {
            star = true;
            while (used < width) out[used++] = '?';
            continue;
        }
        if (used == width) return -1;
        out[used++] = dos_upper(text[n]);
    }
    while (used < width) out[used++] = ' ';
    return n;
}

} // namespace

bool is_valid_83(const char* name) {
    DosNameKey key;
    return dos_name_key(name, key);
}

bool make_find_template(const char* pattern, char out[11]) {
    int n = template_field(pattern, out, 8);
    if (n < 0) return false;
    if (pattern[n] == '\0') {
        std::memset(out + 8, ' ', 3);
        return true;
    }
    const char* ext = pattern + n + 1;
    int m = template_field(ext, out + 8, 3);
    return m >= 0 && ext[m] == '\0';
}

bool matches_find_template(const char templ[11], const char* name) {
    char padded[11];
    std::memset(padded, ' ', sizeof padded);
    const char* dot = std::strchr(name, '.');
    std::size_t base = dot ? static_cast<std::size_t>(dot - name) : std::strlen(name);
    if (base > 8) return false;
    std::memcpy(padded, name, base);
    if (dot) {
        std::size_t ext = std::strlen(dot + 1);
        if (ext > 3) return false;
        std::memcpy(padded + 8, dot + 1, ext);
    }
    for (int i = 0; i < 11; ++i)
        if (templ[i] != '?' && templ[i] != dos_upper(padded[i])) return false;
    return true;
}

bool dos_upper_copy(const char* name, char* out, std::size_t size) {
    std::size_t n = std::strlen(name);
    if (n >= size) return false;
    for (std::size_t i = 0; i <= n; ++i) out[i] = dos_upper(name[i]);
    return true;
}

} // namespace host
