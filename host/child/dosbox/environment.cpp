// The environment a DOS program gets under DOSBox.
#include "host/child/dosbox/environment.h"

#include "host/child/dosbox/launch_job.h"

#include <cstring>

namespace host {
namespace {

bool printable(const std::string& text) {
    // Bytes from 80h up fail whether char is signed, where they are negative, or unsigned; an
    // empty text passes.
    for (char c : text)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

} // namespace

std::string dos_path_value(const DriveView& view, const std::vector<std::string>& real_folders) {
    std::string value;
    for (const std::string& folder : real_folders) {
        const char* rest;
        int drive = folder.empty() ? -1 : drive_holding(view, folder.c_str(), &rest);
        char directory[dos_path_size];
        // Three bytes are held back for the drive prefix, so that "C:\" and the directory together
        // fit dos_path_size. The drive is tested first, so rest is read only when a drive was
        // found.
        if (drive < 0 || !dos_form_of(rest, directory, sizeof directory - 3) ||
            !dosbox_shows_names(directory))
            continue;
        if (!value.empty()) value += ';';
        value += std::string(1, static_cast<char>('A' + drive)) + ":\\" + directory;
    }
    return value;
}

std::string dos_variables(const std::vector<std::string>& environment, const std::string& dos_path,
                          std::size_t limit) {
    std::string block;
    for (const std::string& variable : environment) {
        std::size_t eq = variable.find('=');
        if (eq == 0 || eq == std::string::npos) continue;
        std::string name = variable.substr(0, eq);
        std::string value = variable.substr(eq + 1);
        if (name == "COMSPEC") continue;
        if (name == "PATH") {
            if (dos_path.empty()) continue;
            value = dos_path;
        }
        if (!printable(name) || !printable(value)) continue;
        std::string entry = name + "=" + value;
        // The 1 is the entry's NUL. A variable that does not fit is skipped and the loop goes on:
        // with limit 10, "A=12" takes 5 bytes, "LONG=123" would make 14 and is dropped, and "B=3"
        // still fits at 9.
        if (block.size() + entry.size() + 1 > limit) continue;
        block += entry;
        block += '\0';
    }
    return block;
}

} // namespace host
