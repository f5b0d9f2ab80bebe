// The current drive and its current directory, as DOS names them.
#include "host/driveview/drive_table.h"
#include "os/os.h"

#include <cstdio>
#include <cstring>

namespace {

// "X:\DIR" of a drive, or "X:\" for its root; the length the text needs.
int drive_dir_text(int drive, const char* directory, char* out, std::size_t size) {
    return std::snprintf(out, size, "%c:\\%s", 'A' + drive, directory);
}

} // namespace

std::int16_t os_current_dir(char* buffer, std::int16_t size) {
    const host::DriveView& view = host::drive_view();
    if (!view.configured || size <= 0) return -1;
    char text[host::dos_path_size + 4];
    int n = drive_dir_text(view.current, view.directory(view.current), text, sizeof text);
    if (n < 0 || n >= size) return -1;
    std::memcpy(buffer, text, static_cast<std::size_t>(n) + 1);
    return 0;
}
