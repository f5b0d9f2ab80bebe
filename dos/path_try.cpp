// The places a program search along PATH tries, as pure text steps, so that the host tests can
// check them without DOS.
#include "dos/path_try.h"

#include "os/dos_name.h"

namespace {

// Appends to out, never past its 79 characters.
struct Builder {
    char* out;
    std::size_t used = 0;
    bool overflow = false;

    void put(char c) {
        if (used + 1 < dos::try_size)
            out[used++] = dos_upper(c);
        else
            overflow = true;
    }
    void put(const char* text, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) put(text[i]);
    }
    void put(const char* text) {
        for (; *text; ++text) put(*text);
    }
};

} // namespace

namespace dos {

bool path_try(const char* element, std::size_t length, int current_drive, DirectoryOf directory_of,
              const char* name, char out[try_size]) {
    int drive = current_drive;
    if (length >= 2 && dos_drive_of(element[0]) >= 0 && element[1] == ':') {
        drive = dos_drive_of(element[0]);
        element += 2;
        length -= 2;
    }
    Builder b{out};
    b.put(static_cast<char>('A' + drive));
    b.put(':');
    // An element such as "BIN", "C:" or "" starts from the drive's current directory: "BIN" with
    // directory "KAVORN" on C: begins C:\KAVORN\BIN.
    if (length == 0 || !is_dos_separator(element[0])) {
        char directory[64];
        if (!directory_of(drive, directory)) return false;
        b.put('\\');
        if (directory[0]) {
            b.put(directory);
            if (length > 0) b.put('\\');
        }
    }
    b.put(element, length);
    // The root directory with an empty element already ends in a backslash, so none is doubled.
    if (!is_dos_separator(out[b.used - 1])) b.put('\\');
    b.put(name);
    if (b.overflow) return false;
    out[b.used] = '\0';
    return true;
}

} // namespace dos
