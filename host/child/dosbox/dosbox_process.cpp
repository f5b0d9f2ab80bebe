#include "host/child/dosbox/dosbox_process.h"

#include "host/io/ending_signals.h"
#include "os/dos_name.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace host {
namespace {

volatile sig_atomic_t dosbox_pid = 0;
volatile sig_atomic_t caught = 0;

// DOSBox's group ended at once, and the first reason (a signal, 0 for none)
// kept for end_with_signal.
void end_dosbox(int sig) {
    if (dosbox_pid > 0) {
        kill(-dosbox_pid, SIGKILL);
        kill(dosbox_pid, SIGKILL);
    }
    if (!caught) caught = sig;
}

// Any signal that would end LOFTEX ends DOSBox's group; LOFTEX then cleans
// up and ends with the signal. A fault of LOFTEX's own cannot wait for that:
// it takes its default action.
void kill_dosbox(int sig, siginfo_t* info, void*) {
    if (sent_by_own_write(sig, *info, getpid())) return; // that write fails, and says so
    int saved_errno = errno;
    if (is_fault_signal(sig) && info->si_code > 0) {
        end_dosbox(0);
        signal(sig, SIG_DFL);
    } else {
        end_dosbox(sig);
    }
    errno = saved_errno;
}

// The handlers in place before the wait, put back after it. A signal
// LOFTEX was started ignoring stays ignored.
class DosboxHandlers {
  public:
    DosboxHandlers() : ending_(ending_signals()) {
        struct sigaction action {};
        action.sa_sigaction = kill_dosbox;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        for (int sig = 1; sig < NSIG; ++sig) {
            if (!member(sig) || sigaction(sig, nullptr, &saved_[sig]) != 0 ||
                saved_[sig].sa_handler == SIG_IGN)
                continue;
            replaced_[sig] = sigaction(sig, &action, nullptr) == 0;
        }
    }
    ~DosboxHandlers() {
        for (int sig = 1; sig < NSIG; ++sig)
            if (replaced_[sig]) sigaction(sig, &saved_[sig], nullptr);
    }
    DosboxHandlers(const DosboxHandlers&) = delete;
    DosboxHandlers& operator=(const DosboxHandlers&) = delete;

  private:
    bool member(int sig) const { return sigismember(&ending_, sig) == 1; }
    sigset_t ending_;
    struct sigaction saved_[NSIG] {};
    bool replaced_[NSIG] = {};
};

// In the child, before exec: only async-signal-safe calls.
[[noreturn]] void start_child(const char* binary, char* const* argv, char* const* envp,
                              pid_t parent, const sigset_t& mask, int report) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127); // LOFTEX is gone already
    int null = open("/dev/null", O_RDWR);
    if (null < 0 && errno == EMFILE) { // no descriptor left: standard input's is taken
        close(0);
        null = open("/dev/null", O_RDWR);
    }
    if (null >= 0) {
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        if (null > 2) close(null);
    }
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    execve(binary, argv, envp);
    int error = errno;
    ssize_t ignored = write(report, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

// LOFTEX's environment with the settings in place of their names' values.
std::vector<std::string> environment_with(const std::vector<std::string>& settings) {
    std::vector<std::string> out;
    auto name_of = [](const std::string& v) { return v.substr(0, v.find('=') + 1); };
    for (char** e = environ; *e; ++e) {
        std::string variable = *e;
        bool replaced = false;
        for (const std::string& setting : settings)
            replaced = replaced || name_of(setting) == name_of(variable);
        if (!replaced) out.push_back(variable);
    }
    out.insert(out.end(), settings.begin(), settings.end());
    return out;
}

// Waits for DOSBox, serving meanwhile when there is something to serve; a
// serve that asks for the end kills DOSBox as SIGINT would.
pid_t wait_serving(pid_t pid, int& status, const std::function<bool()>& serve) {
    pid_t ended;
    if (!serve) {
        do ended = waitpid(pid, &status, 0);
        while (ended < 0 && errno == EINTR);
        return ended;
    }
    for (;;) {
        ended = waitpid(pid, &status, WNOHANG);
        if (ended != 0 && !(ended < 0 && errno == EINTR)) return ended;
        if (!serve()) end_dosbox(SIGINT);
    }
}

} // namespace

std::string find_dosbox(const char* setting, const char* path,
                        bool (*is_program)(const std::string& host_path)) {
    std::string name = setting && *setting ? setting : "dosbox";
    if (name.find('/') != std::string::npos) return name;
    // Empty elements, which would mean the current directory, are skipped.
    const char* p = path ? path : "/usr/bin:/bin";
    for (TextPiece item; next_list_item(p, ":", item);) {
        std::string folder(item.text, item.length);
        std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
        if (is_program(candidate)) return candidate;
    }
    return "";
}

DosboxRun run_dosbox(const std::string& binary, const std::vector<std::string>& configs,
                     const std::vector<std::string>& settings, const std::function<bool()>& serve) {
    DosboxRun run{false, 0, 0, 0};
    std::vector<std::string> environment = environment_with(settings);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = binary;
    std::vector<char*> argv{program.data()};
    for (const std::string& config : configs) {
        argv.push_back(const_cast<char*>("-conf"));
        argv.push_back(const_cast<char*>(config.c_str()));
    }
    argv.push_back(nullptr);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        run.start_error = errno;
        return run;
    }
    // DOSBox starts with none of the ending signals blocked, whatever the
    // caller holds back meanwhile.
    sigset_t ending = ending_signals(), old_mask, child_mask;
    sigprocmask(SIG_BLOCK, &ending, &old_mask);
    child_mask = old_mask;
    for (int sig = 1; sig < NSIG; ++sig)
        if (sigismember(&ending, sig) == 1) sigdelset(&child_mask, sig);
    caught = 0;
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) start_child(argv[0], argv.data(), envp.data(), parent, child_mask, report[1]);
    close(report[1]);
    if (pid < 0) {
        run.start_error = errno;
        close(report[0]);
        sigprocmask(SIG_SETMASK, &old_mask, nullptr);
        return run;
    }
    setpgid(pid, pid); // whichever of the two runs first
    dosbox_pid = pid;
    int error = 0;
    ssize_t got;
    pid_t ended;
    {
        DosboxHandlers handlers;
        sigprocmask(SIG_UNBLOCK, &ending, nullptr);
        do got = read(report[0], &error, sizeof error);
        while (got < 0 && errno == EINTR);
        close(report[0]);
        ended = wait_serving(pid, run.status, serve);
        sigprocmask(SIG_BLOCK, &ending, nullptr);
        dosbox_pid = 0;
    }
    run.signal = caught;
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    run.started = got <= 0 && ended == pid;
    run.start_error = got > 0 ? error : ended == pid ? 0 : ECHILD;
    return run;
}

void end_with_signal(int signal) {
    raise(signal);
}

} // namespace host
