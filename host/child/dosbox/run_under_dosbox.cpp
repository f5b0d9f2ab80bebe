// The system calls behind run_under_dosbox: the work folder with its links,
// the launcher and its job, DOSBox as a child, the result read back and
// everything removed again.
#include "host/child/dosbox/run_under_dosbox.h"
#include "host/child/dosbox/crc32.h"
#include "host/child/dosbox/dosbox_process.h"
#include "host/child/dosbox/dosbox_setup.h"
#include "host/child/dosbox/environment.h"
#include "host/child/dosbox/launch_job.h"
#include "host/child/dosbox/launcher_image.h"
#include "host/child/dosbox/launcher_result.h"
#include "host/child/dosbox/line_run.h"
#include "host/driveview/drive_case_twin.h"
#include "host/driveview/drive_view.h"
#include "host/io/ending_signals.h"
#include "host/io/exit_notes.h"
#include "host/io/write_all.h"
#include "host/machine/handover.h"
#include "os/dos_name.h"
#include "pc/machine.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace host {
namespace {

// False with errno telling why.
bool write_new_file(const std::string& path, const void* bytes, std::size_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool written = write_all(fd, bytes, size);
    int error = errno;
    bool closed = close(fd) == 0;
    if (!written) errno = error;
    return closed && written;
}

bool write_new_file(const std::string& path, const std::string& text) {
    return write_new_file(path, text.data(), text.size());
}

// At most a few bytes more than a record holds. None when it is no longer a
// file that can be read.
std::optional<std::string> read_result(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    char bytes[result_bytes + 8];
    ssize_t n = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? read(fd, bytes, sizeof bytes) : -1;
    close(fd);
    if (n < 0) return std::nullopt;
    return std::string(bytes, static_cast<std::size_t>(n));
}

// Removes the folder at path with everything in it (links are removed,
// never followed), holding one descriptor at a time: a folder's names are
// read whole before any of them is removed. A run that is short of
// descriptors can still clean up after itself.
void remove_tree(const std::string& path) {
    std::vector<std::string> names;
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    } else if (fd >= 0) {
        close(fd);
    }
    for (const std::string& name : names) {
        std::string entry = path + "/" + name;
        if (unlink(entry.c_str()) != 0 && errno == EISDIR) remove_tree(entry);
    }
    rmdir(path.c_str());
}

bool is_folder(const char* path) {
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_program(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The private folder of one run, removed with whatever is in it when the
// run ends. It keeps a descriptor of its own from the start, given up
// only to read the result and remove the folder, so that both can be done
// however many descriptors the run took meanwhile.
struct WorkFolder {
    std::string path;
    int reserve = -1;
    std::vector<std::string> made; // the entries made in it, in order

    WorkFolder() {
        const char* tmpdir = std::getenv("TMPDIR");
        std::string templ = dosbox_work_base(tmpdir, is_folder(tmpdir)) + "/loftex-XXXXXX";
        std::vector<char> text(templ.begin(), templ.end());
        text.push_back('\0');
        if (!mkdtemp(text.data())) return;
        reserve = open(text.data(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (reserve >= 0)
            path = text.data();
        else
            rmdir(text.data());
    }
    ~WorkFolder() { remove(); }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    void give_up_reserve() {
        if (reserve >= 0) close(reserve);
        reserve = -1;
    }
    // What the run made (the result's file among it) goes by name, so that
    // the folder is not read again; only a folder that will not go then (the
    // program left more in it) is walked.
    void remove() {
        give_up_reserve();
        if (path.empty()) return;
        for (auto name = made.rbegin(); name != made.rend(); ++name)
            if (unlink(at(*name).c_str()) != 0 && errno == EISDIR) rmdir(at(*name).c_str());
        if (rmdir(path.c_str()) != 0) remove_tree(path);
        path.clear();
        made.clear();
    }
    std::string at(const std::string& name) const { return path + "/" + name; }
    std::string run_file(const char* name) const {
        return at(std::string(dosbox_run_folder) + "/" + name);
    }
    // The path of an entry about to be made.
    std::string make(const std::string& name) {
        made.push_back(name);
        return at(name);
    }
    std::string make_run_file(const char* name) {
        return make(std::string(dosbox_run_folder) + "/" + name);
    }
};

// While the work folder exists and DOSBox does not run (run_dosbox lets
// them through while it does), the signals that would end LOFTEX wait, so
// that one ends it only once the folder is gone. A genuine fault meanwhile
// is not held back: the kernel ends the process with it at once, and the
// terminal is the user's already.
class EndingSignalsHeld {
  public:
    EndingSignalsHeld() {
        sigset_t held = ending_signals();
        sigprocmask(SIG_BLOCK, &held, &old_);
    }
    ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

  private:
    sigset_t old_;
};

bool fail(const char* program, const std::string& clause, std::string& reason) {
    reason = std::string(program) + " is a DOS program, and " + clause + ".";
    return false;
}

bool refuse(const char* program, const std::string& why, std::string& reason) {
    return fail(program, "DOSBox cannot run it: " + why, reason);
}

// DOSBox finds a DOS name among host names without regard to case, so with
// two host names for one DOS name on the program's path it could take
// either.
bool one_host_name_each(const std::string& dos_program, std::string& reason) {
    std::string twin = drive_case_twin(dos_program);
    if (twin.empty()) return true;
    reason = "its folder holds more than one host name for " + twin +
             ", differing only in case, and DOSBox could take either";
    return false;
}

// The host PATH's folders as real paths, "" for one that names nothing;
// empty elements are skipped.
std::vector<std::string> real_path_folders() {
    std::vector<std::string> folders;
    const char* p = std::getenv("PATH");
    for (TextPiece item; p && next_list_item(p, ":", item);) {
        std::string folder(item.text, item.length);
        char real[PATH_MAX];
        bool absolute = !folder.empty() && folder[0] == '/';
        folders.push_back(absolute && realpath(folder.c_str(), real) ? real : "");
    }
    return folders;
}

std::string program_variables(const DriveView& view) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    return dos_variables(environment, dos_path_value(view, real_path_folders()),
                         job_variables_limit);
}

// The links, the launcher, its job, the result's room and the
// configuration; false with errno telling why one could not be made.
bool prepare(WorkFolder& work, const DriveView& view, int work_drive, const std::string& job,
             const std::string& mark) {
    for (int d = 0; d < dos_drive_count; ++d)
        if (view.is_mapped(d) &&
            symlink(view.folder(d), work.make(dosbox_link_name(d)).c_str()) != 0)
            return false;
    return mkdir(work.make(dosbox_run_folder).c_str(), 0700) == 0 &&
           write_new_file(work.make_run_file("LAUNCH.EXE"), launcher_image, launcher_image_size) &&
           write_new_file(work.make_run_file("JOB.DAT"), job) &&
           write_new_file(work.make_run_file("RESULT.DAT"), dosbox_result_not_reached(mark)) &&
           write_new_file(work.make("DOSBOX.CNF"), dosbox_config(view, work_drive, work.path));
}

// The mark of one run (launcher_result.h): fresh bytes from the kernel, or, should it
// have none to give, from the clock and the process, which still differ
// from run to run.
std::string run_mark() {
    std::string mark(result_mark_bytes, '\0');
    if (getrandom(mark.data(), mark.size(), 0) == static_cast<ssize_t>(mark.size())) return mark;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t mixed = static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15u ^
                          static_cast<std::uint64_t>(now.tv_sec) ^
                          static_cast<std::uint64_t>(getpid()) << 40;
    for (std::size_t i = 0; i < mark.size(); ++i) mark[i] = static_cast<char>(mixed >> (8 * i));
    return mark;
}

bool not_written(const char* program, std::string& reason) {
    return refuse(program, std::string("its work files cannot be written: ") + std::strerror(errno),
                  reason);
}

bool not_started(const char* program, const char* setting, int error, std::string& reason) {
    if (error != ENOENT)
        return fail(program, std::string("DOSBox could not be started: ") + std::strerror(error),
                    reason);
    if (setting && *setting)
        reason = std::string(program) + " is a DOS program; LOFTEX_DOSBOX names " + setting +
                 " to run it, which is not a program.";
    else
        reason = std::string(program) +
                 " is a DOS program; running it needs DOSBox (dosbox), which is not installed "
                 "or not on PATH.";
    return false;
}

// The size and CRC of the file open as fd, read from its start; false when
// it cannot be read whole or passes 4 GiB.
bool check_of(int fd, ProgramCheck& check) {
    static unsigned char buffer[64 * 1024];
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    for (;;) {
        ssize_t n = pread(fd, buffer, sizeof buffer, static_cast<off_t>(size));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        crc = crc32(crc, buffer, static_cast<std::size_t>(n));
        size += static_cast<std::uint64_t>(n);
        if (size > UINT32_MAX) return false;
    }
    check = {static_cast<std::uint32_t>(size), crc};
    return true;
}

// LOFTEX_DOSBOX_WINDOW as it can be followed: a window asked for where none
// can open would draw to nowhere, so the program is shown as on every other
// route, and the user is told.
const char* window_setting() {
    const char* setting = std::getenv("LOFTEX_DOSBOX_WINDOW");
    bool asked = setting && std::strcmp(setting, "1") == 0;
    if (asked && !dosbox_window_can_open(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                         std::getenv("SDL_VIDEODRIVER"))) {
        add_exit_note("LOFTEX_DOSBOX_WINDOW=1 asks for DOSBox's window, and there is no display "
                      "to open it on: the program was shown here instead.");
        return nullptr;
    }
    return setting;
}

} // namespace

bool run_under_dosbox(const char* program, int program_fd, const char* tail, int& code,
                      std::string& reason) {
    const DriveView& view = drive_view();
    std::string dos_program, why;
    if (!dosbox_program_path(view, program, dos_program, why)) return refuse(program, why, reason);
    int work_drive = dosbox_work_drive(view);
    if (work_drive < 0)
        return refuse(program, "no drive letter is left for its work folder", reason);
    if (!one_host_name_each(dos_program, why)) return refuse(program, why, reason);
    const char* setting = std::getenv("LOFTEX_DOSBOX");
    std::string binary = find_dosbox(setting, std::getenv("PATH"), is_program);
    if (binary.empty()) return not_started(program, setting, ENOENT, reason);

    ProgramCheck check{};
    if (!check_of(program_fd, check))
        return refuse(program, "LOFTEX cannot read it whole to check what DOSBox runs", reason);
    EndingSignalsHeld held;
    // On a terminal the program's screen and keys travel on a serial line.
    LineRun line;
    bool mirror = terminal_mirrors();
    if (mirror && !line.open(why))
        return refuse(program, "its screen has no line to the terminal: " + why, reason);

    WorkFolder work;
    if (work.path.empty())
        return refuse(program,
                      std::string("no work folder can be made for it: ") + std::strerror(errno),
                      reason);
    std::string job = dosbox_job(view, dos_program, tail, check, program_variables(view));
    std::string mark = run_mark();
    if (!prepare(work, view, work_drive, job, mark)) return not_written(program, reason);
    // The user's own settings first, so that the start-up that is ours comes
    // after theirs and none of theirs runs.
    std::vector<std::string> configs;
    const std::string& settings = drive_view_dosbox_settings();
    if (!settings.empty()) {
        if (!write_new_file(work.make("USER.CNF"), settings)) return not_written(program, reason);
        configs.push_back(work.at("USER.CNF"));
    }
    if (mirror) {
        if (!write_new_file(work.make("LINE.CNF"), dosbox_serial_config(line.port())) ||
            !write_new_file(work.make_run_file("SCREEN.DAT"), line.begin(mark)))
            return not_written(program, reason);
        configs.push_back(work.at("LINE.CNF"));
    }
    configs.push_back(work.at("DOSBOX.CNF"));
    DosboxRun run = mirror ? run_dosbox(binary, configs, dosbox_line_settings(window_setting()),
                                        [&line] { return line.serve(); })
                           : run_dosbox(binary, configs);
    if (mirror) line.end();
    work.give_up_reserve();
    // Once the launcher has spoken on the line, only the line tells the
    // result: the program could have changed the file on its drive.
    std::optional<std::string> result = line.heard() ? std::optional<std::string>(line.result())
                                                     : read_result(work.run_file("RESULT.DAT"));
    work.remove();
    // Ended from the line, LOFTEX ends at once and says why, whatever it
    // was started ignoring; a signal that came first has its way.
    if (run.signal == SIGINT && line.ending() == LineRun::Ending::by_user) {
        add_exit_note(std::string(program) + " was ended with Ctrl+] .");
        pc::terminate(130);
    }
    if (run.signal == SIGINT && line.ending() == LineRun::Ending::input_ended) {
        add_exit_note(std::string("standard input ended while ") + program + " waited for a key");
        pc::terminate(1);
    }
    if (run.signal) end_with_signal(run.signal);
    if (!run.started) return not_started(program, setting, run.start_error, reason);
    DosboxOutcome outcome = dosbox_outcome(result, mark);
    if (!outcome.ran) return fail(program, outcome.reason, reason);
    if (!outcome.reason.empty())
        add_exit_note(std::string(program) +
                      " ran under DOSBox, and how it ended is unknown: " + outcome.reason + ".");
    code = outcome.result;
    // An ending of its own is told however the program was shown: DOSBox's
    // window is gone with it.
    if (outcome.reason.empty() && (mirror || code >> 8 != 0))
        add_exit_note(dosbox_ending_note(program, code));
    if (mirror && line.heard() && !line.screen_whole())
        add_exit_note("The terminal may not show the program's last screen whole: part of it "
                      "was lost on the line from DOSBox.");
    return true;
}

} // namespace host
