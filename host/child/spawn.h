// Starting a program as a child and waiting for it, telling a program that
// could not be started from one that ran: the host's one fork, exec and
// error pipe, for the install program and for DOSBox alike.
#pragma once

#include <csignal>
#include <functional>

namespace host {

// While a child runs, the terminal's Ctrl+C and Ctrl+\ are its own, as with
// system(3): they reach it (it shares the terminal's process group) and
// LOFTEX, which ignores them until the child has ended, so that it neither
// dies under a child that goes on running nor leaves the child without its
// terminal.
sigset_t keyboard_signals();

// What a signal does: nothing (SIG_IGN), or handler with the flags given.
struct sigaction ignored_signal();
struct sigaction handled_signal(void (*handler)(int), int flags = 0);
struct sigaction handled_signal(void (*handler)(int, siginfo_t*, void*));

struct SpawnOptions {
    // When not -1, the program is run from this open descriptor instead of
    // by the path in argv[0], which the program then only gets as its name.
    int program_fd = -1;
    bool keep_program_fd = false; // the descriptor stays open in the program
    // The child's environment; null: this process's.
    char* const* envp = nullptr;
    // The child in a process group of its own, which the terminal's keys do
    // not reach, killed when LOFTEX dies, its standard streams on /dev/null.
    bool detached = false;
    // What LOFTEX does with these signals while the child runs: nothing, or
    // a handler, which finds the child's process id in child_pid (when not
    // null). They are blocked from before the fork until the child's id is
    // stored and the handler is in place; a signal LOFTEX was started
    // ignoring stays ignored; the earlier dispositions come back once the
    // child has ended. The child gets LOFTEX's dispositions and mask.
    sigset_t signals = keyboard_signals();
    struct sigaction while_running = ignored_signal();
    volatile sig_atomic_t* child_pid = nullptr;
    // The signals let through while the child runs, and unblocked in the
    // child, even when the caller holds them back before and after.
    bool let_through = false;
    // When set, called again and again while the child runs, in place of a
    // wait that blocks; each call waits a little itself (on what it serves).
    std::function<void()> while_waiting;
};

// Runs argv[0] with the arguments and this process's environment and waits
// for it. True with the wait status; false with the errno of what failed
// when it could not be started (ENOENT: no such program).
bool spawn_and_wait(char* const* argv, const SpawnOptions& options, int& status, int& error);

} // namespace host
