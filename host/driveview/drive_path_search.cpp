// The search for a program in the current directory and along the host's
// PATH, each PATH folder seen through the drive table.
#include "host/driveview/drive_resolve.h"
#include "host/driveview/drive_table.h"
#include "os/dos_name.h"
#include "os/os.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A try: drive, colon, directory, a backslash, then the name, upper case.
// False when it would not fit a DOS path.
bool make_try(int drive, const char* directory, const char* name, char* out) {
    int n = std::snprintf(out, host::dos_path_size, "%c:\\%s%s%s", 'A' + drive, directory,
                          directory[0] ? "\\" : "", name);
    if (n < 0 || static_cast<std::size_t>(n) >= host::dos_path_size) return false;
    dos_upper_text(out);
    return true;
}

bool try_exists(const char* text) {
    host::DriveResolved found;
    return host::drive_resolve(text, found);
}

// The try for one PATH element: the host folder seen through the drive
// table. False when it is on no drive or has no DOS form.
bool path_element_try(const char* element, std::size_t length, const char* name, char* out) {
    char text[host::host_path_size];
    char real[PATH_MAX];
    if (length >= sizeof text) return false;
    std::memcpy(text, element, length);
    text[length] = '\0';
    if (!realpath(text, real)) return false;
    const char* rest = nullptr;
    int drive = host::drive_holding(host::drive_view(), real, &rest);
    char directory[host::dos_path_size];
    return drive >= 0 && host::dos_form_of(rest, directory, sizeof directory) &&
           make_try(drive, directory, name, out);
}

} // namespace

const char* os_search_path(const char* name) {
    static char result[host::dos_path_size];
    const host::DriveView& view = host::drive_view();
    if (!view.configured || !name || !is_plain_dos_name(name, host::dos_path_max)) return nullptr;
    char text[host::dos_path_size];
    if (make_try(view.current, view.directory(view.current), name, text) && try_exists(text)) {
        std::strcpy(result, text);
        return result;
    }
    const char* path = std::getenv("PATH");
    TextPiece element;
    for (const char* p = path ? path : ""; next_list_item(p, ":", element);) {
        if (path_element_try(element.text, element.length, name, text) && try_exists(text)) {
            std::strcpy(result, text);
            return result;
        }
    }
    return nullptr;
}
