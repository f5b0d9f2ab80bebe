// Standard streams that are not there: output closed, input at its end or
// closed. The screen then only reaches the dump, keys read as Esc, and the
// exit status is what the run deserves.
#include <gtest/gtest.h>

#include "support/expected_text.h"
#include "support/hostile.h"

#include <csignal>
#include <cstdio>
#include <string>

using namespace testing_support;
using expected::update_missing;

namespace {

struct Streams {
    const char* name;
    bool close_stdin = false, close_stdout = false;
};

const Streams streams[] = {
    {.name = "input at its end"},
    {.name = "input closed", .close_stdin = true},
    {.name = "output closed", .close_stdout = true},
    {.name = "both closed", .close_stdin = true, .close_stdout = true},
};

Outcome run_with(const FencedInstallation& inst, Invocation run, const Streams& s) {
    run.close_stdin = s.close_stdin;
    run.close_stdout = s.close_stdout;
    return run_loftex(inst.tree, run);
}

} // namespace

TEST(HostileStreams, UpdateRunsWhateverTheStreams) {
    for (const Streams& s : streams) {
        SCOPED_TRACE(s.name);
        FencedInstallation inst;
        Outcome o = run_with(inst, inst.typical(), s);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_TRUE(frame_intact(o));
        EXPECT_TRUE(o.install_program_ran);
        EXPECT_EQ(o.out.empty(), s.close_stdout);
    }
}

TEST(HostileStreams, MissingFileEndsWithItsGuidance) {
    for (const Streams& s : streams) {
        SCOPED_TRACE(s.name);
        FencedInstallation inst;
        std::remove(inst.tree.path("B/DRVL300U.UPK").c_str());
        Outcome o = run_with(inst, inst.typical(), s);
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_TRUE(frame_intact(o));
        EXPECT_EQ(o.row(4), update_missing);
        EXPECT_TRUE(guidance_ends_at_cursor(o));
    }
}

// With no keys to come, every wait for a key reads Esc.
TEST(HostileStreams, KeyWaitsEndWithoutInput) {
    for (const Streams& s : streams) {
        SCOPED_TRACE(s.name);
        FencedInstallation inst;
        Outcome o = run_with(inst, inst.typical({"?"}), s);
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_EQ(o.row(11), "HARD DISK USERS:  (floppy disk users on next page)");
        EXPECT_EQ(o.cursor_row(), 21);

        Invocation debug = inst.typical();
        debug.debug = true;
        o = run_with(inst, debug, s);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.row(10), "Press \"G\" to GO, any other key to exit.");
        EXPECT_FALSE(o.install_program_ran);
        EXPECT_EQ(o.cursor_row(), 11);
    }
}

// The terminal gone while the program waits for the go-ahead: it ends there,
// and the install program does not run.
TEST(HostileStreams, HangUpWhileWaitingForAKey) {
    FencedInstallation inst;
    Invocation run = inst.typical();
    run.debug = true;
    run.input = "g";
    run.while_waiting = [](int pid) { kill(pid, SIGHUP); };
    run.waiting_shows = "Press \"G\" to GO, any other key to exit.";
    Outcome o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 128 + SIGHUP) << o.err;
    EXPECT_FALSE(o.install_program_ran);
}

// Signals the program was started ignoring, sent while it waits for the
// go-ahead (a hang-up as nohup leaves it, the others as a shell's trap '')
// change nothing: the run goes on and the install program runs.
TEST(HostileStreams, SignalsIgnoredAtTheStartStayIgnored) {
    const int signals[] = {SIGHUP, SIGINT, SIGTERM, SIGUSR1, SIGRTMIN};
    FencedInstallation inst;
    Invocation run = inst.typical();
    run.wrapper = {"/bin/sh", "-c",
                   "trap '' HUP INT TERM USR1 " + std::to_string(SIGRTMIN) +
                       "; exec \"$0\" \"$@\""};
    run.debug = true;
    run.input = "g";
    run.while_waiting = [&](int pid) {
        for (int sig : signals) kill(pid, sig);
    };
    run.waiting_shows = "Press \"G\" to GO, any other key to exit.";
    Outcome o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(o.install_program_ran);
}
