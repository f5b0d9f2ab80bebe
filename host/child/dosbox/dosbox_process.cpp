// Finding DOSBox and running it so that it dies with LOFTEX.
#include "host/child/dosbox/dosbox_process.h"

#include "host/child/spawn.h"
#include "host/io/ending_signals.h"
#include "os/dos_name.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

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
        ending_under_way() = 1;
        end_dosbox(sig);
    }
    errno = saved_errno;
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
    SpawnOptions options;
    options.detached = true;
    options.let_through = true;
    options.signals = ending_signals();
    options.while_running = handled_signal(kill_dosbox);
    options.child_pid = &dosbox_pid;
    caught = 0;
    options.envp = envp.data();
    // A serve that asks for the end ends DOSBox as SIGINT would.
    if (serve)
        options.while_waiting = [&serve] {
            if (!serve()) end_dosbox(SIGINT);
        };
    DosboxRun run{false, 0, 0, 0};
    run.started = spawn_and_wait(argv.data(), options, run.status, run.start_error);
    run.signal = caught;
    return run;
}

void end_with_signal(int signal) {
    raise(signal);
}

} // namespace host
