// DOS install programs run from the host build under DOSBox: how one is told
// from a host program, what DOSBox is given, and real runs of the DOS
// stand-in.
#include <gtest/gtest.h>

#include "host/child/dosbox.h"
#include "host/dosview/dos_drives.h"
#include "os/os.h"
#include "support/dos_fixture.h"
#include "support/dosbox.h"
#include "support/program.h"

#include <cstring>
#include <sstream>
#include <string>

using namespace testing_support;

namespace {

// A start of MZ or ZM is enough by itself. Without it the name must end in .COM, in capitals or
// small letters: an empty EMPTY.COM counts as DOS, while a lone M in M.EXE, a folder called COM
// and the ending .COMX do not.
TEST(Dosbox, ToldByTheHeaderOrTheComName) {
    struct Case {
        const char* head;
        const char* name;
        bool dos;
    };
    const Case cases[] = {
        {"MZ\x90", "C:\\KAVORN\\BRASKO.EXE", true},
        {"ZM", "BRASKO.EXE", true},
        {"\x7F"
         "ELF",
         "C:\\KAVORN\\BRASKO.EXE", false},
        {"#!", "C:\\BIN\\BRASKO.EXE", false},
        {"\xB4\x4C", "C:\\BIN\\TOOL.COM", true},
        {"\xB4\x4C", "tool.com", true},
        {"", "C:\\EMPTY.COM", true},
        {"M", "C:\\M.EXE", false},
        {"\xB4\x4C", "C:\\COM\\TOOL", false},
        {"\xB4\x4C", "C:\\TOOL.COMX", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto head = reinterpret_cast<const unsigned char*>(c.head);
        // strlen gives the length of the head, so a head in the table cannot hold a zero byte, and
        // the empty one is passed with length 0.
        EXPECT_EQ(host::is_dos_executable(head, std::strlen(c.head), c.name), c.dos);
    }
}

TEST(Dosbox, ExitCodeFromTheBatchRecord) {
    // The number is followed by a blank and CR LF because the batch writes it with ECHO %LOFTEXRC%
    // >Y:\RC.TXT, blank included. A record without a number, or with one above the 255 that fits a
    // DOS exit code, gives -1.
    EXPECT_EQ(host::dosbox_exit_code("0 \r\n"), 0);
    EXPECT_EQ(host::dosbox_exit_code("62 \r\n"), 62);
    EXPECT_EQ(host::dosbox_exit_code("255 \r\n"), 255);
    EXPECT_EQ(host::dosbox_exit_code(""), -1) << "the program was not there";
    EXPECT_EQ(host::dosbox_exit_code(" \r\n"), -1);
    EXPECT_EQ(host::dosbox_exit_code("256"), -1);
}

// Drives C: (current, in KAVORN) and B: (in SUB).
host::DosView two_drives() {
    host::DosView view;
    host::dos_view_clear(view);
    view.configured = true;
    view.current = 2;
    // Drives are numbered from A: as 0, so 2 is C: and 1 is B:.
    host::dos_view_map(view, 2, "/srv/c");
    host::dos_view_set_directory(view, 2, "KAVORN");
    // The per cent sign is there for the batch, which has to write it twice: /srv/100% must come
    // out as /srv/100%%.
    host::dos_view_map(view, 1, "/srv/100%");
    host::dos_view_set_directory(view, 1, "SUB");
    return view;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) {
        // getline cuts at the line feed and leaves the carriage return of a DOS line end, which
        // would spoil the comparison with the plain strings below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST(Dosbox, TheBatchSetsTheDrivesAndPassesTheTail) {
    host::DosboxScript script;
    std::string reason;
    ASSERT_TRUE(host::dosbox_script(two_drives(), 'Y' - 'A', "/tmp/work", "C:\\KAVORN\\BRASKO.EXE",
                                    " !DRV300 B:\\ 50%", script, reason))
        << reason;
    EXPECT_EQ(
        lines_of(script.config),
        (std::vector<std::string>{"[autoexec]", "MOUNT Y \"/tmp/work\"", "Y:\\RUN.BAT", "EXIT"}));
    std::vector<std::string> batch = lines_of(script.batch);
    // The mounts come in order of letter, but the current drive is entered last: after B: and CD
    // \SUB, the lines C: and CD \KAVORN start the program in C:\KAVORN with B: still standing in
    // SUB.
    std::vector<std::string> start(batch.begin(), batch.begin() + 10);
    EXPECT_EQ(start, (std::vector<std::string>{
                         "@ECHO OFF", "MOUNT B \"/srv/100%%\" >NUL", "MOUNT C \"/srv/c\" >NUL",
                         "B:", "CD \\SUB", "C:", "CD \\KAVORN",
                         "IF NOT EXIST C:\\KAVORN\\BRASKO.EXE GOTO END",
                         "C:\\KAVORN\\BRASKO.EXE !DRV300 B:\\ 50%%", "SET LOFTEXRC=0"}));
    // IF ERRORLEVEL n holds for n and above, so the tests must climb: a code of 62 passes the
    // tests for 1 to 62, and the last one passed leaves 62. The test for n is at index n + 9, from
    // 10 for 1 to 264 for 255; a code of 0 keeps the SET LOFTEXRC=0 before them.
    EXPECT_EQ(batch[10], "IF ERRORLEVEL 1 SET LOFTEXRC=1");
    EXPECT_EQ(batch[264], "IF ERRORLEVEL 255 SET LOFTEXRC=255");
    EXPECT_EQ(batch[265], "ECHO %LOFTEXRC% >Y:\\RC.TXT");
    EXPECT_EQ(batch.back(), "EXIT");
}

TEST(Dosbox, RefusesWhatItCannotPassUnchanged) {
    struct Case {
        const char* name;
        // Null leaves the two drives as they are. The lambdas in the table capture nothing, which
        // is what lets them turn into plain function pointers.
        void (*change)(host::DosView&);
        const char* program;
        const char* tail;
    };
    // A batch line would act on > and | instead of passing them on. The last three cases spoil a
    // drive that BRASKO.EXE is not on, so drives other than the program's have to be checked as
    // well.
    const Case cases[] = {
        {"a long name in the path", nullptr, "C:\\KAVORN\\SUBFOLDERS\\BRASKO.EXE", ""},
        {"a redirection in the tail", nullptr, "BRASKO.EXE", " >OUT"},
        {"a pipe in the tail", nullptr, "BRASKO.EXE", " A|B"},
        {"a control character in the tail", nullptr, "BRASKO.EXE", " A\tB"},
        {"a blank at the end of the tail", nullptr, "BRASKO.EXE", " A "},
        {"drive Z:", [](host::DosView& v) { host::dos_view_map(v, 25, "/z"); }, "BRASKO.EXE", ""},
        {"a quote in a folder", [](host::DosView& v) { host::dos_view_map(v, 3, "/a\"b"); },
         "BRASKO.EXE", ""},
        {"a long current directory",
         [](host::DosView& v) { host::dos_view_set_directory(v, 1, "LONGERNAME"); }, "BRASKO.EXE",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that one case's change cannot be the reason why the next is
        // refused.
        host::DosView view = two_drives();
        if (c.change) c.change(view);
        host::DosboxScript script;
        std::string reason;
        EXPECT_FALSE(
            host::dosbox_script(view, 'Y' - 'A', "/tmp/work", c.program, c.tail, script, reason));
        EXPECT_FALSE(reason.empty());
    }
}

TEST(Dosbox, WorkDriveIsAFreeLetterBelowZ) {
    host::DosView view = two_drives();
    // The search goes down from Y:, number 24. Z: is left out because DOSBox keeps its own
    // programs there.
    EXPECT_EQ(host::dosbox_work_drive(view), 'Y' - 'A');
    host::dos_view_map(view, 'Y' - 'A', "/srv/y");
    EXPECT_EQ(host::dosbox_work_drive(view), 'X' - 'A');
    for (int d = 0; d < host::dos_drive_count; ++d) host::dos_view_map(view, d, "/srv/any");
    EXPECT_EQ(host::dosbox_work_drive(view), -1);
}

// The typical installation with the DOS stand-in as its install program.
struct DosInstallation : Installation {
    DosInstallation() {
        use_dos_install_program(tree);
        // An empty folder, used as the PATH of the run that must not find DOSBox.
        tree.folder("nothing");
    }
    Invocation typical() const {
        Invocation run = Installation::typical();
        allow_dosbox(run, tree.path(".home"));
        return run;
    }
    std::string received() const { return read_file(tree.path("C/KAVORN/BRASKO.REC")); }
};

class DosboxRun : public testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests below need not ask
        // again.
        std::string why = dos_tests_unavailable();
        if (!why.empty()) GTEST_SKIP() << why;
    }
};

TEST_F(DosboxRun, TheDosInstallProgramReceivesTheEightWords) {
    DosInstallation inst;
    Outcome o = run_loftex(inst.tree, inst.typical());
    EXPECT_EQ(o.status, 0) << o.err;
    std::string tail = " !DRV300 DRVL300 DRVL300 B:\\ C:\\KAVORN\\ NULL !DRV300U DRVL300U";
    EXPECT_EQ(inst.received(), std::string(1, static_cast<char>(tail.size())) + tail);
    EXPECT_EQ(o.row(4), "");
    EXPECT_EQ(o.cursor_row(), 4);
}

TEST_F(DosboxRun, ItsExitCodeComesBack) {
    DosInstallation inst;
    // This test calls the host layer in its own process instead of going through run_loftex, so
    // the drives must be configured before the launch.
    ASSERT_EQ(dos_test::configure(inst.typical().drives.c_str(), inst.tree.path("C/KAVORN")), "");
    // SDL's dummy drivers let DOSBox run without a display or a sound device.
    dos_test::EnvGuard video("SDL_VIDEODRIVER", "dummy");
    dos_test::EnvGuard audio("SDL_AUDIODRIVER", "dummy");
    dos_test::EnvGuard home("HOME", inst.tree.path(".home").c_str());
    // The stand-in ends with its tail's length; the relative path is found
    // in the current directory, as the host found it.
    const char* argv[] = {"BRASKO.EXE", "ONE", "TWO", nullptr};
    EXPECT_EQ(os_run_and_wait("BRASKO.EXE", argv), 8);
    // The leading blank belongs to the tail: " ONE TWO" is 8 characters, the same 8 that came back
    // as the exit code.
    EXPECT_EQ(inst.received(), "\x08 ONE TWO");
}

TEST_F(DosboxRun, WithoutDosboxTheLaunchFailsWithAReason) {
    DosInstallation inst;
    Invocation run = inst.typical();
    run.path = inst.tree.path("nothing");
    Outcome o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.row(4), "Cannot run the install program C:\\KAVORN\\BRASKO.EXE:");
    EXPECT_EQ(o.row(5), "the program could not be started.");
    // The screen has the short reason in rows 4 and 5; what the user has to install is looked for
    // on standard error.
    EXPECT_NE(o.err.find("C:\\KAVORN\\BRASKO.EXE is a DOS program; running it needs DOSBox"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(inst.received(), "");
}

} // namespace
