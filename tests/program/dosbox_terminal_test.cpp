// A DOS install program on the user's terminal: the stand-in assembled from
// tests/dos/screen_stand_in.s runs under DOSBox, with no display, from
// LOFTEX in tmux; its screen comes over the serial line, the keys typed in
// tmux go to it, and what it left stays once it has ended.
#include <gtest/gtest.h>

#include "support/dosbox.h"
#include "support/loftex_run.h"
#include "support/terminal_run.h"
#include "support/tmux.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

using namespace testing_support;

namespace {

const std::string ended_note = "loftex: C:\\KAVORN\\BRASKO.EXE ended with exit code 42.";
const std::string notice = "Video mode 13h is a graphics mode, which the terminal cannot show.";

// The installation with the stand-in of the given variant (PLAIN,
// GRAPHICS, VECTORS) as its install program.
struct StandIn : Installation {
    explicit StandIn(const std::string& variant) {
        std::string code = read_file(std::string(LOFTEX_STAND_IN_DIR) + "/" + variant + ".COM");
        std::remove(tree.path("C/KAVORN/BRASKO.EXE").c_str());
        tree.file("C/KAVORN/BRASKO.EXE", dos_exe(code));
        tree.folder(".home");
    }
    // LOFTEX keeps DOSBox without a window itself: nothing here asks SDL
    // for a dummy display.
    Invocation run() const {
        Invocation inv = typical();
        allow_dosbox(inv, tree.path(".home"));
        inv.env.erase("SDL_VIDEODRIVER");
        return inv;
    }
};

class DosboxOnTheTerminal : public testing::Test {
  protected:
    void SetUp() override {
        if (!Tmux::available()) GTEST_SKIP() << "tmux is not installed";
        std::string why = dosbox_unavailable();
        if (!why.empty()) GTEST_SKIP() << why;
        unsetenv("DISPLAY"); // before tmux starts, so that nothing below has one
    }
};

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) names.push_back(e->d_name);
        closedir(dir);
    }
    return names;
}

// The pseudo-terminal a child of pid holds open: DOSBox's COM1, as its
// standard streams are /dev/null. "" when there is none.
std::string line_of_child(pid_t pid) {
    for (const std::string& name : entries("/proc")) {
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string stat = read_file("/proc/" + name + "/stat");
        std::size_t close = stat.rfind(") ");
        if (close == std::string::npos) continue;
        int parent = 0;
        if (std::sscanf(stat.c_str() + close + 2, "%*c %d", &parent) != 1 || parent != pid)
            continue;
        std::string fds = "/proc/" + name + "/fd";
        for (const std::string& fd : entries(fds)) {
            char target[256] = {};
            ssize_t n = readlink((fds + "/" + fd).c_str(), target, sizeof target - 1);
            if (n > 0 && std::string(target).rfind("/dev/pts/", 0) == 0) return target;
        }
    }
    return "";
}

// Whether a process of another user (root can be one: nobody) or, for a
// user who is not root, any other process of the user, can open the line.
bool others_can_open(const std::string& line) {
    pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        int fd = open(line.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        _exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(DosboxOnTheTerminal, ItsScreenAndKeysAreOnTheTerminalAndItsLastScreenStays) {
    Tmux tmux;
    StandIn inst("PLAIN");
    TerminalRun run(tmux, inst, inst.run());
    // LOFTEX's screen is the one the program starts on; its output starts
    // at the text cursor.
    ASSERT_TRUE(tmux.wait_for_row(5, "Type:")) << testing::PrintToString(tmux.screen());
    EXPECT_TRUE(tmux.wait_for_row(4, "BIOS TEXT"));
    EXPECT_TRUE(tmux.wait_for_row(12, std::string(20, ' ') + "DIRECT VIDEO"));
    EXPECT_EQ(tmux.screen()[1].find("KAVORN Print Driver Update Utility"), 22u);
    for (const std::string& row : tmux.screen()) {
        EXPECT_EQ(row.find("LAUNCH"), std::string::npos) << "DOSBox's own start-up: " << row;
        EXPECT_EQ(row.find("Z:\\"), std::string::npos) << "DOSBox's own start-up: " << row;
    }
    // Typed keys as the program reads them from INT 16h: Ctrl+C is DOS's
    // Ctrl+C, and the prefix key gives Alt and Ctrl+Break (the BIOS's 0000h).
    tmux.type("ab", false);
    tmux.press("F5");
    tmux.press("C-c");
    tmux.press("C-]");
    tmux.type("x", false);
    tmux.press("C-]");
    tmux.press("C-c");
    EXPECT_TRUE(tmux.wait_for_row(5, "Type: <1E61><3062><3F00><2E03><2D00><0000>"))
        << testing::PrintToString(tmux.screen());
    auto cursor_shown = [&] {
        return tmux.query({"display-message", "-p", "#{cursor_flag}"}) == "1";
    };
    EXPECT_TRUE(cursor_shown());
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(6, "DOS key:"));
    EXPECT_TRUE(tmux.wait_until([&] { return !cursor_shown(); })) << "the program hid it";
    tmux.type("z", false);
    ASSERT_EQ(run.status(), 0);
    ASSERT_TRUE(tmux.wait_for_row(8, "$"));
    EXPECT_TRUE(cursor_shown()) << "shown again at the end";
    std::vector<std::string> rows = tmux.screen();
    EXPECT_EQ(rows[4], "BIOS TEXT");
    EXPECT_EQ(rows[6], "DOS key: BYE");
    EXPECT_EQ(rows[7], ended_note);
    EXPECT_EQ(rows[12], std::string(20, ' ') + "DIRECT VIDEO");
    EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
}

TEST_F(DosboxOnTheTerminal, AGraphicsModeGetsANoticeAndTheLineKeepsRunning) {
    Tmux tmux;
    StandIn inst("GRAPHICS");
    TerminalRun run(tmux, inst, inst.run());
    ASSERT_TRUE(tmux.wait_for_row(0, notice)) << testing::PrintToString(tmux.screen());
    EXPECT_EQ(tmux.screen()[1], "LOFTEX_DOSBOX_WINDOW=1 shows it in DOSBox's own window.");
    tmux.type("a", false);
    // Back in text mode: the BIOS cleared the page, the notice is gone.
    ASSERT_TRUE(tmux.wait_for_row(1, "Type:")) << testing::PrintToString(tmux.screen());
    EXPECT_EQ(tmux.screen()[0], "BIOS TEXT");
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(2, "DOS key:"));
    tmux.type("z", false);
    EXPECT_EQ(run.status(), 0);
    EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
}

// DOSBox runs without a window whatever SDL the user's environment names,
// unless LOFTEX_DOSBOX_WINDOW=1 asks for its window; the terminal shows the
// program either way. (With no display here, the window SDL opens is its
// dummy one, which the user's own SDL_VIDEODRIVER names.)
TEST_F(DosboxOnTheTerminal, DosboxHasAWindowOnlyWhenAskedAndTheTerminalShowsTheProgramEither) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
    };
    const Case cases[] = {
        {"an SDL display that cannot open here", {{"SDL_VIDEODRIVER", "x11"}}},
        {"the window asked for", {{"SDL_VIDEODRIVER", "dummy"}, {"LOFTEX_DOSBOX_WINDOW", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tmux tmux;
        StandIn inst("PLAIN");
        Invocation inv = inst.run();
        for (const auto& [name, value] : c.env) inv.env[name] = value;
        TerminalRun run(tmux, inst, inv);
        ASSERT_TRUE(tmux.wait_for_row(5, "Type:")) << testing::PrintToString(tmux.screen());
        tmux.press("Enter");
        ASSERT_TRUE(tmux.wait_for_row(6, "DOS key:"));
        tmux.type("z", false);
        EXPECT_EQ(run.status(), 0);
        EXPECT_TRUE(tmux.wait_for_row(7, ended_note));
    }
}

// A program DOS cannot load under DOSBox: LOFTEX's screen says so, and the
// note on standard error says why, over the line as over the file.
TEST_F(DosboxOnTheTerminal, AProgramDosCannotLoadIsToldAtTheEnd) {
    Tmux tmux;
    StandIn inst("PLAIN");
    inst.tree.file("C/KAVORN/BRASKO.EXE", dos_exe(std::string("\xB8\x00\x4C\xCD\x21"), 0xFFFF));
    TerminalRun run(tmux, inst, inst.run());
    EXPECT_EQ(run.status(), 1);
    EXPECT_TRUE(tmux.wait_for_row(5, "the program could not be started."))
        << testing::PrintToString(tmux.screen());
    // The note is longer than a row: the terminal wraps it.
    std::string text;
    for (const std::string& row : tmux.screen()) text += row;
    EXPECT_NE(
        text.find("loftex: C:\\KAVORN\\BRASKO.EXE is a DOS program, and DOS could not load it "
                  "under DOSBox: not enough memory (DOS error 8)."),
        std::string::npos)
        << text;
    EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
}

// The result travels on the line: a program that takes the result file's
// place on the launcher's drive changes nothing of what LOFTEX reports.
TEST_F(DosboxOnTheTerminal, TheResultComesOverTheLineWhateverTheProgramDidToTheFile) {
    Tmux tmux;
    StandIn inst("FORGE");
    TerminalRun run(tmux, inst, inst.run());
    ASSERT_TRUE(tmux.wait_for_row(5, "Type:")) << testing::PrintToString(tmux.screen());
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(6, "DOS key:"));
    tmux.type("z", false);
    EXPECT_EQ(run.status(), 0);
    EXPECT_TRUE(tmux.wait_for_row(7, ended_note)) << testing::PrintToString(tmux.screen());
}

// The program changed in place just before DOSBox starts (one byte of its
// header, which DOS's loader does not read): the launcher's check comes
// before the line opens, and its refusal is told at the end as well.
TEST_F(DosboxOnTheTerminal, AProgramChangedBeforeDosboxRunsIsToldAtTheEnd) {
    Tmux tmux;
    StandIn inst("PLAIN");
    inst.tree.file("emu/changing-dosbox",
                   "#!/bin/sh\nprintf 'x' | dd of='" + inst.tree.path("C/KAVORN/BRASKO.EXE") +
                       "' bs=1 seek=18 conv=notrunc 2>/dev/null\nexec '" + dosbox_folder() +
                       "/dosbox' \"$@\"\n",
                   0755);
    Invocation inv = inst.run();
    inv.env["LOFTEX_DOSBOX"] = inst.tree.path("emu/changing-dosbox");
    TerminalRun run(tmux, inst, inv);
    EXPECT_EQ(run.status(), 1);
    EXPECT_TRUE(tmux.wait_for_row(5, "the program could not be started."))
        << testing::PrintToString(tmux.screen());
    std::string text;
    for (const std::string& row : tmux.screen()) text += row;
    // The note is longer than a row: the terminal wraps it.
    EXPECT_NE(text.find("loftex: C:\\KAVORN\\BRASKO.EXE is a DOS program, and DOSBox found "
                        "another file"),
              std::string::npos)
        << text;
    EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
}

TEST_F(DosboxOnTheTerminal, NoOtherProcessCanOpenTheLine) {
    Tmux tmux;
    StandIn inst("PLAIN");
    TerminalRun run(tmux, inst, inst.run());
    ASSERT_TRUE(tmux.wait_for_row(5, "Type:"));
    std::string line = line_of_child(run.pid());
    ASSERT_NE(line, "");
    struct stat st {};
    ASSERT_EQ(stat(line.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, getuid());
    EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << st.st_mode;
    EXPECT_FALSE(others_can_open(line));
    tmux.press("Enter");
    tmux.type("z", false);
    EXPECT_EQ(run.status(), 0);
}

// A program that leaves the timer and COM1 vectors pointing into its own
// memory, and one that ends through DOS's Ctrl+C action (which the DOSBox
// of this machine alone would never return from), still leave LOFTEX able
// to end and the terminal as it was.
TEST_F(DosboxOnTheTerminal, StrayVectorsOrCtrlCStillLetLoftexEnd) {
    {
        SCOPED_TRACE("vectors");
        Tmux tmux;
        StandIn inst("VECTORS");
        TerminalRun run(tmux, inst, inst.run());
        ASSERT_TRUE(tmux.wait_for_row(5, "Type:"));
        tmux.press("Enter");
        ASSERT_TRUE(tmux.wait_for_row(6, "DOS key:"));
        tmux.type("z", false);
        EXPECT_EQ(run.status(), 0);
        EXPECT_TRUE(tmux.wait_for_row(7, ended_note));
        EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
    }
    {
        SCOPED_TRACE("Ctrl+C");
        Tmux tmux;
        StandIn inst("PLAIN");
        TerminalRun run(tmux, inst, inst.run());
        ASSERT_TRUE(tmux.wait_for_row(5, "Type:"));
        tmux.press("Enter");
        ASSERT_TRUE(tmux.wait_for_row(6, "DOS key:"));
        tmux.press("C-c");
        EXPECT_EQ(run.status(), 0);
        EXPECT_TRUE(tmux.wait_for_row(7, "loftex: C:\\KAVORN\\BRASKO.EXE was ended by Ctrl+C."))
            << testing::PrintToString(tmux.screen());
        EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
    }
}

// Whether a row of the screen is the text.
bool shows_row(const Tmux& tmux, const std::string& text) {
    std::vector<std::string> rows = tmux.screen();
    return std::find(rows.begin(), rows.end(), text) != rows.end();
}

// The endings DOS itself decides, where DOSBox alone would repeat the
// faulting instruction for ever or never come back from Ctrl+C: the
// program ends as it would under MS-DOS, and the exit note names how.
TEST_F(DosboxOnTheTerminal, EachEndingDosDecidesEndsTheProgramAndTheNoteNamesIt) {
    struct Case {
        const char* variant;
        std::vector<std::string> keys; // pressed once the program has started
        const char* note;              // behind "loftex: C:\KAVORN\BRASKO.EXE "
        const char* shown;             // a row the program's screen ends with, or ""
    };
    const Case cases[] = {
        {"E_DIVIDE", {}, "was ended after a divide error (Divide overflow).", "Divide overflow"},
        {"E_OPCODE", {}, "was ended after an invalid opcode.", ""},
        {"E_DOSREAD", {"C-c"}, "was ended by Ctrl+C.", ""},
        {"E_DOSREAD", {"C-]", "C-c"}, "was ended by Ctrl+C.", ""}, // Ctrl+Break
        {"E_DOSREAD", {"a", "Enter"}, "ended with exit code 5.", ""},
        // The program's own Ctrl+C handler decides, as under MS-DOS.
        {"E_IRET23", {"C-c", "a", "Enter"}, "ended with exit code 5.", ""},
        {"E_RETF23", {"C-c"}, "was ended by Ctrl+C.", ""},
        // A line prompt looks once its line is in: DOSBox reads the line.
        {"E_DOSLINE", {"a", "C-c", "Enter"}, "was ended by Ctrl+C.", ""},
        {"E_DOSLINE", {"a", "C-]", "C-c", "Enter"}, "was ended by Ctrl+C.", ""},
        {"E_DOSLINE", {"a", "Enter"}, "ended with exit code 5.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variant) + " " + testing::PrintToString(c.keys));
        Tmux tmux;
        StandIn inst(c.variant);
        TerminalRun run(tmux, inst, inst.run());
        ASSERT_TRUE(tmux.wait_until([&] {
            for (const std::string& row : tmux.screen())
                if (row.find("DIVIDE BY ZERO") == 0 || row.find("INVALID OPCODE") == 0 ||
                    row.find("READ THROUGH DOS:") == 0 || row.find("READ A LINE") == 0)
                    return true;
            return false;
        })) << testing::PrintToString(tmux.screen());
        for (const std::string& key : c.keys) tmux.press(key);
        EXPECT_EQ(run.status(), 0);
        std::string note = std::string("loftex: C:\\KAVORN\\BRASKO.EXE ") + c.note;
        EXPECT_TRUE(tmux.wait_until([&] { return shows_row(tmux, note); }))
            << testing::PrintToString(tmux.screen());
        if (*c.shown) {
            EXPECT_TRUE(shows_row(tmux, c.shown)) << testing::PrintToString(tmux.screen());
        }
        EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
    }
}

// The processes whose parent is pid.
std::vector<pid_t> children_of(pid_t pid) {
    std::vector<pid_t> children;
    for (const std::string& name : entries("/proc")) {
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string stat = read_file("/proc/" + name + "/stat");
        std::size_t close = stat.rfind(") ");
        int parent = 0;
        if (close != std::string::npos &&
            std::sscanf(stat.c_str() + close + 2, "%*c %d", &parent) == 1 && parent == pid)
            children.push_back(std::stoi(name));
    }
    return children;
}

// The screen's rows run together without their spaces, and text without
// its spaces: a note longer than a row wraps where a space may fall.
std::string unspaced(const std::string& text) {
    std::string out;
    for (char ch : text)
        if (ch != ' ') out += ch;
    return out;
}
std::string screen_text(const Tmux& tmux) {
    std::string text;
    for (const std::string& row : tmux.screen()) text += row;
    return unspaced(text);
}

// Programs that forge the launcher's result on the line: one sends a result
// while it runs and then DOSBox dies, one stays resident with INT 21h hooked
// to answer the launcher's get-return-code and to send a result after the
// launcher's. Neither is taken for what became of the program.
TEST_F(DosboxOnTheTerminal, AResultTheProgramForgedIsNotTaken) {
    struct Case {
        const char* variant;
        bool dosbox_dies; // once the program has shown FORGED
        const char* note; // behind "loftex: C:\KAVORN\BRASKO.EXE "
    };
    const Case cases[] = {
        {"E_FORGE", true,
         "ran under DOSBox, and how it ended is unknown: its result was not recorded."},
        {"E_RESIDENT", false, "ended and stayed resident, with exit code 0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        Tmux tmux;
        StandIn inst(c.variant);
        TerminalRun run(tmux, inst, inst.run());
        if (c.dosbox_dies) {
            ASSERT_TRUE(tmux.wait_until([&] { return shows_row(tmux, "FORGED"); }))
                << testing::PrintToString(tmux.screen());
            for (pid_t child : children_of(run.pid())) kill(child, SIGKILL);
        }
        EXPECT_EQ(run.status(), 0);
        std::string note = unspaced(std::string("loftex: C:\\KAVORN\\BRASKO.EXE ") + c.note);
        EXPECT_TRUE(tmux.wait_until([&] {
            return screen_text(tmux).find(note) != std::string::npos;
        })) << screen_text(tmux);
        EXPECT_EQ(screen_text(tmux).find("notenoughmemory"), std::string::npos);
        EXPECT_EQ(screen_text(tmux).find("exitcode99"), std::string::npos);
        EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
    }
}

// LOFTEX_PREFIX for a terminal or multiplexer that takes Ctrl+]: the key it
// names is the prefix, and Ctrl+] is a key like any other; a value LOFTEX
// cannot take is told at the end, and Ctrl+] stays the prefix.
TEST_F(DosboxOnTheTerminal, ThePrefixKeyIsASetting) {
    struct Case {
        const char* setting;
        const char* prefix; // as tmux names the key
        const char* keys;   // what the program shows for Alt+X, Ctrl+Break, Ctrl+] or Ctrl+^
        const char* note;   // a note after the program's, or ""
    };
    const Case cases[] = {
        {"^^", "C-^", "Type: <2D00><0000><1B1D>", ""},
        {"^M", "C-]", "Type: <2D00><0000><071E>",
         "loftex: LOFTEX_PREFIX names no control key in caret notation that LOFTEX can take for "
         "the prefix (such as ^^ or ^A); Ctrl+] was the prefix."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        Tmux tmux;
        StandIn inst("PLAIN");
        Invocation inv = inst.run();
        inv.env["LOFTEX_PREFIX"] = c.setting;
        TerminalRun run(tmux, inst, inv);
        ASSERT_TRUE(tmux.wait_for_row(5, "Type:")) << testing::PrintToString(tmux.screen());
        tmux.press(c.prefix);
        tmux.type("x", false);
        tmux.press(c.prefix);
        tmux.press("C-c");
        tmux.press(std::string(c.prefix) == "C-^" ? "C-]" : "C-^");
        EXPECT_TRUE(tmux.wait_for_row(5, c.keys)) << testing::PrintToString(tmux.screen());
        tmux.press("Enter");
        ASSERT_TRUE(tmux.wait_for_row(6, "DOS key:"));
        tmux.type("z", false);
        EXPECT_EQ(run.status(), 0);
        EXPECT_TRUE(tmux.wait_until([&] { return shows_row(tmux, ended_note); }))
            << testing::PrintToString(tmux.screen());
        if (*c.note) {
            EXPECT_NE(screen_text(tmux).find(unspaced(c.note)), std::string::npos)
                << screen_text(tmux);
        } else {
            EXPECT_EQ(screen_text(tmux).find("LOFTEX_PREFIX"), std::string::npos);
        }
        EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
    }
}

// A signal that would end LOFTEX, sent while the DOS program's screen is
// shown: DOSBox goes, the work folder too, the terminal's settings are put
// back, and LOFTEX ends as the signal would.
TEST_F(DosboxOnTheTerminal, ASignalWhileTheProgramIsShownPutsEverythingBack) {
    for (int sig : {SIGTERM, SIGUSR1, SIGALRM, SIGXCPU, SIGRTMIN}) {
        SCOPED_TRACE(sig < SIGRTMIN ? strsignal(sig) : "a real-time signal");
        Tmux tmux;
        StandIn inst("PLAIN");
        inst.tree.folder("tmp");
        Invocation inv = inst.run();
        inv.env["TMPDIR"] = inst.tree.path("tmp");
        TerminalRun run(tmux, inst, inv);
        ASSERT_TRUE(tmux.wait_for_row(5, "Type:"));
        kill(run.pid(), sig);
        EXPECT_EQ(run.status(), 128 + sig);
        EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
        EXPECT_TRUE(tmux.wait_until([&] {
            return processes_naming(inst.tree.path("tmp")).empty();
        })) << "DOSBox is still running";
        EXPECT_EQ(entries_of(inst.tree.path("tmp")), std::vector<std::string>{});
    }
}

} // namespace

namespace {

// Whether the process is gone within the time, polled.
bool gone_within(pid_t pid, std::chrono::milliseconds time) {
    auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until) {
        if (kill(pid, 0) != 0 && errno == ESRCH) return true;
        usleep(10000);
    }
    return false;
}

// The installation with its work folder under tmp, to be found empty.
struct WatchedStandIn : StandIn {
    WatchedStandIn() : StandIn("PLAIN") { tree.folder("tmp"); }
    Invocation run() const {
        Invocation inv = StandIn::run();
        inv.env["TMPDIR"] = tree.path("tmp");
        return inv;
    }
    bool dosbox_gone() const { return processes_naming(tree.path("tmp")).empty(); }
    std::vector<std::string> left() const { return entries_of(tree.path("tmp")); }
};

} // namespace

// A terminal that cannot place its cursor: the program's screen comes as
// lines at each key wait, and the keys typed on the terminal reach it.
TEST_F(DosboxOnTheTerminal, ADumbTerminalGetsThePlainLinesAndGivesTheKeys) {
    Tmux tmux;
    StandIn inst("PLAIN");
    Invocation inv = inst.run();
    inv.env["TERM"] = "dumb";
    TerminalRun run(tmux, inst, inv);
    auto shows = [&](const std::string& line) {
        return tmux.wait_until([&] {
            for (const std::string& row : tmux.screen())
                if (row == line) return true;
            return false;
        });
    };
    ASSERT_TRUE(shows("Type:")) << testing::PrintToString(tmux.screen());
    tmux.type("a", false);
    tmux.press("Enter");
    ASSERT_TRUE(shows("DOS key:")) << testing::PrintToString(tmux.screen());
    tmux.type("z", false);
    EXPECT_EQ(run.status(), 0);
    EXPECT_TRUE(shows("Type: <1E61>")) << testing::PrintToString(tmux.screen());
    EXPECT_TRUE(shows(ended_note)) << testing::PrintToString(tmux.screen());
    for (const std::string& row : tmux.screen())
        EXPECT_EQ(row.find("\x1b"), std::string::npos) << row;
    EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
}

// No key can come from the terminal: standard input /dev/null, or the
// terminal hung up while SIGHUP is ignored. The run ends, says why where it
// still can, and leaves neither DOSBox nor its work folder.
TEST_F(DosboxOnTheTerminal, NoKeyCanComeFromTheTerminalAndTheRunEnds) {
    {
        SCOPED_TRACE("standard input /dev/null");
        Tmux tmux;
        WatchedStandIn inst;
        TerminalRun run(tmux, inst, inst.run(), "</dev/null");
        EXPECT_EQ(run.status(), 1);
        std::string text;
        for (const std::string& row : tmux.screen()) text += row;
        EXPECT_NE(text.find("loftex: standard input ended while C:\\KAVORN\\BRASKO.EXE waited "
                            "for a key"),
                  std::string::npos)
            << text;
        EXPECT_TRUE(inst.dosbox_gone());
        EXPECT_EQ(inst.left(), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("a hang-up with SIGHUP ignored");
        Tmux tmux;
        WatchedStandIn inst;
        Invocation inv = inst.run();
        inv.wrapper = {"/bin/sh", "-c", "trap '' HUP; exec \"$0\" \"$@\""};
        TerminalRun run(tmux, inst, inv);
        ASSERT_TRUE(tmux.wait_for_row(5, "Type:")) << testing::PrintToString(tmux.screen());
        pid_t loftex = run.pid();
        tmux.query({"kill-server"});
        EXPECT_TRUE(gone_within(loftex, std::chrono::seconds(20)));
        EXPECT_TRUE(tmux.wait_until([&] { return inst.dosbox_gone(); }))
            << "DOSBox is still running";
        EXPECT_EQ(inst.left(), std::vector<std::string>{});
    }
}

// SIGTERM while the terminal takes no output (its output stopped, as a
// frozen link or a stopped emulator leaves it) and LOFTEX waits to write
// the program's screen: DOSBox and the work folder go at once, and LOFTEX
// ends within two seconds.
TEST_F(DosboxOnTheTerminal, SigtermWhileTheTerminalDoesNotReadEndsAtOnce) {
    Tmux tmux;
    WatchedStandIn inst;
    TerminalRun run(tmux, inst, inst.run());
    ASSERT_TRUE(tmux.wait_for_row(5, "Type:")) << testing::PrintToString(tmux.screen());
    pid_t loftex = run.pid();
    std::string pane = tmux.query({"display-message", "-p", "#{pane_tty}"});
    int tty = open(pane.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(tty, 0) << pane;
    ASSERT_EQ(tcflow(tty, TCOOFF), 0);
    tmux.type("abc", false);
    // LOFTEX waits in a write of the program's new screen.
    auto writing = [&] {
        std::string call = read_file("/proc/" + std::to_string(loftex) + "/syscall");
        return call.rfind(std::to_string(SYS_write) + " 0x1 ", 0) == 0;
    };
    bool blocked = tmux.wait_until(writing);
    auto sent = std::chrono::steady_clock::now();
    kill(loftex, SIGTERM);
    bool gone = gone_within(loftex, std::chrono::seconds(2));
    auto took = std::chrono::steady_clock::now() - sent;
    bool dosbox_gone = inst.dosbox_gone();
    std::vector<std::string> left = inst.left();
    tcflow(tty, TCOON);
    close(tty);
    ASSERT_TRUE(blocked) << "LOFTEX never waited on the terminal";
    EXPECT_TRUE(gone) << "still running";
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_TRUE(dosbox_gone) << "DOSBox is still running";
    EXPECT_EQ(left, std::vector<std::string>{});
    EXPECT_EQ(run.status(), 128 + SIGTERM);
}

// A signal that ends LOFTEX while the DOS program's screen is shown leaves
// the shell's prompt below the program's cursor, not at LOFTEX's own text
// cursor, on the program's screen.
TEST_F(DosboxOnTheTerminal, ASignalLeavesThePromptBelowTheProgramsCursor) {
    Tmux tmux;
    StandIn inst("PLAIN");
    TerminalRun run(tmux, inst, inst.run());
    ASSERT_TRUE(tmux.wait_for_row(5, "Type:")) << testing::PrintToString(tmux.screen());
    tmux.type("ab", false);
    ASSERT_TRUE(tmux.wait_for_row(5, "Type: <1E61><3062>"));
    kill(run.pid(), SIGTERM);
    EXPECT_EQ(run.status(), 128 + SIGTERM);
    // The shell's word on the signal, then its prompt, below the program's
    // text.
    EXPECT_TRUE(tmux.wait_until([&] { return tmux.cursor_row() >= 7; }))
        << testing::PrintToString(tmux.screen());
    std::vector<std::string> rows = tmux.screen();
    EXPECT_EQ(rows[4], "BIOS TEXT");
    EXPECT_EQ(rows[5], "Type: <1E61><3062>");
}
