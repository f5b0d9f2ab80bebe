// The drive table from a DOSBox configuration file.
#include "host/driveview/dosbox_conf.h"
#include "host/driveview/drive_view.h"
#include "host/io/read_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

std::string dosbox_settings;

bool is_folder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool drive_view_configure_dosbox(const char* path, const char* home, const char* host_cwd,
                                 std::vector<std::string>& notes, std::string& reason) {
    dosbox_settings.clear();
    std::string text;
    std::string where = std::string("LOFTEX_DOSBOX_CONF: ") + path;
    // One byte past the bound tells a file that is too large.
    if (!read_regular_file(path, dosbox_conf_size_max + 1, text)) {
        reason = where + ": " + (errno == EINVAL ? "not a file" : std::strerror(errno));
        return false;
    }
    if (text.size() > dosbox_conf_size_max) {
        reason = where + ": larger than " + std::to_string(dosbox_conf_size_max / 1024) +
                 " KiB, which no DOSBox configuration needs";
        return false;
    }
    if (std::optional<ConfProblem> refusal = dosbox_conf_refusal(text)) {
        reason = where + ":" + std::to_string(refusal->line) + ": " + refusal->reason;
        return false;
    }
    // A relative folder is taken from the current directory, as DOSBox
    // started there takes it.
    char own_cwd[PATH_MAX];
    const char* cwd = host_cwd ? host_cwd : getcwd(own_cwd, sizeof own_cwd);
    ConfDrives conf = dosbox_conf_drives(text, home ? home : "", [&](const std::string& folder) {
        return is_folder(folder[0] == '/' || !cwd ? folder : std::string(cwd) + "/" + folder);
    });
    DriveEntry entries[dos_drive_count];
    int count = 0;
    for (const ConfMount& mount : conf.mounts)
        entries[count++] = {mount.drive, mount.folder.data(), mount.folder.size()};
    for (const ConfProblem& p : conf.problems)
        notes.push_back(std::string(path) + ":" + std::to_string(p.line) + ": " + p.reason +
                        "; line skipped");
    if (count == 0) {
        reason = where + ": mounts no folder that can be a drive";
        return false;
    }
    if (!drive_view_configure(entries, count, "LOFTEX_DOSBOX_CONF", host_cwd, reason)) return false;
    dosbox_settings = dosbox_conf_settings(text);
    return true;
}

const std::string& drive_view_dosbox_settings() {
    return dosbox_settings;
}

} // namespace host
