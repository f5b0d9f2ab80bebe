// One run of the program from the shell in a real terminal.
#include "support/terminal_run.h"

#include <unistd.h>

namespace testing_support {
namespace {

std::string environment(const Invocation& run) {
    std::string words;
    for (const auto& [name, value] : run.env) words += name + "=" + shell_quote(value) + " ";
    return words;
}

// The terminal's file status flags (O_NONBLOCK and the like) as the shell's
// standard input has them, which the program and its children share.
std::string flags_line(const std::string& to) {
    return "grep '^flags' /proc/$$/fdinfo/0 >> " + to + "\n";
}

} // namespace

TerminalRun::TerminalRun(const Tmux& tmux, const Installation& inst, const Invocation& run,
                         const std::string& redirect)
    : tmux_(tmux), inst_(inst) {
    // The shell running the script outlives a Ctrl+C or Ctrl+\\ typed at the
    // program, as an interactive one does, and notes its status; the program
    // still gets the signals' default actions, as traps are not inherited.
    std::string command = "trap : INT QUIT\n"
                          "cd " +
                          shell_quote(run.cwd) + " || exit\n" + "stty -a > " + file("before") +
                          "\n" + flags_line(file("before")) + "ulimit -c 0\n" + environment(run) +
                          (run.drives.empty() ? "" : "LOFTEX_DRIVES=" + shell_quote(run.drives)) +
                          " BRASKO_RECORD=" + file("received") + " sh -c 'echo $$ > " +
                          file("pid") + "; exec \"$0\" \"$@\"'";
    for (const std::string& w : run.wrapper) command += " " + shell_quote(w);
    command += " " + shell_quote(LOFTEX_BINARY);
    for (const std::string& a : run.args) command += " " + shell_quote(a);
    if (!redirect.empty()) command += " " + redirect;
    command += "\nstatus=$?\nstty -a > " + file("after") + "\n" + flags_line(file("after")) +
               "echo $status > " + file("status.new") + " && mv " + file("status.new") + " " +
               file("status") + "\n";
    inst_.tree.file(".run.sh", command);
    tmux_.type("sh " + inst_.tree.path(".run.sh"));
}

int TerminalRun::status() const {
    if (!tmux_.wait_until([&] { return access(file("status").c_str(), F_OK) == 0; })) return -1;
    return std::stoi(read_file(file("status")));
}

pid_t TerminalRun::pid() const {
    tmux_.wait_until([&] { return !read_file(file("pid")).empty(); });
    return static_cast<pid_t>(std::stol(read_file(file("pid"))));
}

bool TerminalRun::settings_kept() const {
    std::string before = read_file(file("before"));
    return !before.empty() && before == read_file(file("after"));
}

std::string TerminalRun::settings_diff() const {
    return "before:\n" + read_file(file("before")) + "after:\n" + read_file(file("after"));
}

std::string TerminalRun::received() const {
    return read_file(file("received"));
}

std::string TerminalRun::file(const std::string& name) const {
    return inst_.tree.path("." + name);
}

} // namespace testing_support
