// A real terminal for tests.
#include "support/tmux.h"

#include "support/needs.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testing_support {
namespace {

// Runs a program with arguments and no shell; its standard output.
std::string capture(const std::vector<std::string>& argv, int* status = nullptr) {
    // The child writes to out[1] and the parent reads from out[0]. If no pipe can be made, the
    // result is empty and *status stays as the caller set it.
    int out[2];
    if (pipe(out) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        int null = ::open("/dev/null", 0);
        dup2(null, 0);
        dup2(null, 2);
        close(out[0]);
        close(out[1]);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit leaves the buffers and exit handlers inherited
        // from the test process alone, and 127 tells the caller that the program did not start.
        _exit(127);
    }
    // The parent must drop its own copy of the write end, or the read loop below would never see
    // end of file.
    close(out[1]);
    std::string text;
    char buffer[4096];
    // The output is drained before waitpid: a child that fills the pipe blocks until someone
    // reads, and would never exit if the parent were already waiting for it.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int st = 0;
    waitpid(child, &st, 0);
    if (status) *status = st;
    return text;
}

std::string without_trailing_blanks(std::string line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\n')) line.pop_back();
    return line;
}

} // namespace

bool Tmux::available() {
    test_needs(Need::tmux);
    // As a wait status, -1 does not count as a normal exit, so a capture that never got as far as
    // starting tmux reads as not available.
    int status = -1;
    capture({"tmux", "-V"}, &status);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// socket_ is built from scratch_, so scratch_ must stay declared before it in the class.
Tmux::Tmux(int cols, int rows) : socket_(scratch_.at("tmux")) {
    test_needs(Need::tmux);
    // A shell with a short prompt and no start-up files, so the screen holds
    // only what the test and the program put there; in a UTF-8 locale, as
    // the terminal is.
    std::vector<std::string> shell{
        "env",    "-u", "LOFTEX_DRIVES", "-u",           "LOFTEX_DUMP", "-u",   "DEBUG", "-u",
        "LC_ALL", "-u", "LC_CTYPE",      "LANG=C.UTF-8", "PS1=$ ",      "ENV=", "sh"};
    // The empty configuration file keeps the user's own tmux settings out, and -d starts the
    // session without a terminal to attach to.
    std::vector<std::string> args{"-f", "/dev/null",          "new-session", "-d",
                                  "-x", std::to_string(cols), "-y",          std::to_string(rows)};
    args.insert(args.end(), shell.begin(), shell.end());
    run(args);
    // Keys reach the program at once; an Esc is not held back for a sequence.
    run({"set-option", "-s", "escape-time", "0"});
    run({"set-option", "-g", "bell-action", "any"});
    // The prompt "$ " is two cells wide, so a cursor in column 2 shows that the shell has printed
    // it and is ready for keys.
    wait_until([&] { return cursor_col() == 2; });
}

Tmux::~Tmux() {
    // The members are destroyed after this body, so the socket's folder still exists while the
    // server is told to stop.
    run({"kill-server"});
    // The server may not have gone yet; the socket goes with the folder.
    ::unlink(socket_.c_str());
}

std::string Tmux::run(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"tmux", "-S", socket_};
    argv.insert(argv.end(), args.begin(), args.end());
    return capture(argv);
}

std::string Tmux::query(const std::vector<std::string>& args) const {
    return without_trailing_blanks(run(args));
}

void Tmux::type(const std::string& text, bool enter) const {
    // With -l the text is sent as characters; without it, a word such as "Enter" would be taken as
    // the key of that name.
    run({"send-keys", "-l", text});
    if (enter) press("Enter");
}

void Tmux::press(const std::string& key) const {
    run({"send-keys", key});
}

void Tmux::paste(const std::string& text, bool bracketed) const {
    run({"set-buffer", "-b", "paste", text});
    // -r keeps line feeds as they are instead of turning them into carriage returns, and -d
    // deletes the buffer once pasted.
    std::vector<std::string> args{"paste-buffer", "-d", "-r", "-b", "paste"};
    if (bracketed) args.push_back("-p");
    run(args);
}

void Tmux::resize(int cols, int rows) const {
    run({"resize-window", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

std::vector<std::string> Tmux::screen(bool with_attributes) const {
    std::vector<std::string> args{"capture-pane", "-p"};
    if (with_attributes) args.push_back("-e");
    std::stringstream text(run(args));
    std::vector<std::string> rows;
    for (std::string line; std::getline(text, line);) rows.push_back(without_trailing_blanks(line));
    return rows;
}

int Tmux::cursor_row() const {
    // tmux counts from 0. An empty answer also becomes 0 here.
    return std::atoi(query({"display-message", "-p", "#{cursor_y}"}).c_str());
}

int Tmux::cursor_col() const {
    return std::atoi(query({"display-message", "-p", "#{cursor_x}"}).c_str());
}

bool Tmux::rang_bell() const {
    return query({"display-message", "-p", "#{window_bell_flag}"}) == "1";
}

bool Tmux::wait_for_row(int row, const std::string& text) const {
    return wait_until([&] {
        std::vector<std::string> rows = screen();
        // The whole row must match with its trailing blanks already cut, so a text ending in a
        // blank never matches.
        return row < static_cast<int>(rows.size()) && rows[row] == text;
    });
}

void Tmux::pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

std::string shell_quote(const std::string& word) {
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace testing_support
