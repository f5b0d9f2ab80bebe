// The system calls behind run_under_dosbox: a work folder of its own for the
// configuration, the batch file and the exit code, and DOSBox as a child.
#include "host/child/dosbox.h"
#include "host/child/spawn.h"
#include "host/dosview/dos_drives.h"
#include "host/io/write_all.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace host {
namespace {

bool write_text(const std::string& path, const std::string& text) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool written = write_all(fd, text.data(), text.size());
    // close comes first in the condition, so the descriptor is given up even after a failed write.
    return close(fd) == 0 && written;
}

// A file that cannot be opened reads as empty text, the same as an empty one.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary folder and what is put in it, removed at the end.
struct WorkFolder {
    std::string path;
    // Set only once mkdtemp succeeds, so the destructor never removes a folder this object did not
    // make.
    bool made = false;

    WorkFolder() {
        const char* base = std::getenv("TMPDIR");
        // TMPDIR unset or empty both fall back to /tmp.
        std::string templ = std::string(base && *base ? base : "/tmp") + "/loftex-dosbox-XXXXXX";
        // mkdtemp writes the final name over the X's, so it needs a writable buffer with its own
        // terminator.
        std::vector<char> text(templ.begin(), templ.end());
        text.push_back('\0');
        if (mkdtemp(text.data())) {
            path = text.data();
            made = true;
        }
    }
    ~WorkFolder() {
        if (!made) return;
        // rmdir takes only an empty folder, so the files go first. After an early return some were
        // never written, and their unlink simply fails.
        for (const char* name : {"DOSBOX.CNF", "RUN.BAT", "RC.TXT"}) unlink(at(name).c_str());
        rmdir(path.c_str());
    }
    std::string at(const char* name) const { return path + "/" + name; }
};

bool refuse(const char* program, const std::string& why, std::string& reason) {
    reason = std::string(program) + " is a DOS program, and DOSBox cannot run it: " + why + ".";
    return false;
}

} // namespace

// Works through drive letter, folder, script and files before starting DOSBox, and each failure
// returns false with a whole sentence in reason. code is set only after DOSBox has been started
// and waited for.
bool run_under_dosbox(const char* program, const char* tail, int& code, std::string& reason) {
    const DosView& view = dos_view();
    int work_drive = dosbox_work_drive(view);
    if (work_drive < 0)
        return refuse(program, "no drive letter is left for its work folder", reason);
    // Lives until the function returns, so every return below removes the folder, and RC.TXT has
    // to be read before then.
    WorkFolder work;
    if (!work.made) return refuse(program, "no work folder can be made for it", reason);
    DosboxScript script;
    // reason goes in as both the clause and the output: refuse builds the whole sentence before
    // assigning it, so the clause is still intact when read.
    if (!dosbox_script(view, work_drive, work.path.c_str(), program, tail, script, reason))
        return refuse(program, reason, reason);
    std::string config = work.at("DOSBOX.CNF");
    if (!write_text(config, script.config) || !write_text(work.at("RUN.BAT"), script.batch))
        return refuse(program, "its work files cannot be written", reason);

    // config must outlive the call, as argv points into its buffer.
    char* argv[] = {const_cast<char*>("dosbox"), const_cast<char*>("-conf"), config.data(),
                    nullptr};
    SpawnOptions options;
    options.search_path = true;
    options.quiet = true; // DOSBox reports its start-up on the terminal
    int status = 0;
    if (!spawn_and_wait(argv, options, status, reason)) {
        // reason holds either the spawn_not_found marker, replaced here by advice on installing,
        // or an error text that is worked into the sentence.
        if (reason == spawn_not_found)
            reason = std::string(program) +
                     " is a DOS program; running it needs DOSBox (dosbox), which is not "
                     "installed or not on PATH.";
        else
            reason = std::string(program) + " is a DOS program, and DOSBox could not be " +
                     "started: " + reason + ".";
        return false;
    }
    // The program's exit code comes from RC.TXT, not from status, which belongs to the DOSBox
    // process. A negative value means no code was found.
    code = dosbox_exit_code(read_text(work.at("RC.TXT")));
    if (code >= 0) return true;
    reason = std::string(program) + " did not run under DOSBox.";
    return false;
}

} // namespace host
