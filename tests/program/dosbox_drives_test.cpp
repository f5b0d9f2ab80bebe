// The drive table taken from a DOSBox user's configuration file, by the
// whole program.
#include <gtest/gtest.h>

#include "support/loftex_run.h"

#include <string>
#include <unistd.h>
#include <vector>

using testing_support::Installation;
using testing_support::Invocation;
using testing_support::lines_of;
using testing_support::Outcome;
using testing_support::run_loftex;

namespace {

// The typical run with the drives from the configuration text alone;
// "{root}" in it stands for the installation's folder, and the home folder
// is that folder too.
Outcome run_with_conf(const Installation& inst, const std::string& conf,
                      const std::string& drives = "") {
    // The configuration is written into the installation's own folder, so the path the program
    // prints in its notes is the one that note() below builds.
    inst.tree.file("dosbox.conf", drive_test::with_root(inst.tree, conf));
    Invocation run = inst.typical();
    // The typical run brings a drive table of its own, which would win over the configuration. An
    // empty string takes it away, so the drives can come from the file alone unless a caller
    // passes some.
    run.drives = drives;
    run.env["LOFTEX_DOSBOX_CONF"] = inst.tree.path("dosbox.conf");
    // With HOME at the installation's folder, "~/C" and "{root}/C" name the same folder, so the
    // cases can use either form.
    run.env["HOME"] = inst.tree.root();
    return run_loftex(inst.tree, run);
}

// The line the program writes for a configuration line it passes over. Lines count from 1 over the
// whole file, section headings included: note(inst, 3, "x") gives "loftex: <root>/dosbox.conf:3:
// x; line skipped".
std::string note(const Installation& inst, int line, const std::string& reason) {
    return "loftex: " + inst.tree.path("dosbox.conf") + ":" + std::to_string(line) + ": " + reason +
           "; line skipped";
}

} // namespace

TEST(DosboxDrives, TheProductOnTheConfigurationsDrives) {
    struct Case {
        const char* name;
        std::string conf;
    };
    // The first case ends with "c:" and "cd", which mount nothing and must pass without a note. In
    // the third, B: first stands on folder C and is freed by "mount -u b" before it is mounted on
    // folder B. D: is gone again at the end, which leaves B: and C: on their own folders.
    const Case cases[] = {
        {.name = "as DOSBox writes them",
         .conf = "[dosbox]\nmemsize=16\n\n[autoexec]\n# You can put your MOUNT lines here.\n"
                 "mount c {root}/C\nmount b {root}/B -t floppy\nc:\ncd \\kavorn\n"},
        {.name = "quoted, from home, CR LF",
         .conf = "[autoexec]\r\nMOUNT C \"~/C\"\r\nmount B: ~/B\r\n"},
        {.name = "a letter unmounted and mounted again",
         .conf = "[autoexec]\nmount b {root}/C\nmount d {root}/B\nmount -u b\nmount b {root}/B\n"
                 "mount -u d\nmount c {root}/C\n"},
    };
    for (const Case& c : cases) {
        Installation inst;
        Outcome o = run_with_conf(inst, c.conf);
        EXPECT_EQ(o.status, 0) << c.name << ": " << o.err;
        EXPECT_TRUE(o.install_program_ran) << c.name;
        // Status 0 alone would not do here: a skipped line still lets the run succeed, and shows
        // only as a note on standard error.
        EXPECT_EQ(o.err, "") << c.name;
    }
}

TEST(DosboxDrives, LinesNoTableCanHoldAreToldByNumber) {
    Installation inst;
    Outcome o = run_with_conf(inst, "[autoexec]\n"
                                    "mount c {root}/C\n"
                                    "imgmount d {root}/cd.iso -t iso\n"
                                    "mount e {root}/missing\n"
                                    "mount b {root}/B\n"
                                    "mount c {root}/over -t overlay\n"
                                    "mount b {root}/C\n");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(o.install_program_ran);
    // Comparing the whole list fixes the order of the notes and their number too, so a note about
    // a good line would fail the test.
    EXPECT_EQ(
        lines_of(o.err),
        (std::vector<std::string>{
            note(inst, 3, "imgmount is not supported (disk images cannot be drives)"),
            note(inst, 4, "mount E: " + inst.tree.path("missing") + ": no such folder"),
            note(inst, 6, "mount C: -t overlay is not supported (an overlay is no folder)"),
            note(inst, 7,
                 "mount B: " + inst.tree.path("C") + ": the drive is already mounted by line 5")}));
}

// "~" is the home folder; without one (HOME unset or empty) it names no
// folder at all, never the current one.
TEST(DosboxDrives, WithoutAHomeFolderTildeIsToldByNumber) {
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "HOME empty" : "HOME unset");
        Installation inst;
        inst.tree.file("dosbox.conf", drive_test::with_root(inst.tree, "[autoexec]\n"
                                                                       "mount c {root}/C\n"
                                                                       "mount b {root}/B\n"
                                                                       "mount d ~\n"
                                                                       "mount e ~/C\n"));
        // The run is set up by hand because run_with_conf() always sets HOME.
        Invocation run = inst.typical();
        run.drives = "";
        run.env["LOFTEX_DOSBOX_CONF"] = inst.tree.path("dosbox.conf");
        if (empty) run.env["HOME"] = "";
        Outcome o = run_loftex(inst.tree, run);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_TRUE(o.install_program_ran);
        EXPECT_EQ(lines_of(o.err),
                  (std::vector<std::string>{
                      note(inst, 4, "mount D: ~: ~ is the home folder, and HOME is not set"),
                      note(inst, 5, "mount E: ~/C: ~ is the home folder, and HOME is not set")}));
    }
}

TEST(DosboxDrives, NothingUsableEndsBeforeTheScreen) {
    struct Case {
        const char* name;
        std::string conf;
        std::string last_line; // after the notes
    };
    // One installation serves all the cases: each run writes dosbox.conf anew, and none of them
    // may get as far as the install program.
    Installation inst;
    std::string conf_path = inst.tree.path("dosbox.conf");
    // In the third case both mounts are good, yet neither folder holds the directory the program
    // is started in. The list goes by letter, not by the order of the mounts, and shows
    // "{root}/B/." without its "/.". Two letters may share one folder.
    const Case cases[] = {
        {.name = "no autoexec",
         .conf = "[dosbox]\nmemsize=16\n",
         .last_line =
             "loftex: LOFTEX_DOSBOX_CONF: " + conf_path + ": mounts no folder that can be a drive"},
        {.name = "only an image",
         .conf = "[autoexec]\nimgmount c {root}/hd.img\n",
         .last_line =
             "loftex: LOFTEX_DOSBOX_CONF: " + conf_path + ": mounts no folder that can be a drive"},
        {.name = "the current directory on no drive: the drives are listed",
         .conf = "[autoexec]\nmount b {root}/B\nmount a {root}/B/.\n",
         .last_line = " is on no drive; the drives mapped from LOFTEX_DOSBOX_CONF: A: " +
                      inst.tree.path("B") + ", B: " + inst.tree.path("B")},
    };
    for (const Case& c : cases) {
        Outcome o = run_with_conf(inst, c.conf);
        EXPECT_EQ(o.status, 1) << c.name;
        EXPECT_TRUE(o.out.empty()) << c.name;
        EXPECT_FALSE(o.install_program_ran) << c.name;
        std::vector<std::string> lines = lines_of(o.err);
        ASSERT_FALSE(lines.empty()) << c.name;
        // Only the last line is searched, as the image case has a note about its skipped line
        // before it. A search rather than a comparison, because the third message starts with the
        // current directory, which the case leaves out.
        EXPECT_NE(lines.back().find(c.last_line), std::string::npos) << c.name << ": " << o.err;
    }
}

TEST(DosboxDrives, AFileThatCannotBeReadEndsBeforeTheScreen) {
    Installation inst;
    inst.tree.folder("a-folder");
    // The first name is never created and the second is a folder, so opening or reading fails in
    // two different ways.
    for (const char* name : {"missing.conf", "a-folder"}) {
        Invocation run = inst.typical();
        run.drives = "";
        run.env["LOFTEX_DOSBOX_CONF"] = inst.tree.path(name);
        Outcome o = run_loftex(inst.tree, run);
        EXPECT_EQ(o.status, 1) << name;
        EXPECT_TRUE(o.out.empty()) << name;
        // rfind() from position 0 tests for a prefix; the reason that follows the path is left
        // open, as it differs between the two names.
        EXPECT_EQ(o.err.rfind("loftex: LOFTEX_DOSBOX_CONF: " + inst.tree.path(name) + ": ", 0), 0u)
            << o.err;
    }
}

TEST(DosboxDrives, TheDriveTableVariableWins) {
    Installation inst;
    // The configuration's B: lacks the update library and its lines would be
    // told; neither matters once LOFTEX_DRIVES is set.
    Outcome o =
        run_with_conf(inst, "[autoexec]\nmount c {root}/C\nmount b {root}/C\nimgmount d x\n",
                      "C=" + inst.tree.path("C") + ";B=" + inst.tree.path("B"));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(o.install_program_ran);
    EXPECT_EQ(o.err, "");
}

// A byte that DOSBox reads otherwise than as text: a NUL ends a section's
// name for DOSBox, so "[autoexec\0]" would run its lines before LOFTEX's
// own, and a NUL in a folder's name would cut it short. No drive is taken
// from such a file and nothing is drawn.
TEST(DosboxDrives, AControlByteEndsBeforeTheScreen) {
    struct Case {
        const char* name;
        std::string conf;
        int line;
        // As the message prints it: two hexadecimal digits, the letters in capitals.
        const char* byte;
    };
    using namespace std::string_literals;
    // The two texts with a NUL need the s suffix: made from a plain literal, the string would end
    // at the NUL and the byte under test would never reach the file. The other cases show that the
    // section does not matter: a control byte in [sdl] or [dos] is refused as well.
    const Case cases[] = {
        {.name = "a NUL in a section's name",
         .conf =
             "[autoexec]\nmount c {root}/C\nmount b {root}/B\n[autoexec\0]\nmount c {root}/other\n"s,
         .line = 4,
         .byte = "0x00"},
        {.name = "a NUL in a folder's name",
         .conf = "[dos]\nxms=false\n[autoexec]\nmount c {root}/C\0/elsewhere\nmount b {root}/B\n"s,
         .line = 4,
         .byte = "0x00"},
        {.name = "an escape", .conf = "[sdl]\ntitle=\x1b[2J\n", .line = 2, .byte = "0x1B"},
        {.name = "a vertical tab, which DOSBox does not trim",
         .conf = "[dos]\n\v[autoexec]\n",
         .line = 2,
         .byte = "0x0B"},
        {.name = "DEL", .conf = "[autoexec]\nmount c {root}/C\x7f\n", .line = 2, .byte = "0x7F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        Outcome o = run_with_conf(inst, c.conf);
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(o.out.empty());
        EXPECT_FALSE(o.install_program_ran);
        EXPECT_EQ(o.err, "loftex: LOFTEX_DOSBOX_CONF: " + inst.tree.path("dosbox.conf") + ":" +
                             std::to_string(c.line) + ": holds the control byte " + c.byte +
                             ", which DOSBox does not read as text\n");
    }
}

// A file far larger than any configuration is refused without being read
// whole: a sparse one of 512 MB costs no more than a small one.
TEST(DosboxDrives, AFileTooLargeEndsBeforeTheScreen) {
    Installation inst;
    std::string path = inst.tree.path("dosbox.conf");
    inst.tree.file("dosbox.conf", "[autoexec]\nmount c " + inst.tree.path("C") + "\n");
    // truncate() lengthens the file to 536870912 bytes without storing them, and the added part
    // reads as NUL bytes. Since the message expected below is about the size and not about a
    // control byte, the size has to be checked before the content.
    ASSERT_EQ(truncate(path.c_str(), 512L << 20), 0);
    // run_with_conf() would write the file again at its small size, so the run is put together
    // here.
    Invocation run = inst.typical();
    run.drives = "";
    run.env["LOFTEX_DOSBOX_CONF"] = path;
    Outcome o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.out.empty());
    EXPECT_EQ(o.err, "loftex: LOFTEX_DOSBOX_CONF: " + path +
                         ": larger than 1024 KiB, which no DOSBox configuration needs\n");
}
