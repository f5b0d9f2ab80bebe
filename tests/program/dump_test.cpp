// LOFTEX_DUMP naming a place no one means to give it: the dump goes into a
// new file renamed over nothing or an old file, never through a link nor
// into a FIFO, and a dump that cannot be written is reported without
// changing the exit status.
#include <gtest/gtest.h>

#include "support/hostile.h"
#include "support/screen_layout.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;

namespace {

constexpr const char* not_written = "loftex: LOFTEX_DUMP: the screen could not be written to ";

mode_t type_of(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// No file of the program's own is left in the folder.
bool no_leftovers(const FixtureTree& t, const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(t.path(folder)))
        if (entry.path().filename().string().rfind(".loftex-dump", 0) == 0) return false;
    return true;
}

} // namespace

TEST(Dump, PlacesThatAreNotAnOldDumpAreLeftAsTheyAre) {
    FencedInstallation inst;
    const FixtureTree& t = inst.tree;
    t.file("victim.txt", "keep me");
    t.link("places/link", t.path("victim.txt"));
    t.folder("places/folder");
    t.file("places/old", "old dump");
    ASSERT_EQ(mkfifo(t.path("places/fifo").c_str(), 0644), 0);
    struct Case {
        std::string place;
        const char* reason; // nullptr: written
        mode_t type_after;
        std::string shown = ""; // the place as the note shows it, when not as given
    };
    const Case cases[] = {
        {t.path("places/fifo"), "it is a FIFO", S_IFIFO},
        {t.path("places/folder"), "it is a folder", S_IFDIR},
        {t.path("places/folder/"), "it is a folder", S_IFDIR},
        {"/dev/full", "it is not a regular file", S_IFCHR},
        {t.path("places/missing/dump"), "No such file or directory", 0},
        {t.path("places/link"), "it is a link, which is not followed", S_IFLNK},
        {t.path("places/old"), nullptr, S_IFREG}, // an old dump is replaced
        // Shown, not obeyed: ESC and the eight-bit CSI come as \xNN.
        {t.path("places/\x1b[2J\x9b"
                "1m/dump"),
         "No such file or directory", 0,
         t.path("places/\\x1B[2J\\x9B"
                "1m/dump")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        Invocation run = inst.typical();
        run.dump_to = c.place;
        run.deadline_seconds = 5;
        Outcome o = run_loftex(t, run);
        EXPECT_EQ(o.status, 0) << "the program's own status";
        EXPECT_TRUE(o.install_program_ran);
        if (c.reason)
            EXPECT_EQ(o.err,
                      not_written + (c.shown.empty() ? c.place : c.shown) + ": " + c.reason + "\n");
        else
            EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.err.find_first_of("\x1b\x9b"), std::string::npos) << "a raw control";
        EXPECT_EQ(type_of(c.place), c.type_after);
        EXPECT_EQ(read_file(t.path("victim.txt")), "keep me");
        EXPECT_TRUE(no_leftovers(t, "places"));
    }
    EXPECT_EQ(read_file(t.path("places/old")).size(), screen_layout::dump_bytes);
}

// A dump cut short (the disk full, or over the file size allowed) is
// reported, leaves no part-written file, and an old dump stays whole.
TEST(Dump, ADumpThatCannotBeWrittenWholeLeavesTheOldOne) {
    FencedInstallation inst;
    const FixtureTree& t = inst.tree;
    t.file("places/dump", "old dump");
    Invocation run = inst.typical();
    run.dump_to = t.path("places/dump");
    run.file_size_limit = 1000;
    Outcome o = run_loftex(t, run);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, not_written + run.dump_to + ": File too large\n");
    EXPECT_EQ(read_file(run.dump_to), "old dump");
    EXPECT_TRUE(no_leftovers(t, "places"));

    run.file_size_limit = -1;
    o = run_loftex(t, run);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(read_file(run.dump_to).size(), screen_layout::dump_bytes)
        << "an old dump is replaced";
}

// Writes that fail as a shell's limits and pipes make them fail, with the
// signals they bring at their default actions: a file size limit of 0, and
// standard output a pipe whose reader has gone. Each failed write is told on
// standard error; the run keeps its status, the dump is written where it
// can be, and no temporary file is left.
TEST(Dump, AFailedWriteIsToldAndTheRunGoesOn) {
    struct Case {
        const char* name;
        long file_size_limit;
        bool stdout_reader_gone;
        bool dump_whole;
        std::string err; // after the dump's place, if it is named
    };
    const Case cases[] = {
        {"ulimit -f 0", 0, false, false, ": File too large\n"},
        {"standard output's reader gone", -1, true, true,
         "loftex: standard output: the screen could not be written: Broken pipe\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FencedInstallation inst;
        const FixtureTree& t = inst.tree;
        t.folder("places");
        Invocation run = inst.typical();
        run.dump_to = t.path("places/dump");
        run.file_size_limit = c.file_size_limit;
        run.file_size_signal = true;
        run.stdout_reader_gone = c.stdout_reader_gone;
        Outcome o = run_loftex(t, run);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_TRUE(o.install_program_ran);
        EXPECT_EQ(o.err, c.dump_whole ? c.err : not_written + run.dump_to + c.err);
        EXPECT_EQ(read_file(run.dump_to).size(), c.dump_whole ? screen_layout::dump_bytes : 0u);
        EXPECT_TRUE(no_leftovers(t, "places"));
    }
}
