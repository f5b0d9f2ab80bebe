// DOSBox's side of a run: the work folder's base, the names of its links,
// the drive lent to the launcher and the configuration DOSBox starts with.
#include "host/child/dosbox/dosbox_setup.h"

#include <cstring>

namespace host {
namespace {

constexpr std::size_t longest_work_base = 64;

char letter(int drive) {
    return static_cast<char>('A' + drive);
}

// An empty name fails too, since its first character is then the NUL. The characters let through
// include no quote, blank or line break, which could end the quoted folder name or the line of a
// MOUNT command.
bool plain_folder_name(const char* name) {
    if (name[0] != '/' || std::strlen(name) > longest_work_base) return false;
    for (const char* p = name; *p; ++p) {
        char c = *p;
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '.' || c == '_' || c == '-' || c == '/';
        if (!plain) return false;
    }
    return true;
}

} // namespace

int dosbox_work_drive(const DriveView& view) {
    // The search starts at drive 24, Y:, so with Y: and X: mapped it gives 22, W:.
    for (int d = dosbox_drive - 1; d >= 0; --d)
        if (!view.is_mapped(d)) return d;
    return -1;
}

std::string dosbox_work_base(const char* tmpdir, bool tmpdir_is_folder) {
    if (tmpdir && tmpdir_is_folder && plain_folder_name(tmpdir)) {
        // "/var/tmp//" becomes "/var/tmp", while a base of "/" alone keeps its slash and so is not
        // left empty.
        std::string base = tmpdir;
        while (base.size() > 1 && base.back() == '/') base.pop_back();
        return base;
    }
    return "/tmp";
}

std::string dosbox_link_name(int drive) {
    return std::string(1, letter(drive));
}

std::string dosbox_config(const DriveView& view, int work_drive, const std::string& work_folder) {
    std::string config = "[autoexec]\n";
    for (int d = 0; d < dos_drive_count; ++d) {
        if (!view.is_mapped(d)) continue;
        config += std::string("MOUNT ") + letter(d) + " \"" + work_folder + "/" +
                  dosbox_link_name(d) + "\"\n";
    }
    // The work drive must be a letter the loop above did not mount, as dosbox_work_drive gives it.
    config += std::string("MOUNT ") + letter(work_drive) + " \"" + work_folder + "/" +
              dosbox_run_folder + "\"\n";
    // LAUNCH.EXE is named without a path, so the work drive has to be made current first; EXIT is
    // reached once the launcher returns.
    config += std::string(1, letter(work_drive)) + ":\nLH LAUNCH.EXE\nEXIT\n";
    return config;
}

std::string dosbox_serial_config(const std::string& port) {
    return "[serial]\nserial1=directserial realport:" + port + "\n";
}

std::vector<std::string> dosbox_line_settings(const char* window_setting) {
    // Exactly "1" leaves the driver alone; null, an empty value or "yes" gives the dummy one.
    if (window_setting && std::strcmp(window_setting, "1") == 0) return {};
    return {"SDL_VIDEODRIVER=dummy"};
}

bool dosbox_window_can_open(const char* display, const char* wayland, const char* sdl_driver) {
    auto named = [](const char* value) { return value && *value; };
    if (named(display) || named(wayland)) return true;
    return named(sdl_driver) && std::strcmp(sdl_driver, "x11") != 0 &&
           std::strcmp(sdl_driver, "wayland") != 0;
}

} // namespace host
