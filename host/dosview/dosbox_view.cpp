// The drive table from a DOSBox configuration file.
#include "host/dosview/dos_view.h"
#include "host/dosview/dosbox_conf.h"
#include "host/io/read_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace host {

namespace {

// Cleared at the start of each dos_view_configure_dosbox call and filled only when it succeeds, so
// a failed call leaves it empty.
std::string dosbox_settings;

bool is_folder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool dos_view_configure_dosbox(const char* path, const char* home, const char* host_cwd,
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
    ConfDrives conf = dosbox_conf_drives(text, home ? home : "");
    std::vector<ConfProblem> problems = conf.problems;
    DriveEntry entries[dos_drive_count];
    int count = 0;
    for (const ConfMount& mount : conf.mounts) {
        // The absolute form serves only the check: the entry keeps the folder as written, and
        // dos_view_configure takes a relative one from host_cwd itself. The folder is not empty
        // here, as dosbox_conf_drives refuses a mount without one.
        std::string folder =
            mount.folder[0] == '/' ? mount.folder : std::string(host_cwd) + "/" + mount.folder;
        // The entry points into the string held by conf.mounts, so conf must stay alive and
        // unchanged until dos_view_configure has read the entries.
        if (is_folder(folder))
            entries[count++] = {mount.drive, mount.folder.data(), mount.folder.size()};
        else
            problems.push_back({mount.line, std::string("mount ") +
                                                static_cast<char>('A' + mount.drive) + ": " +
                                                mount.folder + ": no such folder"});
    }
    // Missing folders were added after the parse problems and in letter order; sorting by line
    // puts the notes in file order.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const ConfProblem& a, const ConfProblem& b) { return a.line < b.line; });
    for (const ConfProblem& p : problems)
        notes.push_back(std::string(path) + ":" + std::to_string(p.line) + ": " + p.reason +
                        "; line skipped");
    // The notes are already handed over at this point, so a caller that gets false can still show
    // why lines were skipped.
    if (count == 0) {
        reason = where + ": mounts no folder that can be a drive";
        return false;
    }
    if (!dos_view_configure(entries, count, "LOFTEX_DOSBOX_CONF", host_cwd, reason)) return false;
    // Set last, so that no settings are offered for a view that was not made.
    dosbox_settings = dosbox_conf_settings(text);
    return true;
}

const std::string& dos_view_dosbox_settings() {
    return dosbox_settings;
}

} // namespace host
