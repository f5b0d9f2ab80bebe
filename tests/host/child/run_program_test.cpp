// Tests of running a child program through the drive view.
#include <gtest/gtest.h>

#include "host/machine/vpc.h"
#include "os/os.h"
#include "os/tail.h"
#include "support/drive_fixture.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using drive_test::EnvGuard;
using drive_test::Tree;

// The argv holds pointers into args, which lives until the call is over, and ends with a null
// pointer. The count returned must be the length of the tail without its terminator.
std::string tail_of(std::vector<std::string> args) {
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    char tail[os_tail_max + 1];
    std::size_t n = os_command_tail(argv.data(), tail);
    EXPECT_EQ(n, std::strlen(tail));
    return tail;
}

TEST(DosCommandTail, KeepsToOneHundredTwentySixCharacters) {
    const std::string a125(125, 'a'), a126(126, 'b'), a60(60, 'c'), a64(64, 'd'), a65(65, 'e');
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    // Each argument costs its length and one blank. 1 + 60 + 1 + 65 is 127, one too many, so the
    // 65-character argument goes, and "X" goes with it although it would still fit after the first
    // 61.
    const Case cases[] = {
        {{"P"}, ""},
        {{"P", "A", "B"}, " A B"},
        {{"P", ""}, " "},
        {{"P", a125}, " " + a125},
        {{"P", a126}, ""},
        {{"P", a60, a64}, " " + a60 + " " + a64}, // 126 exactly
        {{"P", a60, a65, "X"}, " " + a60},        // the one that passes, and all after
        {{"P", "A", a126, "B"}, " A"},
    };
    for (const Case& c : cases) {
        std::string got = tail_of(c.args);
        EXPECT_EQ(got, c.expected) << "with " << c.args.size() - 1 << " arguments, first "
                                   << (c.args.size() > 1 ? c.args[1].substr(0, 10) : "");
    }
}

std::string read_all(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A stand-in program that writes the arguments it received, one a line, to
// the file named by DOS_RECORD and ends with DOS_EXIT.
const char* const recorder =
    "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$DOS_RECORD\"\n"
    "exit ${DOS_EXIT:-0}\n";

class DosRun : public ::testing::Test {
  protected:
    void SetUp() override {
        tree.file("c/Kavorn/brasko.exe", recorder, 0755);
        tree.file("c/Kavorn/plain.exe", recorder, 0644);
        tree.file("c/Kavorn/garbage.exe", std::string("\x01\x02garbage\xff", 10), 0755);
        tree.file("c/Kavorn/killed.exe", "#!/bin/sh\nkill -KILL $$\n", 0755);
        tree.file("c/Kavorn/exit127.exe", "#!/bin/sh\nexit 127\n", 0755);
        tree.folder("c/Kavorn/folder.exe");
        tree.file("c/Kavorn/binary.exe", read_all("/bin/false"), 0755);
        mkfifo(tree.at("c/Kavorn/fifo.exe").c_str(), 0755);
        tree.file("outside/brasko.exe", recorder, 0755);
        tree.link("c/Kavorn/out.exe", "../../outside/brasko.exe");
        record = tree.at("record.txt");
        ASSERT_EQ(drive_test::configure(tree, "C={root}/c", "c"), "");
    }

    // The path serves both as the program to start and as argv[0]. The guard lives until the
    // function returns, so DOS_RECORD is set for the whole life of the child.
    int run(const char* path, std::vector<std::string> args) {
        std::vector<const char*> argv{path};
        for (const std::string& a : args) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        EnvGuard guard("DOS_RECORD", record.c_str());
        return os_run_and_wait(path, argv.data());
    }

    // The recorder truncates the file on each run, so these are the words of the last run that
    // started. A child without arguments leaves an empty file and so an empty list.
    std::vector<std::string> received() {
        std::ifstream in(record);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    Tree tree;
    std::string record;
};

TEST_F(DosRun, ChildReceivesTheWordsOfTheTail) {
    const std::vector<std::string> words{"!DRV300",      "DRVL300", "DRVL300",  "B:\\",
                                         "C:\\KAVORN\\", "NULL",    "!DRV300U", "DRVL300U"};
    // With their blanks the eight words make a tail of 54 + 8 = 62 characters, well below the
    // limit.
    EXPECT_EQ(run("C:\\KAVORN\\BRASKO.EXE", words), 0);
    EXPECT_EQ(received(), words);
}

TEST_F(DosRun, TailBeyondOneHundredTwentySixIsCut) {
    const std::string first(60, 'F'), second(64, 'S'), third(3, 'T');
    // " " + 60 + " " + 64 is 126: whole.
    EXPECT_EQ(run("\\KAVORN\\BRASKO.EXE", {first, second}), 0);
    EXPECT_EQ(received(), (std::vector<std::string>{first, second}));
    // One more would make 130: it is left out.
    EXPECT_EQ(run("\\KAVORN\\BRASKO.EXE", {first, second, third}), 0);
    EXPECT_EQ(received(), (std::vector<std::string>{first, second}));
    const std::string alone(124, 'A'); // a 125-character tail
    EXPECT_EQ(run("KAVORN\\BRASKO.EXE", {alone}), 0);
    EXPECT_EQ(received(), std::vector<std::string>{alone});
    // The first word needs 127 characters with its blank, so it and "after" are both left out. The
    // program still runs, and its empty record replaces the line left by the run before.
    EXPECT_EQ(run("KAVORN\\BRASKO.EXE", {std::string(126, 'L'), "after"}), 0);
    EXPECT_EQ(received(), std::vector<std::string>{});
}

TEST_F(DosRun, ResultTellsHowTheChildEnded) {
    {
        EnvGuard exit_code("DOS_EXIT", "7");
        EXPECT_EQ(run("KAVORN\\BRASKO.EXE", {}), 7) << "the environment reaches the child";
    }
    // A shell reports 127 for a command it cannot find. Here it is the child's own code and must
    // not turn into -1.
    EXPECT_EQ(run("KAVORN\\EXIT127.EXE", {}), 127);
    EXPECT_EQ(run("KAVORN\\BINARY.EXE", {}), 1) << "a binary runs as well as a script";
    // The signal number with bit 8 set: 256 + 9 = 265, which no exit code from 0 to 255 can equal.
    EXPECT_EQ(run("KAVORN\\KILLED.EXE", {}), 1 << 8 | 9);
}

TEST_F(DosRun, ProgramsThatCannotStartGiveMinusOne) {
    const char* const paths[] = {
        "KAVORN\\NONE.EXE",    // no such file
        "KAVORN\\PLAIN.EXE",   // not executable
        "KAVORN\\GARBAGE.EXE", // executable, but not a program the host runs
        "KAVORN\\FOLDER.EXE",  // a folder
        "KAVORN\\FIFO.EXE",    // a FIFO: refused, not waited on
        "KAVORN\\OUT.EXE",     // a link out of the drive
        "A:\\BRASKO.EXE",      // no such drive
    };
    for (const char* path : paths) EXPECT_EQ(run(path, {"X"}), -1) << path;
}

// The hooks below are lambdas that capture nothing, so their log lives outside the test.
std::string device_calls;

// A front end that suspends shows the screen as it does so; one that cannot
// is synced before the child runs.
TEST_F(DosRun, TerminalIsHandedToTheChildAndBack) {
    struct Case {
        bool suspends;
        const char* calls;
    };
    const Case cases[] = {{true, "suspend resume"}, {false, "sync resume"}};
    for (const Case& c : cases) {
        host::Devices& devices = host::vpc().devices;
        host::Devices saved = devices;
        device_calls.clear();
        // The sync hook is there in both cases, so the first one also shows that it is not called
        // when the front end can suspend.
        devices.sync = [] { device_calls += "sync "; };
        devices.suspend = [] { device_calls += "suspend "; };
        if (!c.suspends) devices.suspend = nullptr;
        devices.resume = [] { device_calls += "resume"; };
        // EXPECT lets a failed run go on to the next line, which puts the saved hooks back; ASSERT
        // would leave the test before that.
        EXPECT_EQ(run("KAVORN\\BRASKO.EXE", {}), 0);
        devices = saved;
        EXPECT_EQ(device_calls, c.calls);
    }
}

} // namespace
