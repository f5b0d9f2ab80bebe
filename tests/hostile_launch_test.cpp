// An install program that misbehaves: gone by the time it is run, not
// executable, a folder, ending with an error or killed by a signal.
#include <gtest/gtest.h>

#include "support/hostile.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace testing_support;

namespace {

const std::vector<std::string> cannot_start = {
    "Cannot run the install program C:\\KAVORN\\BRASKO.EXE:", "the program could not be started."};

std::string program(const FixtureTree& t) {
    return t.path("C/KAVORN/BRASKO.EXE");
}

// The script creates or empties the record file before the body runs, so it leaves its trace even
// when the body kills the shell at once.
void install_program_script(const FixtureTree& t, const std::string& body) {
    std::remove(program(t).c_str());
    t.file("C/KAVORN/BRASKO.EXE", "#!/bin/sh\n: > \"$BRASKO_RECORD\"\n" + body + "\n", 0755);
}

} // namespace

TEST(HostileLaunch, InstallProgramThatCannotRun) {
    struct Case {
        const char* name;
        void (*prepare)(const FixtureTree&);
    };
    // The program's name is still there in all three, so the run gets as far as the launch and
    // fails with cannot_start, from row 4 on. The two modes stop root as well, who also needs at
    // least one execute bit to run a file.
    const Case cases[] = {
        {.name = "not executable",
         .prepare = [](const FixtureTree& t) { chmod(program(t).c_str(), 0644); }},
        {.name = "executable by nobody",
         .prepare = [](const FixtureTree& t) { chmod(program(t).c_str(), 0); }},
        {.name = "a folder",
         .prepare =
             [](const FixtureTree& t) {
                 // The file has to go first: a folder cannot take a name already in use.
                 std::remove(program(t).c_str());
                 t.folder("C/KAVORN/BRASKO.EXE");
             }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FencedInstallation inst;
        c.prepare(inst.tree);
        Outcome o = run_loftex(inst.tree, inst.typical());
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_TRUE(frame_intact(o));
        EXPECT_TRUE(rows_are(o, 4, cannot_start));
        EXPECT_FALSE(o.install_program_ran);
    }
}

// The debug confirmation holds the program between the search and the
// launch; the install program changes while it waits.
TEST(HostileLaunch, InstallProgramThatChangesBeforeTheLaunch) {
    struct Case {
        const char* name;
        void (*change)(const FixtureTree&);
    };
    // The search has already passed when these changes are made, so the text expected is that of a
    // failed launch, not of a missing program. The link must be refused at that point too, though
    // the file it replaced was found inside its drive.
    const Case cases[] = {
        {.name = "deleted",
         .change = [](const FixtureTree& t) { std::remove(program(t).c_str()); }},
        {.name = "made a folder",
         .change =
             [](const FixtureTree& t) {
                 std::remove(program(t).c_str());
                 t.folder("C/KAVORN/BRASKO.EXE");
             }},
        {.name = "linked out of every drive",
         .change =
             [](const FixtureTree& t) {
                 std::remove(program(t).c_str());
                 t.link("C/KAVORN/BRASKO.EXE", t.path("outside/BRASKO.EXE"));
             }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FencedInstallation inst;
        Invocation run = inst.typical();
        run.debug = true;
        // The prompt names a capital G; the small one must do as well.
        run.input = "g";
        // The change is made while the prompt waits. The lambda holds c and inst by reference, and
        // both outlive the call of run_loftex.
        run.while_waiting = [&](int) { c.change(inst.tree); };
        run.waiting_shows = "Press \"G\" to GO, any other key to exit.";
        Outcome o = run_loftex(inst.tree, run);
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_TRUE(frame_intact(o));
        EXPECT_EQ(o.row(10), "Press \"G\" to GO, any other key to exit.");
        // The debug output takes the rows above, so the message starts at row 11, right below the
        // prompt, and not at row 4.
        EXPECT_TRUE(rows_are(o, 11, cannot_start));
        EXPECT_FALSE(o.install_program_ran);
    }
}

// Whatever the install program does, its own result is not the program's.
TEST(HostileLaunch, InstallProgramThatFailsOrIsKilled) {
    // $$ is the shell's own process number, so the kills hit the install program itself. The last
    // body closes all three standard streams before it ends with 7.
    const char* const bodies[] = {
        "exit 1",        "exit 255",     "kill -KILL $$",
        "kill -SEGV $$", "kill -INT $$", "exec 0<&- 1>&- 2>&-; exit 7",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        FencedInstallation inst;
        install_program_script(inst.tree, body);
        Outcome o = run_loftex(inst.tree, inst.typical());
        // Status 0 means the install program was started: its 1, 255 or 7 and its death by a
        // signal all come to the same.
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_TRUE(frame_intact(o));
        EXPECT_TRUE(o.install_program_ran);
        // Nothing is written after the install program: row 4 stays blank and the cursor waits at
        // its start.
        EXPECT_EQ(o.row(4), "");
        EXPECT_EQ(o.cursor_row(), 4);
        EXPECT_EQ(o.cursor_col(), 0);
    }
}
