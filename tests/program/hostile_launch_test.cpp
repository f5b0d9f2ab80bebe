// An install program that misbehaves: gone by the time it is run, not
// executable, a folder, ending with an error or killed by a signal.
#include <gtest/gtest.h>

#include "support/hostile.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace testing_support;

namespace {

const std::vector<std::string> cannot_start = {
    "Cannot run the install program C:\\KAVORN\\BRASKO.EXE:", "the program could not be started."};

std::string program(const FixtureTree& t) {
    return t.path("C/KAVORN/BRASKO.EXE");
}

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
    const Case cases[] = {
        {.name = "not executable",
         .prepare = [](const FixtureTree& t) { chmod(program(t).c_str(), 0644); }},
        {.name = "executable by nobody",
         .prepare = [](const FixtureTree& t) { chmod(program(t).c_str(), 0); }},
        {.name = "a folder",
         .prepare =
             [](const FixtureTree& t) {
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
        run.input = "g";
        run.while_waiting = [&](int) { c.change(inst.tree); };
        run.waiting_shows = "Press \"G\" to GO, any other key to exit.";
        Outcome o = run_loftex(inst.tree, run);
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_TRUE(frame_intact(o));
        EXPECT_EQ(o.row(10), "Press \"G\" to GO, any other key to exit.");
        EXPECT_TRUE(rows_are(o, 11, cannot_start));
        EXPECT_FALSE(o.install_program_ran);
    }
}

// Whatever the install program does, its own result is not the program's.
TEST(HostileLaunch, InstallProgramThatFailsOrIsKilled) {
    const char* const bodies[] = {
        "exit 1",        "exit 255",     "kill -KILL $$",
        "kill -SEGV $$", "kill -INT $$", "exec 0<&- 1>&- 2>&-; exit 7",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        FencedInstallation inst;
        install_program_script(inst.tree, body);
        Outcome o = run_loftex(inst.tree, inst.typical());
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_TRUE(frame_intact(o));
        EXPECT_TRUE(o.install_program_ran);
        EXPECT_EQ(o.row(4), "");
        EXPECT_EQ(o.cursor_row(), 4);
        EXPECT_EQ(o.cursor_col(), 0);
    }
}

// Between the search and the launch the install program is swapped, in a
// tight loop while the program runs again and again, for a link out of
// every drive or for a FIFO, and back for the real one. The program outside
// must never run and no run may hang on the FIFO.
TEST(HostileLaunch, InstallProgramSwappedDuringTheLaunch) {
    struct Case {
        const char* name;
        bool link_out = false, fifo = false, without_openat2 = false;
    };
    const Case cases[] = {
        {.name = "a link out", .link_out = true},
        {.name = "a FIFO", .fifo = true},
        {.name = "both", .link_out = true, .fifo = true},
        {.name = "both, without openat2", .link_out = true, .fifo = true, .without_openat2 = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FencedInstallation inst;
        const FixtureTree& t = inst.tree;
        const std::string outside_ran = t.path("outside-ran");
        t.file("outside/BRASKO.EXE", "#!/bin/sh\n: > '" + outside_ran + "'\n", 0755);
        t.recording_install_program("C/KAVORN/.real");
        const std::string place = program(t), staged = t.path("C/KAVORN/.staged");
        const std::string real = t.path("C/KAVORN/.real"), out = t.path("outside/BRASKO.EXE");

        std::atomic<bool> stop{false};
        std::atomic<long> swaps{0};
        std::thread swapper([&] {
            while (!stop) {
                unlink(staged.c_str());
                if (c.link_out && symlink(out.c_str(), staged.c_str()) == 0)
                    rename(staged.c_str(), place.c_str());
                if (c.fifo && mkfifo(staged.c_str(), 0755) == 0)
                    rename(staged.c_str(), place.c_str());
                if (link(real.c_str(), staged.c_str()) == 0) rename(staged.c_str(), place.c_str());
                ++swaps;
            }
        });
        Invocation run = inst.typical();
        run.deadline_seconds = 5;
        run.without_openat2 = c.without_openat2;
        int runs = 0, installed = 0, refused = 0, not_found = 0, hung = 0;
        // A loaded machine can starve the swapper where the real program
        // stands: then the loop goes on, for a while, until one launch is tried.
        auto start = std::chrono::steady_clock::now();
        auto until = start + std::chrono::seconds(15), at_most = start + std::chrono::seconds(30);
        auto more = [&] {
            auto now = std::chrono::steady_clock::now();
            return (runs < 300 && now < until) || (installed == 0 && now < at_most);
        };
        while (hung == 0 && more()) {
            ++runs;
            Outcome o = run_loftex(t, run);
            struct stat st;
            if (stat(outside_ran.c_str(), &st) == 0) {
                ADD_FAILURE() << "the program outside every drive ran, on run " << runs;
                break;
            }
            if (o.status == 128 + SIGKILL)
                ++hung;
            else if (o.status == 0 && o.install_program_ran)
                ++installed;
            else if (o.status == 1 && rows_are(o, 4, cannot_start))
                ++refused;
            else if (o.status == 1 && o.row(4).find("Cannot locate") != std::string::npos)
                ++not_found;
            else
                ADD_FAILURE() << "run " << runs << " ended with " << o.status << ": " << o.row(4)
                              << "; " << o.err;
        }
        stop = true;
        swapper.join();
        EXPECT_EQ(hung, 0) << "a run hung";
        EXPECT_GT(installed, 0) << "no run got the real program, so no launch was tried";
        std::printf("%s: %d runs, %ld swaps: %d installed, %d refused at the launch, %d not "
                    "found\n",
                    c.name, runs, swaps.load(), installed, refused, not_found);
    }
}

// A drive's folder swapped again and again between the searches and the
// launch (while the debug confirmation waits, and on): for a link to a
// folder outside every drive, or exchanged with it in one step. That folder
// holds an install program but no product, so its program can only run if
// a run searched the drive's folder and then opened the other one. Each
// run sees one folder as C: from start to end.
TEST(HostileLaunch, DriveFolderSwappedBeforeTheLaunch) {
    struct Case {
        const char* name;
        bool exchange = false, without_openat2 = false;
    };
    const Case cases[] = {
        {.name = "moved away, a link in its place"},
        {.name = "exchanged", .exchange = true},
        {.name = "exchanged, without openat2", .exchange = true, .without_openat2 = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FencedInstallation inst;
        const FixtureTree& t = inst.tree;
        const std::string outside_ran = t.path("outside-ran");
        t.file("elsewhere/KAVORN/BRASKO.EXE", "#!/bin/sh\n: > '" + outside_ran + "'\n", 0755);
        const std::string drive = t.path("C"), moved = t.path("C.old");
        const std::string elsewhere = t.path("elsewhere");
        auto swap = [&](bool back) {
            if (c.exchange) {
                renameat2(AT_FDCWD, drive.c_str(), AT_FDCWD, elsewhere.c_str(), RENAME_EXCHANGE);
            } else if (!back) {
                rename(drive.c_str(), moved.c_str());
                symlink(elsewhere.c_str(), drive.c_str());
            } else {
                unlink(drive.c_str());
                rename(moved.c_str(), drive.c_str());
            }
        };
        // Swapping while armed; once disarmed, put back within a round.
        std::atomic<bool> stop{false}, armed{false}, put_back{true};
        std::atomic<long> swaps{0}, rounds{0};
        std::thread swapper([&] {
            bool swapped = false;
            while (!stop) {
                if (armed || swapped) {
                    swap(swapped);
                    swapped = !swapped;
                    ++swaps;
                } else {
                    std::this_thread::yield();
                }
                put_back = !swapped;
                ++rounds;
            }
        });
        // A round begun after armed was cleared has put the folder back.
        auto disarm = [&] {
            armed = false;
            long begun = rounds;
            while (rounds < begun + 2 || !put_back) std::this_thread::yield();
        };
        Invocation run = inst.typical();
        run.debug = true;
        run.input = "g";
        run.while_waiting = [&](int) { armed = true; };
        run.waiting_shows = "Press \"G\" to GO, any other key to exit.";
        run.deadline_seconds = 5;
        run.without_openat2 = c.without_openat2;
        // Every run is swapped under while it waits and while it launches:
        // where the launch opened the drive's folder by its path, about every
        // other run would start the program of the folder swapped in.
        int runs = 0, installed = 0, refused = 0;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (runs < 20 && std::chrono::steady_clock::now() < until) {
            ++runs;
            Outcome o = run_loftex(t, run);
            disarm();
            struct stat st;
            if (stat(outside_ran.c_str(), &st) == 0) {
                ADD_FAILURE() << "the program of the folder swapped in ran, on run " << runs;
                break;
            }
            if (o.status == 0 && o.install_program_ran)
                ++installed;
            else if (o.status == 1 && rows_are(o, 11, cannot_start))
                ++refused;
            else
                ADD_FAILURE() << "run " << runs << " ended with " << o.status << ": " << o.row(11)
                              << "; " << o.err;
        }
        stop = true;
        swapper.join();
        EXPECT_EQ(refused, 0) << "the drive's own folder, open all along, had the program";
        std::printf("%s: %d runs, %ld swaps: %d installed, %d refused at the launch\n", c.name,
                    runs, swaps.load(), installed, refused);
    }
}

// A binary its user may run but not read: there is no header to tell it by,
// but the host runs it, as it would from a shell.
TEST(HostileLaunch, ProgramThatMayBeRunButNotRead) {
    FencedInstallation inst;
    if (!permissions_bind(inst.tree))
        GTEST_SKIP() << "running as root, and no other user can reach the program";
    std::remove(program(inst.tree).c_str());
    std::ifstream binary("/bin/true", std::ios::binary);
    inst.tree.file("C/KAVORN/BRASKO.EXE", std::string(std::istreambuf_iterator<char>(binary), {}),
                   0711);
    Invocation run = inst.typical();
    run.as_other_user = true;
    Outcome o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.row(4), "");
}

// A file that may be run but that the system cannot start: the screen says
// the program could not be started, and standard error says why, as for a
// DOS program that DOSBox cannot run.
TEST(HostileLaunch, HostProgramThatCannotStartSaysWhy) {
    FencedInstallation inst;
    std::remove(program(inst.tree).c_str());
    inst.tree.file("C/KAVORN/BRASKO.EXE", "neither a script nor a binary\n", 0755);
    Outcome o = run_loftex(inst.tree, inst.typical());
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_TRUE(rows_are(o, 4, cannot_start));
    EXPECT_NE(o.err.find("loftex: C:\\KAVORN\\BRASKO.EXE could not be started: Exec format error."),
              std::string::npos)
        << o.err;
}
