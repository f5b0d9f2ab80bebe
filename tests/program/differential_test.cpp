// The same scenarios run twice: once by the host build over its virtual PC,
// once by LOFTEX.COM under DOSBox, whose BIOS and DOS others wrote. The
// screens, the cursors, the exit statuses and the command tails the install
// program received must be the same byte for byte. The install program is
// the DOS stand-in on both sides; the host build runs it under DOSBox.
#include <gtest/gtest.h>

#include "pc/keys.h"
#include "support/dosbox.h"
#include "support/loftex_run.h"
#include "support/picture.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// One keystroke in the two encodings the sides need. In the BIOS word the low byte is the ASCII
// code and the high byte the scan code: 0x2D78 is scan code 0x2D with 'x' (0x78).
struct Key {
    const char* host;   // what the terminal sends
    std::uint16_t word; // what the BIOS gives
};
const Key pg_dn{"\x1b[6~", pc::key_pgdn};
const Key pg_up{"\x1b[5~", pc::key_pgup};
const Key esc{"\x1b", pc::key_esc};
const Key enter{"\r", pc::key_enter};
const Key letter_x{"x", 0x2D78};
// Both cases of G share scan code 0x22; only the low byte tells them apart, 0x67 against 0x47.
const Key letter_g{"g", 0x2267};
const Key letter_G{"G", 0x2247};

// The defaults describe a successful run from C:\KAVORN, so a scenario names only what differs.
// dos_path and host_path must be set together and mean the same folder, or the two sides search
// different places.
struct Scenario {
    const char* name;
    std::vector<std::string> args;
    void (*prepare)(const FixtureTree&) = nullptr; // changes to the typical installation
    std::vector<Key> keys = {};
    bool debug = false;
    const char* install_folder = "C/KAVORN"; // where BRASKO.EXE lies, if anywhere
    const char* dos_path = nullptr;          // PATH on DOS
    const char* host_path = nullptr;         // the same place as a host folder of the tree
    int status = 0;
    bool install_program_runs = true;
    const char* cwd = "C/KAVORN";   // the folder to start in: drive letter, then directory
    const char* dos_tail = nullptr; // the command tail on DOS, when not args joined by blanks
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a parameter instead
// of its raw bytes.
void PrintTo(const Scenario& s, std::ostream* os) {
    *os << s.name;
}

// The result of std::remove is dropped, so a misspelt name here changes nothing and raises no
// error.
void remove(const FixtureTree& t, const char* relative) {
    std::remove(t.path(relative).c_str());
}

// Two directory strings of 58 and 35 characters: a tail of 141.
std::string long_update_dir(bool dos) {
    std::string dir = dos ? "C:\\KAVORN" : "C/KAVORN";
    // On DOS this gives 9 characters for C:\KAVORN plus six parts of 8 each, 57 before any closing
    // backslash. The dos flag changes only the spelling, so both forms name the same folder of the
    // tree.
    for (int i = 0; i < 6; ++i) dir += std::string(dos ? "\\" : "/") + "SUBDIR" + std::to_string(i);
    return dir;
}
std::string long_library_dir(bool dos) {
    std::string dir = dos ? "C:\\LIBRARY" : "C/LIBRARY";
    for (int i = 0; i < 3; ++i) dir += std::string(dos ? "\\" : "/") + "SUBDIR" + std::to_string(i);
    return dir;
}

// An argument long enough to wrap the guidance screen's example row.
const std::string long_argument =
    "C:\\ELSEWHER\\ANYWHERE\\SOMEWHER\\NOWHERE\\FARAWAY\\OVERTHER\\BEYOND";

// A scenario that ends with the guidance or a message, exit status 1.
constexpr int fails = 1;

// Designated initialisers must keep the order in which Scenario declares its fields. A scenario
// that expects failure has to set both status and install_program_runs, since the test checks them
// separately.
const Scenario scenarios[] = {
    {.name = "TypicalRun", .args = {"B:"}},
    {.name = "NoModuleFileMeansVersion300",
     .args = {"B:"},
     .prepare = [](const FixtureTree& t) { remove(t, "C/KAVORN/QMD300.KVL"); }},
    {.name = "ProductMissing",
     .args = {"B:"},
     .prepare = [](const FixtureTree& t) { remove(t, "C/KAVORN/KAVORN.EXE"); },
     .status = fails,
     .install_program_runs = false},
    {.name = "ProductNameIsAFolder",
     .args = {"B:"},
     .prepare =
         [](const FixtureTree& t) {
             // The file has to go first, because a folder cannot take a name that a file still
             // holds.
             remove(t, "C/KAVORN/KAVORN.EXE");
             t.folder("C/KAVORN/KAVORN.EXE");
         },
     .status = fails,
     .install_program_runs = false},
    {.name = "Version299",
     .args = {"B:"},
     .prepare =
         [](const FixtureTree& t) {
             // The 300 file is taken out so that 299 is the version number left to find.
             remove(t, "C/KAVORN/QMD300.KVL");
             t.file("C/KAVORN/QMD299.KVL");
         },
     .status = fails,
     .install_program_runs = false},
    {.name = "VersionABC",
     .args = {"B:"},
     .prepare =
         [](const FixtureTree& t) {
             remove(t, "C/KAVORN/QMD300.KVL");
             t.file("C/KAVORN/ZRTABC.KVL");
         },
     .status = fails,
     .install_program_runs = false},
    {.name = "InstallProgramMissing",
     .args = {"B:"},
     .prepare = [](const FixtureTree& t) { remove(t, "C/KAVORN/BRASKO.EXE"); },
     .install_folder = nullptr,
     .status = fails,
     .install_program_runs = false},
    {.name = "InstallProgramAlongPath",
     .args = {"B:"},
     .install_folder = "C/BIN",
     .dos_path = "C:\\BIN",
     .host_path = "C/BIN"},
    {.name = "InstalledLibraryMissing",
     .args = {"B:"},
     .prepare = [](const FixtureTree& t) { remove(t, "C/KAVORN/DRVL300.KVL"); },
     .status = fails,
     .install_program_runs = false},
    {.name = "InstalledLibraryElsewhere",
     .args = {"B:", "C:\\LIB"},
     .prepare =
         [](const FixtureTree& t) {
             // The library moves to the folder given as the second argument; a copy left in
             // C:\KAVORN would let the run succeed without that argument.
             remove(t, "C/KAVORN/DRVL300.KVL");
             t.file("C/LIB/DRVL300.KVL");
         }},
    {.name = "UpdateLibraryMissingWithoutArguments",
     .args = {},
     .status = fails,
     .install_program_runs = false},
    {.name = "DebugDeclined",
     .args = {"B:"},
     .keys = {letter_x},
     .debug = true,
     .install_program_runs = false},
    {.name = "DebugAcceptedWithSmallG", .args = {"B:"}, .keys = {letter_g}, .debug = true},
    {.name = "DebugAcceptedWithCapitalG", .args = {"B:"}, .keys = {letter_G}, .debug = true},
    {.name = "DebugTraceStaysWhenASearchFails",
     .args = {"B:"},
     .prepare = [](const FixtureTree& t) { remove(t, "C/KAVORN/BRASKO.EXE"); },
     .debug = true,
     .install_folder = nullptr,
     .status = fails,
     .install_program_runs = false},
    {.name = "HelpHardDiskPage", .args = {"?"}, .status = fails, .install_program_runs = false},
    {.name = "HelpAnythingAfterTheQuestionMark",
     .args = {"?anything"},
     .keys = {esc},
     .status = fails,
     .install_program_runs = false},
    {.name = "HelpFloppyDiskPage",
     .args = {"?"},
     .keys = {pg_dn},
     .status = fails,
     .install_program_runs = false},
    {.name = "HelpBackToTheHardDiskPage",
     .args = {"?"},
     .keys = {pg_dn, pg_up},
     .status = fails,
     .install_program_runs = false},
    {.name = "HelpOtherKeysSoundTheTone",
     .args = {"?"},
     .keys = {pg_dn, pg_up, pg_up, letter_x, enter, pg_dn},
     .status = fails,
     .install_program_runs = false},
    {.name = "QuestionMarkWithASecondArgumentIsAPlace", .args = {"?", "B:"}},
    {.name = "LowerCaseArguments", .args = {"b:"}},
    {.name = "LowerCaseArgumentsEchoedInUpperCase",
     .args = {"b:", "c:\\elsewhere"},
     .prepare = [](const FixtureTree& t) { remove(t, "C/KAVORN/KAVORN.EXE"); },
     .status = fails,
     .install_program_runs = false},
    {.name = "LongEchoedArgumentWraps",
     .args = {"B:", long_argument},
     .prepare = [](const FixtureTree& t) { remove(t, "C/KAVORN/DRVL300.KVL"); },
     .status = fails,
     .install_program_runs = false},
    {.name = "StartedInTheRoot", .args = {"C:\\KAVORN", "B:"}, .cwd = "C"},
    {.name = "StartedOnDriveB", .args = {"C:\\KAVORN"}, .cwd = "B"},
    {.name = "StartedOnDriveBWithoutTheProductPlace",
     .args = {"C:"},
     .status = fails,
     .install_program_runs = false,
     .cwd = "B"},
    {.name = "QuotesAndTabsInTheCommandTail",
     .args = {"c:\\my dir", "b:"},
     .prepare = [](const FixtureTree& t) { remove(t, "C/KAVORN/DRVL300.KVL"); },
     .status = fails,
     .install_program_runs = false,
     .dos_tail = " \"c:\\my dir\"\tb:"},
    {.name = "TailTooLongIsRefused",
     .args = {long_update_dir(true), long_library_dir(true)},
     .prepare =
         [](const FixtureTree& t) {
             // Both files exist in the deep folders and are gone from their usual places, so the
             // searches have to end at the long paths and the length of the tail is what decides
             // the outcome.
             t.file(long_update_dir(false) + "/DRVL300U.UPK");
             t.file(long_library_dir(false) + "/DRVL300.KVL");
             remove(t, "B/DRVL300U.UPK");
             remove(t, "C/KAVORN/DRVL300.KVL");
         },
     .status = fails,
     .install_program_runs = false},
};

// The typical installation, with the DOS stand-in as the install program,
// changed as the scenario says.
void install(const FixtureTree& tree, const Scenario& s) {
    if (s.install_folder)
        use_dos_install_program(tree, s.install_folder);
    else
        use_dos_install_program(tree);
    // Runs last so that a scenario can delete the BRASKO.EXE just put in place;
    // InstallProgramMissing depends on this order.
    if (s.prepare) s.prepare(tree);
}

// What one side recorded: the screen with its cursor, the exit status and
// the install program's tail file (empty when it did not run).
struct Record {
    // Stays empty when a side produced no readable screen, which the test reports together with
    // the log.
    std::optional<picture::Screen> screen;
    // -1 matches neither 0 nor 1, so a side that never reported a status cannot pass for one that
    // did.
    int status = -1;
    std::string tail;
    std::string log; // what to show when something went wrong
};

// Reads the tail file and deletes it. Both sides run on the same tree, so a file left by the host
// run would otherwise be taken for the DOS run's.
std::string take_tail(const FixtureTree& tree, const Scenario& s) {
    if (!s.install_folder) return "";
    std::string path = tree.path(std::string(s.install_folder) + "/BRASKO.REC");
    std::string tail = read_file(path);
    std::remove(path.c_str());
    return tail;
}

// Runs the host build directly on the scenario's tree, with all keys supplied up front as its
// input.
Record run_on_host(const Installation& inst, const Scenario& s) {
    const FixtureTree& tree = inst.tree;
    Invocation run = inst.typical();
    run.args = s.args;
    run.cwd = tree.path(s.cwd);
    if (s.host_path) run.path = tree.path(s.host_path);
    allow_dosbox(run, tree.path(".home"));
    for (const Key& k : s.keys) run.input += k.host;
    if (s.debug) run.env["DEBUG"] = "1";
    Outcome o = run_loftex(tree, run);
    Record r;
    r.status = o.status;
    r.log = o.err;
    r.screen = o.screen;
    r.tail = take_tail(tree, s);
    return r;
}

// Puts a blank before each argument, the first included, as DOS does: {"?", "B:"} becomes " ? B:",
// and no arguments give an empty tail.
std::string dos_tail(const std::vector<std::string>& args) {
    std::string tail;
    for (const std::string& a : args) tail += " " + a;
    return tail;
}

// Runs LOFTEX.COM through the harness, with files passed in and out in a work folder mounted as
// drive T. The work folder is separate, so the harness files never appear on the drives the
// scenario uses.
Record run_in_dosbox(const FixtureTree& tree, const Scenario& s) {
    FixtureTree work;
    work.file("LOFTEX.COM", read_file(loftex_com()));
    work.file("HARNESS.COM", read_file(dos_harness()));
    std::string keys;
    for (const Key& k : s.keys) {
        // Low byte first, the PC's order: 0x2D78 is written as 78 2D.
        keys += static_cast<char>(k.word & 0xFF);
        keys += static_cast<char>(k.word >> 8);
    }
    work.file("KEYS.BIN", keys);
    // A scenario gives its own tail when joining by blanks would lose something, such as quotes or
    // a tab.
    work.file("TAIL.TXT", s.dos_tail ? s.dos_tail : dos_tail(s.args));
    std::string batch = "@ECHO OFF\r\n";
    if (s.debug) batch += "SET DEBUG=1\r\n";
    if (s.dos_path) batch += std::string("SET PATH=") + s.dos_path + "\r\n";
    std::string directory = s.cwd[1] ? s.cwd + 2 : "";
    for (char& c : directory)
        if (c == '/') c = '\\';
    // CD alone does not change the current drive, so the drive letter is a command of its own
    // before it.
    batch += std::string(1, s.cwd[0]) + ":\r\nCD \\" + directory + "\r\n";
    // Full T: paths are needed because the current drive is the scenario's, not the work folder's.
    batch += "T:\\HARNESS.COM T:\\LOFTEX.COM T:\\KEYS.BIN T:\\TAIL.TXT T:\\SCREEN.BIN\r\n"
             "EXIT\r\n";
    work.file("RUN.BAT", batch);
    std::string config = "[sdl]\noutput=surface\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n"
                         "[autoexec]\n";
    // These are the very folders the host run used, so whatever that run leaves behind is visible
    // here.
    config += "MOUNT C \"" + tree.path("C") + "\"\n";
    config += "MOUNT B \"" + tree.path("B") + "\"\n";
    config += "MOUNT T \"" + work.root() + "\"\n";
    config += "T:\\RUN.BAT\nEXIT\n";
    work.file("dosbox.conf", config);
    Record r;
    bool ended = run_dosbox(work.path("dosbox.conf"), work.root(), 60);
    // Read even after a timeout, since the harness may have written its record before DOSBox was
    // stopped.
    std::string record = read_file(work.path("SCREEN.BIN"));
    r.log = (ended ? "" : "DOSBox did not end in time\n") + read_file(work.path("dosbox.log"));
    if (std::optional<HarnessRecord> recorded = harness_record(record)) {
        r.screen = recorded->screen;
        r.status = recorded->exit_code;
    } else {
        // The screen stays empty here, and the raw record goes into the log that the failed
        // assertion prints.
        r.log += "harness record: " + record;
    }
    r.tail = take_tail(tree, s);
    return r;
}

// Makes blanks, tabs and carriage returns visible in a failure message: " B:" becomes "20 42 3A ".
std::string hex(const std::string& bytes) {
    std::ostringstream out;
    // Taken as unsigned, so that a byte above 0x7F is not sign-extended into eight digits, which
    // would not fit h: two digits, a blank and the null.
    for (unsigned char c : bytes) {
        char h[4];
        std::snprintf(h, sizeof h, "%02X ", c);
        out << h;
    }
    return out.str();
}

class DosDifferential : public testing::TestWithParam<Scenario> {
  protected:
    void SetUp() override {
        std::string why = dos_tests_unavailable();
        // A skip in SetUp also keeps the test body from running.
        if (!why.empty()) GTEST_SKIP() << why;
    }
};

TEST_P(DosDifferential, HostAndDosAgree) {
    const Scenario& s = GetParam();
    Installation inst;
    install(inst.tree, s);
    // The two runs must follow one another, as they share the tree and the tail file.
    Record host = run_on_host(inst, s);
    Record dos = run_in_dosbox(inst.tree, s);

    // These two stop the test, because the comparison below dereferences both screens.
    ASSERT_TRUE(host.screen.has_value()) << "no screen from the host\n" << host.log;
    ASSERT_TRUE(dos.screen.has_value()) << "no screen from DOS\n" << dos.log;
    EXPECT_TRUE(picture::same(*host.screen, *dos.screen, "host", "DOS"));
    EXPECT_EQ(host.status, dos.status) << host.log;
    EXPECT_EQ(hex(host.tail), hex(dos.tail)) << "the install program's tails";

    // Both sides could be wrong in the same way; these hold them to the
    // outcome the scenario is about.
    EXPECT_EQ(dos.status, s.status);
    // An empty tail counts as "did not run", which also covers a missing record file.
    EXPECT_EQ(!dos.tail.empty(), s.install_program_runs);
    EXPECT_EQ(!host.tail.empty(), s.install_program_runs);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, DosDifferential, testing::ValuesIn(scenarios),
                         [](const testing::TestParamInfo<Scenario>& scenario) {
                             // The names become part of the test names, so they must be unique and
                             // free of blanks and punctuation.
                             return std::string(scenario.param.name);
                         });

} // namespace
