// Real runs of DOS install programs under DOSBox: the stand-in BRASKO.EXE
// of the DOS build, which records its tail and environment, and small
// programs made here byte by byte, which need no DOS build.
#include <gtest/gtest.h>

#include "host/child/dosbox/launcher_result.h"
#include "host/child/dosbox/run_under_dosbox.h"
#include "os/os.h"
#include "support/dosbox.h"
#include "support/drive_fixture.h"
#include "support/loftex_run.h"
#include "support/tmux.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace testing_support;

namespace {

const std::vector<std::string> cannot_start = {
    "Cannot run the install program C:\\KAVORN\\BRASKO.EXE:", "the program could not be started."};

const std::string eight_words = " !DRV300 DRVL300 DRVL300 B:\\ C:\\KAVORN\\ NULL !DRV300U DRVL300U";

std::string with_length(const std::string& tail) {
    return std::string(1, static_cast<char>(tail.size())) + tail;
}

// The typical installation with a DOS program as its install program: the
// stand-in, or the bytes given.
struct DosInstallation : Installation {
    DosInstallation() {
        use_dos_install_program(tree);
        tree.folder("nothing");
    }
    explicit DosInstallation(const std::string& exe) {
        std::remove(tree.path("C/KAVORN/BRASKO.EXE").c_str());
        tree.file("C/KAVORN/BRASKO.EXE", exe);
        tree.folder(".home");
        tree.folder("nothing");
    }
    Invocation typical() const {
        Invocation run = Installation::typical();
        allow_dosbox(run, tree.path(".home"));
        return run;
    }
    std::string received(const std::string& folder = "C/KAVORN") const {
        return read_file(tree.path(folder + "/BRASKO.REC"));
    }
};

// DOSBox headless for runs from inside the test process.
struct HeadlessDosbox {
    explicit HeadlessDosbox(const DosInstallation& inst)
        : video("SDL_VIDEODRIVER", "dummy"), audio("SDL_AUDIODRIVER", "dummy"),
          home("HOME", inst.tree.path(".home").c_str()) {
        configured =
            drive_test::configure(inst.typical().drives.c_str(), inst.tree.path("C/KAVORN")) == "";
    }
    drive_test::EnvGuard video, audio, home;
    bool configured = false;
};

int run_in_process(std::vector<std::string> args) {
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    return os_run_and_wait(argv[0], argv.data());
}

bool wait_for(const std::function<bool()>& done, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        usleep(10000);
    }
    return true;
}

// Whether the process has ended (and waits to be reaped).
bool ended(int pid) {
    std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    std::size_t close = stat.rfind(") ");
    return close == std::string::npos || stat.compare(close + 2, 1, "Z") == 0;
}

class DosboxRun : public testing::Test {
  protected:
    void SetUp() override {
        std::string why = dosbox_unavailable();
        if (!why.empty()) GTEST_SKIP() << why;
    }
};

// Those that need the stand-in of the DOS build.
class StandInRun : public testing::Test {
  protected:
    void SetUp() override {
        std::string why = dos_tests_unavailable();
        if (!why.empty()) GTEST_SKIP() << why;
    }
};

TEST_F(StandInRun, TheDosInstallProgramReceivesTheEightWords) {
    DosInstallation inst;
    Outcome o = run_loftex(inst.tree, inst.typical());
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(inst.received(), with_length(eight_words));
    EXPECT_EQ(o.row(4), "");
    EXPECT_EQ(o.cursor_row(), 4);
}

TEST_F(StandInRun, TheTailArrivesByteForByte) {
    DosInstallation inst;
    HeadlessDosbox dosbox(inst);
    ASSERT_TRUE(dosbox.configured);
    struct Case {
        std::vector<std::string> argv;
        std::string tail;
    };
    const Case cases[] = {
        {{"BRASKO.EXE", "ONE", "TWO"}, " ONE TWO"},
        {{"BRASKO.EXE", "A "}, " A "},
        {{"BRASKO.EXE", "<>|%/"}, " <>|%/"},
        {{"BRASKO.EXE", "%PATH%", "a>b", "|", "/?", "x<y"}, " %PATH% a>b | /? x<y"},
        {{"BRASKO.EXE", "", ""}, "  "},
        {{"BRASKO.EXE", std::string(125, 'w')}, " " + std::string(125, 'w')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        std::remove(inst.tree.path("C/KAVORN/BRASKO.REC").c_str());
        // The stand-in ends with its tail's length.
        EXPECT_EQ(run_in_process(c.argv), static_cast<int>(c.tail.size()));
        EXPECT_EQ(inst.received(), with_length(c.tail));
    }
}

TEST_F(StandInRun, TheEnvironmentArrives) {
    DosInstallation inst;
    inst.tree.folder("C/BIN");
    HeadlessDosbox dosbox(inst);
    ASSERT_TRUE(dosbox.configured);
    std::string path = inst.tree.path("C/BIN") + "::" + inst.tree.path("nothing") + ":" +
                       dosbox_folder() + ":" + inst.tree.path("C") + "/";
    drive_test::EnvGuard host_path("PATH", path.c_str());
    drive_test::EnvGuard kept("LOFTEX_TEST_KEPT", "Hello, DOS = 1");
    drive_test::EnvGuard dropped("LOFTEX_TEST_DROPPED", "caf\xC3\xA9");
    drive_test::EnvGuard comspec("COMSPEC", "/bin/sh");
    // Longer than a command tail, and than a byte can count: whole all the
    // same (DOS's only limit is the block's size).
    std::string long_value;
    for (int i = 0; long_value.size() < 1500; ++i) long_value += std::to_string(i) + ",";
    drive_test::EnvGuard long_one("LOFTEX_TEST_LONG", long_value.c_str());
    EXPECT_EQ(run_in_process({"BRASKO.EXE"}), 0);
    std::string block = read_file(inst.tree.path("C/KAVORN/BRASKO.ENV"));
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(block.back(), '\0') << "the closing NUL";
    std::vector<std::string> variables;
    for (std::size_t at = 0; at < block.size() && block[at]; at = block.find('\0', at) + 1)
        variables.push_back(block.c_str() + at);
    auto has = [&](const std::string& v) {
        return std::find(variables.begin(), variables.end(), v) != variables.end();
    };
    EXPECT_TRUE(has("LOFTEX_TEST_KEPT=Hello, DOS = 1")) << testing::PrintToString(variables);
    EXPECT_TRUE(has("PATH=C:\\BIN;C:\\")) << testing::PrintToString(variables);
    EXPECT_TRUE(has("COMSPEC=Z:\\COMMAND.COM")) << testing::PrintToString(variables);
    EXPECT_TRUE(has("SDL_VIDEODRIVER=dummy"));
    EXPECT_TRUE(has("LOFTEX_TEST_LONG=" + long_value)) << testing::PrintToString(variables);
    for (const std::string& v : variables) {
        EXPECT_NE(v.rfind("LOFTEX_TEST_DROPPED=", 0), 0u);
        EXPECT_NE(v, "COMSPEC=/bin/sh");
    }
}

TEST_F(DosboxRun, ExitCodesComeBack) {
    for (int code : {0, 7, 255}) {
        SCOPED_TRACE(code);
        DosInstallation inst(dos_exe(dos_exit_code(static_cast<unsigned char>(code))));
        HeadlessDosbox dosbox(inst);
        ASSERT_TRUE(dosbox.configured);
        EXPECT_EQ(run_in_process({"BRASKO.EXE"}), code);
    }
}

TEST_F(DosboxRun, AProgramDosCannotLoadIsALaunchFailure) {
    struct Case {
        const char* name;
        std::string exe;
        const char* reason;
    };
    const Case cases[] = {
        {"more memory than DOS has", dos_exe(dos_exit_code(0), 0xFFFF), "not enough memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DosInstallation inst(c.exe);
        Outcome o = run_loftex(inst.tree, inst.typical());
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_TRUE(rows_are(o, 4, cannot_start));
        EXPECT_NE(o.err.find("C:\\KAVORN\\BRASKO.EXE is a DOS program, and DOS could not load it "
                             "under DOSBox: "),
                  std::string::npos)
            << o.err;
        EXPECT_NE(o.err.find(c.reason), std::string::npos) << o.err;
    }
}

// Host names that differ only in case stand for one DOS name, and DOSBox
// could take either: for the program, or for a folder on its way.
TEST_F(StandInRun, CaseTwinsAreRefused) {
    struct Case {
        const char* twin;
        const char* name;
    };
    const Case cases[] = {
        {"C/KAVORN/brasko.exe", "BRASKO.EXE"},
        {"C/KAVORN/Brasko.Exe", "BRASKO.EXE"},
        {"C/kavorn/BRASKO.EXE", "KAVORN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.twin);
        DosInstallation inst;
        inst.tree.file(c.twin, read_file(dos_install_program()));
        Outcome o = run_loftex(inst.tree, inst.typical());
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_TRUE(rows_are(o, 4, cannot_start));
        EXPECT_NE(o.err.find(std::string("more than one host name for ") + c.name),
                  std::string::npos)
            << o.err;
        EXPECT_EQ(inst.received(), "");
        EXPECT_EQ(inst.received("C/kavorn"), "");
    }
}

// Drive folders whose names a batch file or a configuration reader would act
// on, or that are longer than DOSBox takes: the real program runs, and the
// decoy an injected line would start does not.
TEST_F(StandInRun, DriveFoldersReachDosboxOnlyThroughTheFileSystem) {
    std::string controls;
    for (int c = 1; c < 0x20; ++c) controls += static_cast<char>(c);
    controls += '\x7F';
    struct Case {
        const char* name;
        std::string folder;
    };
    const Case cases[] = {
        {"every control byte", "ctl" + controls},
        {"an injected line", "x\"\r\nB:\\DECOY.EXE\r\nREM \""},
        {"an injected line after a newline", "x\nB:\\DECOY.EXE\n"},
        {"quotes", "it's \"quoted\""},
        {"percent signs, redirections and pipes", "100% >out |more <in %PATH%"},
        {"blanks", " blank  at both ends "},
        {"300 characters", std::string(150, 'a') + "/" + std::string(150, 'b')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DosInstallation inst;
        inst.tree.file("B/DECOY.EXE", read_file(dos_install_program()));
        inst.tree.folder(c.folder);
        rmdir(inst.tree.path(c.folder).c_str());
        ASSERT_EQ(std::rename(inst.tree.path("C").c_str(), inst.tree.path(c.folder).c_str()), 0);
        Invocation run = inst.typical();
        run.cwd = inst.tree.path(c.folder + "/KAVORN");
        run.drives = "C=" + inst.tree.path(c.folder) + ";B=" + inst.tree.path("B");
        Outcome o = run_loftex(inst.tree, run);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(inst.received(c.folder + "/KAVORN"), with_length(eight_words));
        EXPECT_EQ(inst.received("B"), "") << "the decoy ran";
    }
}

// "C:\KAVORN/" as a place: the program found there runs, not C:\KAVORN.
TEST_F(StandInRun, APlaceWithASlashRunsTheProgramFoundThere) {
    DosInstallation inst;
    inst.tree.file("C/KAVORN.COM", read_file(dos_install_program()));
    Invocation run = inst.typical();
    run.cwd = inst.tree.path("C");
    run.args = {"C:\\KAVORN/", "B:"};
    Outcome o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(inst.received(), "");
    EXPECT_EQ(inst.received("C"), "") << "C:\\KAVORN.COM ran";
}

TEST_F(DosboxRun, TheWorkFolderGoesUnderAPlainTmpdirAndIsRemoved) {
    struct Case {
        const char* name;
        const char* tmpdir;
    };
    const Case cases[] = {
        {"plain", "tmp"},
        {"with a newline", "t\nmp"},
        {"with a newline and a configuration section", "t\n[autoexec]\nMOUNT Q /\n"},
        {"with a quote", "t\"mp"},
        {"with a blank", "t mp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DosInstallation inst(dos_exe(dos_exit_code(0)));
        inst.tree.folder(c.tmpdir);
        Invocation run = inst.typical();
        run.env["TMPDIR"] = inst.tree.path(c.tmpdir);
        bool used = false;
        run.while_running = [&](int pid) {
            wait_for(
                [&] {
                    return (used = !entries_of(inst.tree.path(c.tmpdir)).empty()) || ended(pid);
                },
                20);
        };
        Outcome o = run_loftex(inst.tree, run);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(used, std::string(c.name) == "plain");
        EXPECT_EQ(entries_of(inst.tree.path(c.tmpdir)), std::vector<std::string>{});
    }
}

// Machine code of a DOS program that removes the result's file from the
// work drive (Y: beside C: and B:) and makes a folder of that name.
std::string dos_result_made_a_folder() {
    using namespace std::string_literals;
    return std::string("\x0E\x1F"                     // push cs; pop ds
                       "\xB4\x41\xBA\x15\x00\xCD\x21" // delete the file
                       "\xB4\x39\xBA\x15\x00\xCD\x21" // make the folder
                       "\xB8\x00\x4C\xCD\x21"         // exit 0
                       "Y:\\RESULT.DAT\0"s);
}

// ... and of one that fills the work drive with a file, 32 KB at a time,
// until a write falls short (or 2 MB are written).
std::string dos_work_drive_filled() {
    using namespace std::string_literals;
    return std::string("\x0E\x1F"                             // push cs; pop ds
                       "\xB4\x3C\x31\xC9\xBA\x2D\x00\xCD\x21" // create Y:\FILL.DAT
                       "\x72\x17\x89\xC3"                     // jc done; mov bx,ax
                       "\xBE\x40\x00"                         // mov si,64
                       "\xB4\x40\xB9\x00\x80\x31\xD2\xCD\x21" // again: write 32 KB from ds:0
                       "\x72\x07\x39\xC8\x75\x03"             // jc done; cmp ax,cx; jne done
                       "\x4E\x75\xEE"                         // dec si; jnz again
                       "\xB4\x3E\xCD\x21"                     // done: close
                       "\xB8\x00\x4C\xCD\x21"                 // exit 0
                       "Y:\\FILL.DAT\0"s);
}

// A program that ran is never reported as one that did not: its result's
// room is kept before DOSBox starts, and a result file it made unreadable
// changes nothing, as the result travels on the line.
TEST_F(DosboxRun, TheResultOfAProgramThatRanIsNeverLost) {
    DosInstallation inst(dos_exe(dos_result_made_a_folder()));
    inst.tree.folder("tmp");
    Invocation run = inst.typical();
    run.env["TMPDIR"] = inst.tree.path("tmp");
    Outcome o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.row(4), "");
    EXPECT_EQ(o.err, "loftex: C:\\KAVORN\\BRASKO.EXE ended with exit code 0.\n");
    EXPECT_EQ(entries_of(inst.tree.path("tmp")), std::vector<std::string>{});
}

// Under ulimit -f 0 (SIGXFSZ at its default action) the work files cannot
// be written: a launch failure that says why, and nothing left behind.
TEST_F(DosboxRun, AFileSizeLimitIsALaunchFailureThatCleansUp) {
    DosInstallation inst(dos_exe(dos_exit_code(0)));
    inst.tree.folder("tmp");
    Invocation run = inst.typical();
    run.env["TMPDIR"] = inst.tree.path("tmp");
    run.file_size_limit = 0;
    run.file_size_signal = true;
    Outcome o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find("C:\\KAVORN\\BRASKO.EXE is a DOS program, and DOSBox cannot run it: "
                         "its work files cannot be written: File too large."),
              std::string::npos)
        << o.err;
    EXPECT_EQ(entries_of(inst.tree.path("tmp")), std::vector<std::string>{});
}

// Few descriptors (ulimit -n): however far the launch gets, cleaning up
// needs none beyond those the run had, and no work folder is left.
TEST_F(DosboxRun, FewDescriptorsLeaveNoWorkFolder) {
    for (long limit : {5, 6, 7, 8, 9, 10}) {
        SCOPED_TRACE("ulimit -n " + std::to_string(limit));
        DosInstallation inst(dos_exe(dos_exit_code(0)));
        inst.tree.folder("tmp");
        Invocation run = inst.typical();
        run.env["TMPDIR"] = inst.tree.path("tmp");
        run.open_files_limit = limit;
        Outcome o = run_loftex(inst.tree, run);
        // Ran, or a launch failure for want of descriptors; DOSBox's own
        // output goes nowhere either way.
        if (o.status == 0)
            EXPECT_EQ(o.err, "");
        else
            EXPECT_NE(o.err.find("Too many open files"), std::string::npos) << o.err;
        EXPECT_EQ(entries_of(inst.tree.path("tmp")), std::vector<std::string>{}) << o.err;
    }
}

// The work folder on a small file system that the program fills (a tmpfs
// of 64 KB, and of 16 KB, about what the work files take): the result still
// has its room. Should the work files themselves not fit (a larger
// environment makes a larger job), the program does not run, and the launch
// failure says so. Nothing is left either way.
TEST_F(DosboxRun, AFullWorkDriveKeepsTheResult) {
    const std::string unshare = "/usr/bin/unshare";
    struct Case {
        const char* size;
        bool work_files_fit;
    };
    for (const Case& c : {Case{"16k", false}, Case{"64k", true}}) {
        const char* size = c.size;
        SCOPED_TRACE(size);
        DosInstallation inst(dos_exe(dos_work_drive_filled()));
        std::string tmp = inst.tree.path("tmp");
        inst.tree.folder("tmp");
        const std::string mount =
            std::string("mount -t tmpfs -o size=") + size + " loftex-tmp \"$0\" || exit 125; ";
        std::string probe =
            unshare + " -rm sh -c " + shell_quote(mount) + " " + shell_quote(tmp) + " 2>/dev/null";
        if (std::system(probe.c_str()) != 0)
            GTEST_SKIP() << "a tmpfs cannot be mounted here (unshare -rm, mount -t tmpfs)";
        Invocation run = inst.typical();
        run.env["TMPDIR"] = tmp;
        run.wrapper = {unshare,
                       "-rm",
                       "sh",
                       "-c",
                       mount + "\"$@\"; status=$?; ls -A \"$0\" > \"$0.left\"; exit $status",
                       tmp};
        Outcome o = run_loftex(inst.tree, run);
        if (c.work_files_fit) {
            EXPECT_EQ(o.status, 0) << o.err;
        }
        if (o.status == 0) {
            EXPECT_EQ(o.row(4), "");
            EXPECT_EQ(o.err, "loftex: C:\\KAVORN\\BRASKO.EXE ended with exit code 0.\n");
        } else {
            EXPECT_EQ(o.status, 1);
            EXPECT_NE(o.err.find("its work files cannot be written: No space left on device."),
                      std::string::npos)
                << o.err;
        }
        EXPECT_EQ(read_file(tmp + ".left"), "") << "left in the work folder's file system";
    }
}

// Any signal that would end LOFTEX: the keyboard's, kill's, a timer's, the
// limits', a real-time one, the one abort() sends.
// What the program leaves on the work drive goes with the work folder.
TEST_F(DosboxRun, AFileLeftOnTheWorkDriveIsRemovedWithTheWorkFolder) {
    // push cs; pop ds; mov ah,3Ch; xor cx,cx; mov dx,26; int 21h (creates the
    // file named at offset 26); mov ah,86h; mov cx,7; mov dx,0A120h; int 15h
    // (waits half a second, for the test to see it); mov ax,4C00h; int 21h
    const unsigned char code[] = {0x0E, 0x1F, 0xB4, 0x3C, 0x31, 0xC9, 0xBA, 0x1A, 0x00,
                                  0xCD, 0x21, 0xB4, 0x86, 0xB9, 0x07, 0x00, 0xBA, 0x20,
                                  0xA1, 0xCD, 0x15, 0xB8, 0x00, 0x4C, 0xCD, 0x21};
    std::string program(reinterpret_cast<const char*>(code), sizeof code);
    DosInstallation inst(dos_exe(program + std::string("Y:\\LEFT.TMP", 12)));
    inst.tree.folder("tmp");
    Invocation run = inst.typical();
    run.env["TMPDIR"] = inst.tree.path("tmp");
    bool left = false;
    run.while_running = [&](int pid) {
        wait_for(
            [&] {
                for (const std::string& work : entries_of(inst.tree.path("tmp")))
                    left = left || access(inst.tree.path("tmp/" + work + "/RUN/LEFT.TMP").c_str(),
                                          F_OK) == 0;
                return left || ended(pid);
            },
            20);
    };
    Outcome o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(left) << "the program made no file on the work drive";
    EXPECT_EQ(entries_of(inst.tree.path("tmp")), std::vector<std::string>{});
}

TEST_F(DosboxRun, ASignalEndsDosboxAndRemovesTheWorkFolder) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, SIGPROF, SIGABRT,
                    SIGRTMIN}) {
        SCOPED_TRACE(sig < SIGRTMIN ? strsignal(sig) : "real-time signal " + std::to_string(sig));
        DosInstallation inst(dos_exe(dos_endless_loop()));
        inst.tree.folder("tmp");
        std::string tmp = inst.tree.path("tmp");
        Invocation run = inst.typical();
        run.env["TMPDIR"] = tmp;
        bool started = false;
        run.while_running = [&](int pid) {
            started = wait_for([&] { return !processes_naming(tmp).empty(); }, 20);
            usleep(300000); // well into the run
            kill(pid, sig);
        };
        Outcome o = run_loftex(inst.tree, run);
        EXPECT_TRUE(started);
        EXPECT_EQ(o.status, 128 + sig) << o.err;
        EXPECT_TRUE(wait_for([&] { return processes_naming(tmp).empty(); }, 5))
            << "DOSBox is still running";
        EXPECT_EQ(entries_of(tmp), std::vector<std::string>{});
    }
}

// A SIGKILL cannot be caught: DOSBox goes with LOFTEX all the same, though
// the work folder stays.
TEST_F(DosboxRun, DosboxDiesWithAKilledLoftex) {
    DosInstallation inst(dos_exe(dos_endless_loop()));
    inst.tree.folder("tmp");
    std::string tmp = inst.tree.path("tmp");
    Invocation run = inst.typical();
    run.env["TMPDIR"] = tmp;
    bool started = false;
    run.while_running = [&](int pid) {
        started = wait_for([&] { return !processes_naming(tmp).empty(); }, 20);
        usleep(300000);
        kill(pid, SIGKILL);
    };
    Outcome o = run_loftex(inst.tree, run);
    EXPECT_TRUE(started);
    EXPECT_EQ(o.status, 128 + SIGKILL);
    EXPECT_TRUE(wait_for([&] { return processes_naming(tmp).empty(); }, 5))
        << "DOSBox is still running";
}

// Install programs are often 64 KiB or more: the launcher's count of the
// bytes still to check borrows into its high word.
TEST_F(DosboxRun, AProgramOfAnySizeRuns) {
    for (std::size_t padding : {std::size_t{0xFF00}, std::size_t{0x10000}, std::size_t{300000}}) {
        SCOPED_TRACE(padding);
        // The exit first: the padding behind it is loaded, never run.
        std::string exe = dos_exit_code(7) + std::string(padding, '\x90');
        DosInstallation inst(dos_exe(exe));
        HeadlessDosbox dosbox(inst);
        ASSERT_TRUE(dosbox.configured);
        EXPECT_EQ(run_in_process({"BRASKO.EXE"}), 7);
    }
}

// The launcher only reads the program to check it: a program on a drive
// it cannot write runs.
TEST_F(DosboxRun, AProgramOnAReadOnlyDriveRuns) {
    const std::string unshare = "/usr/bin/unshare";
    DosInstallation inst(dos_exe(dos_exit_code(7)));
    std::string folder = inst.tree.path("C/KAVORN");
    const std::string read_only =
        "mount --bind \"$0\" \"$0\" && mount -o remount,ro,bind \"$0\" || exit 125; ";
    // A write refused inside the mount says 42, which neither unshare nor
    // mount says when it cannot do its part.
    std::string probe = unshare + " -rm sh -c " +
                        shell_quote(read_only + "touch \"$0/x\" || exit 42") + " " +
                        shell_quote(folder) + " 2>/dev/null";
    if (std::system(probe.c_str()) >> 8 != 42)
        GTEST_SKIP() << "a read-only bind mount cannot be made here (unshare -rm, mount)";
    Invocation run = inst.typical();
    run.wrapper = {unshare, "-rm", "sh", "-c", read_only + "exec \"$@\"", folder};
    Outcome o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "loftex: C:\\KAVORN\\BRASKO.EXE ended with exit code 7.\n");
}

// The machine code of a DOS program that makes Y:\RUNNING.TMP on the work
// drive and then runs for ever.
std::string dos_runs_for_ever() {
    // push cs; pop ds; mov ah,3Ch; xor cx,cx; mov dx,13; int 21h (creates
    // the file named at offset 13); jmp $
    const unsigned char code[] = {0x0E, 0x1F, 0xB4, 0x3C, 0x31, 0xC9, 0xBA,
                                  0x0D, 0x00, 0xCD, 0x21, 0xEB, 0xFE};
    return std::string(reinterpret_cast<const char*>(code), sizeof code) +
           std::string("Y:\\RUNNING.TMP", 15);
}

// Once the program has made its file in a work folder under tmp (or pid,
// when not 0, has ended), DOSBox is killed. Whether the program had made it.
bool kill_dosbox_once_running(const std::string& tmp, int pid) {
    bool running = wait_for(
        [&] {
            for (const std::string& work : entries_of(tmp))
                if (access((tmp + "/" + work + "/RUN/RUNNING.TMP").c_str(), F_OK) == 0) return true;
            return pid != 0 && ended(pid);
        },
        20);
    for (int dosbox : processes_naming(tmp)) kill(dosbox, SIGKILL);
    return running;
}

// DOSBox dies while the program runs, so that nothing records its end: the
// end is unknown, and never told as a program that did not run, nor as any
// way of ending; on the terminal, where the line tells the result, and
// without one, where the result file does.
TEST_F(DosboxRun, AnEndNobodyRecordedIsUnknown) {
    {
        SCOPED_TRACE("on the terminal");
        DosInstallation inst(dos_exe(dos_runs_for_ever()));
        inst.tree.folder("tmp");
        std::string tmp = inst.tree.path("tmp");
        Invocation run = inst.typical();
        run.env["TMPDIR"] = tmp;
        bool running = false;
        run.while_running = [&](int pid) { running = kill_dosbox_once_running(tmp, pid); };
        Outcome o = run_loftex(inst.tree, run);
        EXPECT_TRUE(running);
        EXPECT_EQ(o.status, 0) << o.err;
        // The first note; one on the screen may follow, as the line was cut.
        EXPECT_EQ(o.err.rfind("loftex: C:\\KAVORN\\BRASKO.EXE ran under DOSBox, and how it ended "
                              "is unknown: its result was not recorded.\n",
                              0),
                  0u)
            << o.err;
        EXPECT_EQ(o.err.find("resident"), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find("did not run"), std::string::npos) << o.err;
    }
    {
        SCOPED_TRACE("without a terminal");
        DosInstallation inst(dos_exe(dos_runs_for_ever()));
        inst.tree.folder("tmp");
        std::string tmp = inst.tree.path("tmp");
        drive_test::EnvGuard tmpdir("TMPDIR", tmp.c_str());
        HeadlessDosbox dosbox(inst);
        ASSERT_TRUE(dosbox.configured);
        bool running = false;
        std::thread killer([&] { running = kill_dosbox_once_running(tmp, 0); });
        int result = run_in_process({"BRASKO.EXE"});
        killer.join();
        EXPECT_TRUE(running);
        EXPECT_EQ(result, host::dosbox_end_unknown);
    }
}

// An empty element of PATH is no way to the current folder's dosbox.
TEST_F(DosboxRun, AnEmptyPathElementNeverRunsTheCurrentFoldersDosbox) {
    for (const char* elements : {":{nothing}", "{nothing}::{nothing}", "{nothing}:"}) {
        SCOPED_TRACE(elements);
        DosInstallation inst(dos_exe(dos_exit_code(0)));
        std::string marker = inst.tree.path("dosbox-ran");
        inst.tree.file("C/KAVORN/dosbox", "#!/bin/sh\n: > '" + marker + "'\n", 0755);
        Invocation run = inst.typical();
        run.path = elements;
        for (std::size_t at; (at = run.path.find("{nothing}")) != std::string::npos;)
            run.path.replace(at, 9, inst.tree.path("nothing"));
        Outcome o = run_loftex(inst.tree, run);
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_TRUE(rows_are(o, 4, cannot_start));
        EXPECT_NE(o.err.find("running it needs DOSBox"), std::string::npos) << o.err;
        EXPECT_EQ(read_file(marker), "") << "./dosbox ran";
        struct stat st;
        EXPECT_NE(stat(marker.c_str(), &st), 0) << "./dosbox ran";
    }
}

TEST_F(DosboxRun, LoftexDosboxNamesTheEmulator) {
    DosInstallation inst(dos_exe(dos_exit_code(0)));
    std::string marker = inst.tree.path("emulator-ran");
    inst.tree.file(
        "emu/my-dosbox",
        "#!/bin/sh\n: > '" + marker + "'\nexec '" + dosbox_folder() + "/dosbox' \"$@\"\n", 0755);
    Invocation run = inst.typical();
    run.path = inst.tree.path("nothing");
    run.env["LOFTEX_DOSBOX"] = inst.tree.path("emu/my-dosbox");
    Outcome o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 0) << o.err;
    struct stat st;
    EXPECT_EQ(stat(marker.c_str(), &st), 0);

    run.path = inst.tree.path("emu");
    run.env["LOFTEX_DOSBOX"] = "my-dosbox"; // a name is looked up along PATH
    unlink(marker.c_str());
    o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(stat(marker.c_str(), &st), 0);

    run.env["LOFTEX_DOSBOX"] = inst.tree.path("emu/missing");
    o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_TRUE(rows_are(o, 4, cannot_start));
    EXPECT_NE(o.err.find("LOFTEX_DOSBOX names"), std::string::npos) << o.err;
}

// DOSBox opens the program by its name, a while after LOFTEX checked it:
// an emulator wrapper changes what lies at that name just before DOSBox
// starts, and the launcher runs nothing but the bytes LOFTEX checked.
TEST_F(DosboxRun, AProgramSwappedBeforeDosboxRunsIsRefused) {
    const std::string checked = dos_exe(dos_exit_code(0));
    struct Case {
        const char* name;
        std::string swap; // shell commands run in the installation's folder
        const char* reason;
    };
    const std::string other = "DOSBox found another file in its place than the one LOFTEX checked";
    const Case cases[] = {
        {"the same bytes again", "cp C/KAVORN/BRASKO.EXE copy && mv copy C/KAVORN/BRASKO.EXE",
         nullptr},
        {"another program of the same size", "mv same-size.exe C/KAVORN/BRASKO.EXE", other.c_str()},
        {"a longer one", "mv longer.exe C/KAVORN/BRASKO.EXE", other.c_str()},
        {"a link to a program outside every drive",
         "ln -sf \"$PWD/outside/BRASKO.EXE\" C/KAVORN/BRASKO.EXE", other.c_str()},
        {"removed", "rm C/KAVORN/BRASKO.EXE",
         "DOSBox could not read it to check it: file not found (DOS error 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DosInstallation inst(checked);
        std::string same_size = dos_exe(dos_exit_code(9));
        ASSERT_EQ(same_size.size(), checked.size());
        inst.tree.file("same-size.exe", same_size);
        inst.tree.file("longer.exe", checked + std::string(512, '\x90'));
        inst.tree.file("outside/BRASKO.EXE", same_size);
        inst.tree.file("emu/swapping-dosbox",
                       "#!/bin/sh\ncd '" + inst.tree.root() + "' && " + c.swap + "\nexec '" +
                           dosbox_folder() + "/dosbox' \"$@\"\n",
                       0755);
        Invocation run = inst.typical();
        run.env["LOFTEX_DOSBOX"] = inst.tree.path("emu/swapping-dosbox");
        Outcome o = run_loftex(inst.tree, run);
        if (!c.reason) {
            EXPECT_EQ(o.status, 0) << o.err;
            continue;
        }
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_TRUE(rows_are(o, 4, cannot_start));
        EXPECT_NE(
            o.err.find("C:\\KAVORN\\BRASKO.EXE is a DOS program, and " + std::string(c.reason)),
            std::string::npos)
            << o.err;
    }
}

TEST_F(DosboxRun, WithoutDosboxTheLaunchFailsWithAReason) {
    DosInstallation inst(dos_exe(dos_exit_code(0)));
    Invocation run = inst.typical();
    run.path = inst.tree.path("nothing");
    Outcome o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(rows_are(o, 4, cannot_start));
    EXPECT_NE(o.err.find("C:\\KAVORN\\BRASKO.EXE is a DOS program; running it needs DOSBox"),
              std::string::npos)
        << o.err;
}

} // namespace

// A DOSBox user's configuration gives the drives and the settings DOSBox
// runs the install program with; its own start-up lines never run.
TEST_F(StandInRun, TheUsersDosboxSettingsWithoutItsStartUp) {
    DosInstallation inst;
    inst.tree.file("dosbox.conf", drive_test::with_root(inst.tree, "[dos]\nxms=false\n\n"
                                                                   "[autoexec]\n"
                                                                   "mount c {root}/C\n"
                                                                   "mount b {root}/B\n"
                                                                   "c:\n"
                                                                   "echo ran>\\KAVORN\\RAN.TXT\n"));
    struct Case {
        const char* name;
        bool from_conf;
        bool xms; // DOSBox's own default is an XMS driver
    };
    const Case cases[] = {
        {.name = "LOFTEX_DRIVES", .from_conf = false, .xms = true},
        {.name = "LOFTEX_DOSBOX_CONF", .from_conf = true, .xms = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Invocation run = inst.typical();
        if (c.from_conf) {
            run.drives = "";
            run.env["LOFTEX_DOSBOX_CONF"] = inst.tree.path("dosbox.conf");
        }
        Outcome o = run_loftex(inst.tree, run);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(inst.received(), with_length(eight_words));
        std::string found = read_file(inst.tree.path("C/KAVORN/BRASKO.DOS"));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(static_cast<unsigned char>(found[0]) == 0x80, c.xms);
        EXPECT_EQ(read_file(inst.tree.path("C/KAVORN/RAN.TXT")), "") << "an autoexec line ran";
    }
}
