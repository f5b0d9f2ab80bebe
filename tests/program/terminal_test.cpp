// The program in a real terminal: tmux runs a shell, the test types the
// command and keys a user would, and reads the terminal back.
#include <gtest/gtest.h>

#include "support/loftex_run.h"
#include "support/terminal_run.h"
#include "support/tmux.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

using testing_support::Installation;
using testing_support::Invocation;
using testing_support::read_file;
using testing_support::shell_quote;
using testing_support::TerminalRun;
using testing_support::Tmux;

namespace {

// The frame of the title window as the terminal shows it.
const std::string top = "┌" + [] {
    std::string s;
    for (int i = 0; i < 78; ++i) s += "─";
    return s;
}() + "┐";
const std::string title =
    "│                   KAVORN Print Driver Update Utility v1.05                   │";

const std::string hard_disk_last = "Press [PGDN] for next page, [ESC] to exit.";
const std::string floppy_last = "Press [PGUP] for previous page, [ESC] to exit.";

// "LOFTEX ?" in the product's directory: the help pages, waiting for keys.
Invocation help_run(const Installation& inst) {
    Invocation run = inst.typical();
    run.args = {"?"};
    return run;
}

#define REQUIRE_TMUX()                                                                             \
    if (!Tmux::available()) GTEST_SKIP() << "tmux is not installed"

TEST(Terminal, TypicalRunLeavesThePromptBelowTheFrame) {
    REQUIRE_TMUX();
    Tmux tmux;
    Installation inst;
    TerminalRun run(tmux, inst, inst.typical());
    ASSERT_EQ(run.status(), 0);
    ASSERT_TRUE(tmux.wait_until([&] { return tmux.cursor_row() == 4; }));
    std::vector<std::string> rows = tmux.screen();
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[0], top);
    EXPECT_EQ(rows[1], title);
    EXPECT_EQ(rows[2].substr(0, 3), "└");
    EXPECT_EQ(rows[3], "");
    EXPECT_EQ(rows[4], "$"); // the shell's prompt, where the program left the cursor
    EXPECT_EQ(tmux.cursor_col(), 2);
    EXPECT_TRUE(run.settings_kept());
    EXPECT_EQ(run.received(), "!DRV300\nDRVL300\nDRVL300\nB:\\\nC:\\KAVORN\\\nNULL\n"
                              "!DRV300U\nDRVL300U\n");
}

TEST(Terminal, HelpPagesFollowTheKeysAndEscEndsWithStatusOne) {
    REQUIRE_TMUX();
    Tmux tmux;
    Installation inst;
    TerminalRun run(tmux, inst, help_run(inst));
    ASSERT_TRUE(tmux.wait_for_row(21, hard_disk_last));
    EXPECT_EQ(tmux.screen()[11], "HARD DISK USERS:  (floppy disk users on next page)");
    // While a page waits for a key, the cursor stands behind its last words,
    // where a key is asked for (the PC's cursor is below the page).
    EXPECT_EQ(tmux.cursor_row(), 21);
    EXPECT_EQ(tmux.cursor_col(), static_cast<int>(hard_disk_last.size()));
    // The key names stand out in the terminal's own colours reversed.
    EXPECT_NE(tmux.screen(true)[21].find("\x1b[7m[PGDN]"), std::string::npos)
        << tmux.screen(true)[21];

    struct Step {
        const char* key;
        int last_row;
        const std::string& last_text;
    };
    const Step steps[] = {
        {"PageDown", 22, floppy_last},
        {"PageUp", 21, hard_disk_last},
        {"PageUp", 21, hard_disk_last},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        tmux.press(s.key);
        EXPECT_TRUE(tmux.wait_for_row(s.last_row, s.last_text));
        EXPECT_TRUE(tmux.wait_until([&] { return tmux.cursor_row() == s.last_row; }));
        EXPECT_EQ(tmux.cursor_col(), static_cast<int>(s.last_text.size()));
    }

    // Any other key sounds the tone and changes nothing.
    std::vector<std::string> before = tmux.screen(true);
    tmux.rang_bell();
    tmux.type("x", false);
    EXPECT_TRUE(tmux.wait_until([&] { return tmux.rang_bell(); }));
    EXPECT_EQ(tmux.screen(true), before);

    tmux.press("Escape");
    EXPECT_EQ(run.status(), 1);
    EXPECT_TRUE(run.settings_kept());
}

// The program's last text ends inside a line; the shell's prompt starts the
// next one rather than joining it, from either help page.
TEST(Terminal, AfterEscFromAHelpPageThePromptStartsTheNextLine) {
    REQUIRE_TMUX();
    struct Case {
        const char* keys;
        int last_row;
        const std::string& last_text;
    };
    const Case cases[] = {{"", 21, hard_disk_last}, {"PageDown", 22, floppy_last}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last_text);
        Tmux tmux;
        Installation inst;
        TerminalRun run(tmux, inst, help_run(inst));
        ASSERT_TRUE(tmux.wait_for_row(21, hard_disk_last));
        if (*c.keys) tmux.press(c.keys);
        ASSERT_TRUE(tmux.wait_for_row(c.last_row, c.last_text));
        tmux.press("Escape");
        EXPECT_EQ(run.status(), 1);
        EXPECT_TRUE(tmux.wait_for_row(c.last_row + 1, "$"));
        EXPECT_EQ(tmux.screen()[c.last_row], c.last_text);
        EXPECT_EQ(tmux.cursor_row(), c.last_row + 1);
        EXPECT_EQ(tmux.cursor_col(), 2);
        EXPECT_TRUE(run.settings_kept());
    }
}

TEST(Terminal, SignalsWhileWaitingLeaveTheTerminalAsItWas) {
    REQUIRE_TMUX();
    // Every signal whose default action ends a process, SIGKILL aside: the
    // program ends with that action, 128 + n to the shell. SIGSEGV and the
    // like stand for a crash; SIGXCPU is what ulimit -t sends.
    const int signals[] = {SIGTERM, SIGINT,   SIGQUIT,      SIGPIPE,   SIGSEGV, SIGABRT,   SIGHUP,
                           SIGUSR1, SIGUSR2,  SIGALRM,      SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF,
                           SIGIO,   SIGPWR,   SIGSYS,       SIGSTKFLT, SIGTRAP, SIGBUS,    SIGFPE,
                           SIGILL,  SIGRTMIN, SIGRTMIN + 1, SIGRTMAX};
    for (int sig : signals) {
        SCOPED_TRACE(sig < SIGRTMIN ? strsignal(sig) : "real-time signal " + std::to_string(sig));
        Tmux tmux;
        Installation inst;
        TerminalRun run(tmux, inst, help_run(inst));
        ASSERT_TRUE(tmux.wait_for_row(21, hard_disk_last));
        kill(run.pid(), sig);
        EXPECT_EQ(run.status(), 128 + sig);
        EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
        // On a hang-up the terminal is gone: nothing is written to it.
        if (sig != SIGHUP) {
            EXPECT_EQ(tmux.query({"display-message", "-p", "#{cursor_flag}#{wrap_flag}"}), "11");
        }
    }
}

// Whether pid is the program, in a write to its standard output.
bool writing_its_screen(pid_t pid) {
    std::string proc = "/proc/" + std::to_string(pid);
    return read_file(proc + "/comm") == "loftex\n" &&
           read_file(proc + "/syscall").rfind("1 0x1 ", 0) == 0;
}

// Signals that come before the program first waits for anything: they are
// sent while its first screen is on its way, held up by the terminal's
// output being stopped. The help page takes them when it waits for a key;
// a run that finds no drive A: ends without waiting, and takes them once it
// has put the terminal back. Either way the program ends as the signal
// would, the terminal as it was.
TEST(Terminal, SignalsBeforeTheFirstWaitLeaveTheTerminalAsItWas) {
    REQUIRE_TMUX();
    struct Run {
        const char* name;
        const char* arg;
    };
    const Run runs[] = {{"help page", "?"}, {"no drive A:", "A:"}};
    // SIGSEGV stands for a crash, which is never held; SIGABRT for abort,
    // which lets its own through.
    const int signals[] = {SIGTERM, SIGINT,  SIGQUIT, SIGHUP,  SIGUSR1,  SIGALRM,
                           SIGPIPE, SIGXFSZ, SIGABRT, SIGSEGV, SIGRTMIN, SIGRTMAX};
    for (const Run& r : runs) {
        for (int sig : signals) {
            SCOPED_TRACE(
                std::string(r.name) + ", " +
                (sig < SIGRTMIN ? strsignal(sig) : "real-time signal " + std::to_string(sig)));
            Tmux tmux;
            Installation inst;
            int tty = open(tmux.query({"display-message", "-p", "#{pane_tty}"}).c_str(),
                           O_RDWR | O_NOCTTY);
            ASSERT_GE(tty, 0);
            ASSERT_EQ(tcflow(tty, TCOOFF), 0);
            Invocation inv = inst.typical();
            inv.args = {r.arg};
            TerminalRun run(tmux, inst, inv);
            pid_t pid = run.pid();
            bool writing = tmux.wait_until([&] { return writing_its_screen(pid); });
            kill(pid, sig);
            tcflow(tty, TCOON);
            close(tty);
            ASSERT_TRUE(writing) << "the program never wrote its screen";
            EXPECT_EQ(run.status(), 128 + sig);
            EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
            if (sig != SIGHUP) {
                EXPECT_EQ(tmux.query({"display-message", "-p", "#{cursor_flag}#{wrap_flag}"}),
                          "11");
            }
        }
    }
}

// The terminal's own signal keys, typed while the program waits for a key:
// it ends as the signal would, with the terminal put back and the shell's
// prompt where an ordinary end would leave it.
TEST(Terminal, CtrlCAndCtrlBackslashEndTheProgramAtAnyWait) {
    REQUIRE_TMUX();
    struct Case {
        const char* name;
        bool debug;
        const char* key;
        int status;
        int last_row; // of the program's text
        std::string last_text;
        const char* shell_says;
    };
    const Case cases[] = {
        {"Ctrl+C on a help page", false, "C-c", 130, 21, hard_disk_last, "$"},
        {"Ctrl+C at the debug prompt", true, "C-c", 130, 10,
         "Press \"G\" to GO, any other key to exit.", "$"},
        {"Ctrl+\\ on a help page", false, "C-\\", 131, 21, hard_disk_last, "Quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tmux tmux;
        Installation inst;
        Invocation inv = c.debug ? inst.typical() : help_run(inst);
        if (c.debug) inv.env["DEBUG"] = "1";
        TerminalRun run(tmux, inst, inv);
        ASSERT_TRUE(tmux.wait_for_row(c.last_row, c.last_text));
        tmux.press(c.key);
        EXPECT_EQ(run.status(), c.status);
        EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
        EXPECT_EQ(run.received(), "") << "the install program ran";
        // The shell's report of the signal, if any, and its prompt follow.
        EXPECT_TRUE(tmux.wait_for_row(c.last_row + 1, c.shell_says));
        EXPECT_EQ(tmux.screen()[c.last_row], c.last_text);
        EXPECT_EQ(tmux.query({"display-message", "-p", "#{cursor_flag}#{wrap_flag}"}), "11");
    }
}

// The first rows of the screen, as many as the PC's screen has and the
// terminal shows.
std::vector<std::string> pc_rows(const Tmux& tmux, int count) {
    std::vector<std::string> rows = tmux.screen();
    rows.resize(count);
    return rows;
}

// Bytes written straight to the terminal the program runs on, as another
// program on it would write them.
void write_to_terminal(const Tmux& tmux, const std::string& bytes) {
    int fd = open(tmux.query({"display-message", "-p", "#{pane_tty}"}).c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
}

// Rows * 1000 + columns, as the terminal's device reports them.
int terminal_size(const Tmux& tmux) {
    int fd = open(tmux.query({"display-message", "-p", "#{pane_tty}"}).c_str(), O_RDONLY);
    winsize w{};
    int got = fd >= 0 ? ioctl(fd, TIOCGWINSZ, &w) : -1;
    if (fd >= 0) close(fd);
    return got == 0 ? w.ws_row * 1000 + w.ws_col : -1;
}

TEST(Terminal, TooSmallATerminalGetsAMessageAndNothingIsDrawn) {
    REQUIRE_TMUX();
    struct Case {
        int cols, rows;
        const char* message;
    } cases[] = {
        {80, 23, "loftex: the terminal is 80x23; at least 80 columns and 24 rows are needed"},
        {79, 30, "loftex: the terminal is 79x30; at least 80 columns and 24 rows are needed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
        Tmux tmux(c.cols, c.rows);
        Installation inst;
        TerminalRun run(tmux, inst, inst.typical());
        EXPECT_EQ(run.status(), 1);
        EXPECT_TRUE(run.settings_kept());
        EXPECT_EQ(run.received(), "") << "the install program ran";
        std::vector<std::string> rows = tmux.screen();
        ASSERT_GE(rows.size(), 3u);
        EXPECT_EQ(rows[1], c.message); // below the command the shell echoed
        EXPECT_EQ(rows[2], "$");
    }
}

TEST(Terminal, TwentyFourRowsAreEnoughForTheFloppyPage) {
    REQUIRE_TMUX();
    Tmux tmux(80, 24);
    Installation inst;
    TerminalRun run(tmux, inst, help_run(inst));
    ASSERT_TRUE(tmux.wait_for_row(21, hard_disk_last));
    tmux.press("PageDown");
    EXPECT_TRUE(tmux.wait_for_row(22, floppy_last));
    EXPECT_TRUE(tmux.wait_until([&] { return tmux.cursor_row() == 22; }));
    tmux.press("Escape");
    EXPECT_EQ(run.status(), 1);
}

// A resize makes the terminal reflow its text, and anything else may have
// written to it: the whole screen is painted again, at the top left of a
// larger terminal.
TEST(Terminal, ResizeWhileAPageWaitsRepaintsIt) {
    REQUIRE_TMUX();
    Tmux tmux;
    Installation inst;
    TerminalRun run(tmux, inst, help_run(inst));
    ASSERT_TRUE(tmux.wait_for_row(21, hard_disk_last));
    std::vector<std::string> page = pc_rows(tmux, 24);

    const int sizes[][2] = {{100, 30}, {80, 25}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        write_to_terminal(tmux, "\x1b[13;1HJUNK\x1b[2;30HJUNK\x1b[23;1H");
        ASSERT_TRUE(tmux.wait_until([&] { return tmux.screen()[12].substr(0, 4) == "JUNK"; }));
        tmux.resize(size[0], size[1]);
        // tmux passes a new size on to the terminal a little later.
        ASSERT_TRUE(
            tmux.wait_until([&] { return terminal_size(tmux) == size[1] * 1000 + size[0]; }));
        EXPECT_TRUE(tmux.wait_until([&] { return pc_rows(tmux, 24) == page; }));
        EXPECT_EQ(pc_rows(tmux, 24), page);
        EXPECT_EQ(tmux.cursor_row(), 21);
        EXPECT_EQ(tmux.cursor_col(), static_cast<int>(hard_disk_last.size()));
    }
    // Keys still work after the repaints.
    tmux.press("PageDown");
    EXPECT_TRUE(tmux.wait_for_row(22, floppy_last));
    tmux.press("Escape");
    EXPECT_EQ(run.status(), 1);
    EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
}

// An argument holding terminal sequences (a window title, a screen clear)
// comes back in the guidance screen's example row as glyphs, and the
// terminal acts on none of them.
TEST(Terminal, SequencesInAnArgumentAreShownNotObeyed) {
    REQUIRE_TMUX();
    Tmux tmux;
    Installation inst;
    Invocation inv = inst.typical();
    inv.args = {"\x1b]2;INJECTED\x1b\\\x1b[2J"};
    std::string before_title = tmux.query({"display-message", "-p", "#{pane_title}"});
    TerminalRun run(tmux, inst, inv);
    EXPECT_EQ(run.status(), 1);
    std::vector<std::string> rows = tmux.screen();
    ASSERT_GE(rows.size(), 8u);
    EXPECT_EQ(rows[0], top);
    EXPECT_EQ(rows[1], title);
    EXPECT_EQ(rows[7], "Example: LOFTEX ←]2;INJECTED←\\←[2J (path)");
    EXPECT_EQ(tmux.query({"display-message", "-p", "#{pane_title}"}), before_title);
    EXPECT_TRUE(run.settings_kept());
}

// Without colour, the key names still stand out in reverse video.
TEST(Terminal, WithoutColourReverseStaysReverse) {
    REQUIRE_TMUX();
    const std::pair<const char*, const char*> settings[] = {{"NO_COLOR", "1"}};
    for (const auto& [name, value] : settings) {
        SCOPED_TRACE(name);
        Tmux tmux;
        Installation inst;
        Invocation inv = help_run(inst);
        inv.env[name] = value;
        TerminalRun run(tmux, inst, inv);
        ASSERT_TRUE(tmux.wait_for_row(21, hard_disk_last));
        std::string row = tmux.screen(true)[21];
        EXPECT_NE(row.find("\x1b[7m[PGDN]"), std::string::npos) << row;
        EXPECT_EQ(row.find("\x1b[30m"), std::string::npos) << row;
        tmux.press("Escape");
        EXPECT_EQ(run.status(), 1);
    }
}

// A compiled terminfo entry of a terminal that cannot place its cursor,
// "nocup", in a folder for TERMINFO.
void terminal_without_cursor_addressing(const Installation& inst) {
    std::string names = "nocup|a terminal without cursor addressing";
    std::string e;
    auto put16 = [&](int v) {
        e += static_cast<char>(v & 0xFF);
        e += static_cast<char>(v >> 8);
    };
    for (int v : {0432, static_cast<int>(names.size() + 1), 0, 0, 11, 0}) put16(v);
    e += names;
    e += '\0';
    if (e.size() % 2) e += '\0';
    for (int i = 0; i < 11; ++i) put16(0xFFFF);
    inst.tree.file(".terminfo/n/nocup", e);
}

// A terminal that cannot place its cursor (TERM=dumb, or an entry without
// cursor addressing) gets not a single escape sequence: each screen that
// waits for a key, and the last one, as lines of text. Keys still work.
TEST(Terminal, ATerminalWithoutCursorAddressingGetsPlainText) {
    REQUIRE_TMUX();
    struct Setting {
        const char* term;
        bool own_entry;
    };
    for (const Setting& setting : {Setting{"dumb", false}, Setting{"nocup", true}}) {
        SCOPED_TRACE(setting.term);
        // The help pages, turned and left; then a screen of guidance.
        for (bool help : {true, false}) {
            SCOPED_TRACE(help ? "help pages" : "guidance");
            Tmux tmux(80, 60);
            Installation inst;
            Invocation inv = help ? help_run(inst) : inst.typical({"A:"});
            inv.env["TERM"] = setting.term;
            if (setting.own_entry) {
                terminal_without_cursor_addressing(inst);
                inv.env["TERMINFO"] = inst.tree.path(".terminfo");
            }
            std::string bytes_file = inst.tree.path(".bytes");
            tmux.query({"pipe-pane", "-o", "cat > " + shell_quote(bytes_file)});
            TerminalRun run(tmux, inst, inv);
            auto sent = [&] { return read_file(bytes_file); };
            auto has = [&](const std::string& text) {
                return tmux.wait_until([&] { return sent().find(text) != std::string::npos; });
            };
            if (help) {
                ASSERT_TRUE(has(hard_disk_last + "\r\n"));
                tmux.press("PageDown");
                EXPECT_TRUE(has(floppy_last + "\r\n"));
                tmux.press("Escape");
                EXPECT_EQ(run.status(), 1);
                // The floppy page was printed when it waited; not again at the end.
                std::string all = sent();
                EXPECT_EQ(all.find(floppy_last), all.rfind(floppy_last));
                EXPECT_EQ(all.find(hard_disk_last), all.rfind(hard_disk_last));
            } else {
                EXPECT_EQ(run.status(), 1);
                EXPECT_TRUE(has(" Type LOFTEX ? then press [ENTER] or [RETURN] for HELP\r\n"));
                EXPECT_TRUE(has(title + "\r\n"));
            }
            // The prompt after the run starts a line of its own.
            EXPECT_TRUE(tmux.wait_until([&] {
                std::string all = sent();
                return all.size() > 4 && all.compare(all.size() - 4, 4, "\r\n$ ") == 0;
            }));
            EXPECT_EQ(sent().find('\x1b'), std::string::npos) << testing::PrintToString(sent());
            EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
        }
    }
}

// A FIFO where a terminfo entry would be is passed over, not waited on: the
// entry is looked for further on, and the screen is drawn.
TEST(Terminal, AFifoAmongTheTerminfoFoldersHoldsNothingUp) {
    REQUIRE_TMUX();
    Tmux tmux;
    Installation inst;
    inst.tree.folder(".terminfo/x");
    ASSERT_EQ(mkfifo(inst.tree.path(".terminfo/x/xterm").c_str(), 0644), 0);
    Invocation inv = help_run(inst);
    inv.env["TERM"] = "xterm";
    inv.env["TERMINFO"] = inst.tree.path(".terminfo");
    TerminalRun run(tmux, inst, inv);
    ASSERT_TRUE(tmux.wait_for_row(21, hard_disk_last));
    EXPECT_EQ(tmux.screen()[0], top);
    tmux.press("Escape");
    EXPECT_EQ(run.status(), 1);
}

// The install program gets the terminal as the user had it, with the cursor
// where the program's own text would go on: below the frame, or below the
// debug prompt. What it prints stays, and the prompt follows it on a line of
// its own.
TEST(Terminal, TheInstallProgramWritesBelowTheFrameAndThePromptFollowsIt) {
    REQUIRE_TMUX();
    struct Case {
        const char* name;
        const char* prints;
        bool debug;
        int first_row; // of the install program's output
        std::vector<std::string> lines;
        int prompt_row;
    };
    const Case cases[] = {
        {"three lines", "printf 'ONE\\nTWO\\nTHREE\\n'", false, 4, {"ONE", "TWO", "THREE"}, 7},
        {"a line left open", "printf 'INSTALL SAYS HELLO'", false, 4, {"INSTALL SAYS HELLO"}, 5},
        {"nothing", "true", false, 4, {}, 4},
        {"after the debug prompt",
         "printf 'ONE\\nTWO\\nTHREE\\n'",
         true,
         11,
         {"ONE", "TWO", "THREE"},
         14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tmux tmux;
        Installation inst;
        inst.tree.file("C/KAVORN/BRASKO.EXE",
                       std::string("#!/bin/sh\n"
                                   "stty -a > \"$BRASKO_RECORD.stty\"\n"
                                   "grep '^flags' /proc/$$/fdinfo/0 >> \"$BRASKO_RECORD.stty\"\n") +
                           c.prints + "\n",
                       0755);
        Invocation inv = inst.typical();
        if (c.debug) inv.env["DEBUG"] = "1";
        TerminalRun run(tmux, inst, inv);
        if (c.debug) {
            ASSERT_TRUE(tmux.wait_for_row(10, "Press \"G\" to GO, any other key to exit."));
            tmux.type("g", false);
        }
        ASSERT_EQ(run.status(), 0);
        EXPECT_EQ(read_file(inst.tree.path(".received.stty")),
                  read_file(inst.tree.path(".before")));
        ASSERT_TRUE(tmux.wait_for_row(c.prompt_row, "$"));
        std::vector<std::string> rows = tmux.screen();
        EXPECT_EQ(rows[0], top);
        EXPECT_EQ(rows[1], title);
        EXPECT_EQ(rows[2].substr(0, 3), "└");
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(rows[c.first_row + i], c.lines[i]) << "row " << c.first_row + i;
        EXPECT_EQ(tmux.cursor_row(), c.prompt_row);
        EXPECT_EQ(tmux.cursor_col(), 2);
        EXPECT_TRUE(run.settings_kept());
    }
}

// Ctrl+C while the install program runs is that program's, as at a shell:
// LOFTEX neither dies under it nor gives the shell its prompt back while it
// still writes; it waits for the program, whatever the key did to it, and
// ends as after any launch.
TEST(Terminal, CtrlCWhileTheInstallProgramRunsIsTheProgramsOwn) {
    REQUIRE_TMUX();
    struct Case {
        const char* name;
        const char* script;
        std::vector<std::string> lines; // from row 4, with the ^C the terminal echoes
    };
    const Case cases[] = {
        {"ended by it", "echo READY; sleep 10; echo NOT REACHED", {"READY", "^C"}},
        {"caught by it",
         "trap 'echo INTERRUPTED' INT; echo READY; sleep 10; echo FINISHED",
         {"READY", "^CINTERRUPTED", "FINISHED"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tmux tmux;
        Installation inst;
        inst.tree.file("C/KAVORN/BRASKO.EXE", std::string("#!/bin/sh\n") + c.script + "\n", 0755);
        TerminalRun run(tmux, inst, inst.typical());
        ASSERT_TRUE(tmux.wait_for_row(4, "READY"));
        tmux.press("C-c");
        EXPECT_EQ(run.status(), 0);
        int prompt_row = 4 + static_cast<int>(c.lines.size());
        ASSERT_TRUE(tmux.wait_for_row(prompt_row, "$"));
        std::vector<std::string> rows = tmux.screen();
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(rows[4 + i], c.lines[i]) << "row " << 4 + i;
        EXPECT_EQ(rows[1], title);
        EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
    }
}

// An install program that makes the terminal it shares non-blocking, and
// leaves it full: LOFTEX waits for the terminal to take its bytes rather
// than drop the mode reset, and the descriptor's flags go back to what the
// shell had. tmux, stopped meanwhile, stands for a slow terminal.
TEST(Terminal, AnInstallProgramThatLeavesTheTerminalNonBlocking) {
    REQUIRE_TMUX();
    Tmux tmux;
    Installation inst;
    inst.tree.file(
        "C/KAVORN/BRASKO.EXE",
        "#!/bin/sh\n"
        "printf '\\033[?25l'\n" // the cursor hidden, for LOFTEX to show again
        ": > \"$BRASKO_RECORD.ready\"\n"
        "while [ ! -e \"$BRASKO_RECORD.go\" ]; do sleep 0.02; done\n"
        "exec perl -e 'use Fcntl; fcntl(STDOUT, F_SETFL, fcntl(STDOUT, F_GETFL, 0) | O_NONBLOCK);"
        " 1 while defined syswrite(STDOUT, \"x\" x 256); open(my $f, \">\", \"$ARGV[0]\")' "
        "\"$BRASKO_RECORD.full\"\n",
        0755);
    TerminalRun run(tmux, inst, inst.typical());
    auto exists = [&](const char* name) { return access(inst.tree.path(name).c_str(), F_OK) == 0; };
    ASSERT_TRUE(tmux.wait_until([&] { return exists(".received.ready"); }));
    pid_t server = static_cast<pid_t>(std::stol(tmux.query({"display-message", "-p", "#{pid}"})));
    pid_t loftex = run.pid();
    ASSERT_EQ(kill(server, SIGSTOP), 0);
    inst.tree.file(".received.go", "");
    // Until the terminal is full and LOFTEX has either ended or waits in a
    // write to it.
    auto writing = [&] {
        std::string call = read_file("/proc/" + std::to_string(loftex) + "/syscall");
        return call.rfind(std::to_string(SYS_write) + " 0x1 ", 0) == 0;
    };
    bool settled = tmux.wait_until(
        [&] { return exists(".received.full") && (exists(".status") || writing()); });
    kill(server, SIGCONT);
    ASSERT_TRUE(settled);
    EXPECT_EQ(run.status(), 0);
    EXPECT_TRUE(tmux.wait_until([&] {
        return tmux.query({"display-message", "-p", "#{cursor_flag}"}) == "1";
    })) << "the mode reset was dropped";
    EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
}

// Standard output a descriptor of its own on the terminal (the shell's
// output opened apart from its input): an O_NONBLOCK the install program
// leaves on it goes too, not only the one on standard input, so that the
// shell's later writes do not fail.
TEST(Terminal, AnInstallProgramsNonBlockingStandardOutputGoesBack) {
    REQUIRE_TMUX();
    Tmux tmux;
    Installation inst;
    inst.tree.file("C/KAVORN/BRASKO.EXE",
                   "#!/bin/sh\n"
                   "exec perl -e 'use Fcntl; "
                   "fcntl(STDOUT, F_SETFL, fcntl(STDOUT, F_GETFL, 0) | O_NONBLOCK)'\n",
                   0755);
    Invocation inv = inst.typical();
    // Whether the descriptor is non-blocking once LOFTEX has ended.
    inv.wrapper = {"/bin/sh", "-c",
                   "\"$0\" \"$@\"; s=$?; perl -e 'use Fcntl; print STDERR "
                   "fcntl(STDOUT, F_GETFL, 0) & O_NONBLOCK ? \"non-blocking\" : \"blocking\"' "
                   "2> " +
                       inst.tree.path(".flags") + "; exit $s"};
    TerminalRun run(tmux, inst, inv, ">\"$(tty)\"");
    EXPECT_EQ(run.status(), 0);
    EXPECT_EQ(read_file(inst.tree.path(".flags")), "blocking");
}

// A terminal resized while the install program runs keeps what it wrote:
// the PC's screen is not painted over it at the end.
TEST(Terminal, AResizeWhileTheInstallProgramRunsKeepsItsOutput) {
    REQUIRE_TMUX();
    Tmux tmux;
    Installation inst;
    inst.tree.file("C/KAVORN/BRASKO.EXE",
                   "#!/bin/sh\n"
                   "echo ONE; echo TWO\n"
                   "while [ ! -e \"$BRASKO_RECORD.go\" ]; do sleep 0.05; done\n"
                   "echo THREE\n",
                   0755);
    TerminalRun run(tmux, inst, inst.typical());
    ASSERT_TRUE(tmux.wait_for_row(5, "TWO"));
    tmux.resize(90, 30);
    inst.tree.file(".received.go", "");
    EXPECT_EQ(run.status(), 0);
    // A terminal made taller may bring lines of its scrollback back above
    // the frame, as tmux does; the program's output stays below it, whole.
    auto row_of = [](const std::vector<std::string>& rows, const std::string& text) {
        auto at = std::find(rows.begin(), rows.end(), text);
        return at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
    };
    ASSERT_TRUE(tmux.wait_until([&] {
        std::vector<std::string> rows = tmux.screen();
        int one = row_of(rows, "ONE");
        return one >= 4 && row_of(rows, "$") == one + 3;
    })) << testing::PrintToString(tmux.screen());
    std::vector<std::string> rows = tmux.screen();
    int one = row_of(rows, "ONE");
    EXPECT_EQ(rows[one - 4], top);
    EXPECT_EQ(rows[one + 1], "TWO");
    EXPECT_EQ(rows[one + 2], "THREE");
}

// Ended from outside while the install program runs, the program leaves
// the terminal as the install program left it: its output stays where it
// is, and what the shell writes next comes below it.
TEST(Terminal, SigtermWhileTheInstallProgramRunsKeepsItsOutput) {
    REQUIRE_TMUX();
    Tmux tmux;
    Installation inst;
    // It waits (a bounded while) to be told to end, and then writes nothing
    // more.
    inst.tree.file("C/KAVORN/BRASKO.EXE",
                   "#!/bin/sh\n"
                   "echo ONE; echo TWO\n"
                   "i=0\n"
                   "while [ ! -e \"$BRASKO_RECORD.go\" ] && [ $i -lt 400 ]; do\n"
                   "    sleep 0.05; i=$((i + 1))\n"
                   "done\n",
                   0755);
    TerminalRun run(tmux, inst, inst.typical());
    ASSERT_TRUE(tmux.wait_for_row(5, "TWO"));
    kill(run.pid(), SIGTERM);
    EXPECT_EQ(run.status(), 128 + SIGTERM);
    // The shell's prompt, after what it says of the signal ("Terminated").
    int prompt = -1;
    ASSERT_TRUE(tmux.wait_until([&] {
        std::vector<std::string> rows = tmux.screen();
        auto at = std::find(rows.begin() + 6, rows.end(), "$");
        prompt = at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
        return prompt >= 0;
    })) << testing::PrintToString(tmux.screen());
    tmux.type("echo AFTER");
    EXPECT_TRUE(tmux.wait_for_row(prompt + 1, "AFTER"));
    inst.tree.file(".received.go", "");
    std::vector<std::string> rows = tmux.screen();
    EXPECT_EQ(rows[1], title);
    EXPECT_EQ(rows[4], "ONE");
    EXPECT_EQ(rows[5], "TWO");
    EXPECT_EQ(rows[static_cast<std::size_t>(prompt)], "$ echo AFTER");
    EXPECT_TRUE(run.settings_kept()) << run.settings_diff();
}

// An install program that turns on the modes full-screen programs use and
// ends without turning them off (crashed, or careless): once the program
// has ended, the terminal is back to normal for the shell.
TEST(Terminal, ModesTheInstallProgramLeavesOnAreTurnedOff) {
    REQUIRE_TMUX();
    const std::string modes = "\\033[?25l\\033[?1000h\\033[?1002h\\033[?1003h\\033[?1006h"
                              "\\033[?2004h\\033=\\033[?1h\\033[?7l\\033[31;44m";
    struct Case {
        const char* name;
        std::string output;
        int prompt_row; // below the frame, or on the line after the output
    };
    const Case cases[] = {
        {"on the alternate screen", "\\033[?1049h" + modes + "FULL SCREEN", 4},
        {"on the normal screen", modes + "COLOURED", 5},
    };
    // tmux's name for each mode's flag, and the value it must have.
    const std::pair<const char*, const char*> flags[] = {
        {"alternate_on", "0"},      {"cursor_flag", "1"},        {"mouse_standard_flag", "0"},
        {"mouse_button_flag", "0"}, {"mouse_any_flag", "0"},     {"mouse_sgr_flag", "0"},
        {"keypad_flag", "0"},       {"keypad_cursor_flag", "0"}, {"wrap_flag", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tmux tmux;
        Installation inst;
        inst.tree.file("C/KAVORN/BRASKO.EXE", "#!/bin/sh\nprintf '" + c.output + "'\n", 0755);
        TerminalRun run(tmux, inst, inst.typical());
        ASSERT_EQ(run.status(), 0);
        for (const auto& [flag, value] : flags)
            EXPECT_EQ(tmux.query({"display-message", "-p", std::string("#{") + flag + "}"}), value)
                << flag;
        // Bracketed paste: a paste reaches the shell as it is, not between
        // the markers, which the terminal would echo as ^[[200~.
        tmux.query({"set-buffer", "PASTED"});
        tmux.query({"paste-buffer", "-p"});
        ASSERT_TRUE(tmux.wait_until([&] { return tmux.cursor_col() > 2; }));
        int row = tmux.cursor_row();
        EXPECT_EQ(row, c.prompt_row) << "the prompt below the frame or the output";
        EXPECT_EQ(tmux.screen()[1], title) << "the screen the program drew";
        EXPECT_EQ(tmux.screen()[static_cast<std::size_t>(row)], "$ PASTED");
        // What the shell writes next has the terminal's own colours (tmux
        // names them at the start of a row after coloured text).
        std::string shown = tmux.screen(true)[static_cast<std::size_t>(row)];
        const std::string own = "\x1b[39m\x1b[49m";
        if (shown.rfind(own, 0) == 0) shown.erase(0, own.size());
        EXPECT_EQ(shown, "$ PASTED");
        EXPECT_TRUE(run.settings_kept());
    }
}

// Whether the process is stopped: its state, the field after the command's
// name in /proc/PID/stat, is T.
bool stopped(pid_t pid) {
    std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    std::size_t name_end = stat.rfind(") ");
    return name_end != std::string::npos && stat.compare(name_end + 2, 1, "T") == 0;
}

void stop_and_continue(bool by_key) {
    Tmux tmux;
    Installation inst;
    Invocation inv = help_run(inst);
    auto file = [&](const char* name) { return shell_quote(inst.tree.path(name)); };
    tmux.type("cd " + shell_quote(inv.cwd) + " && stty -a > " + file(".before"));
    ASSERT_TRUE(tmux.wait_until([&] { return !read_file(inst.tree.path(".before")).empty(); }));
    tmux.type("clear");
    tmux.type("LOFTEX_DRIVES=" + shell_quote(inv.drives) + " sh -c 'echo $$ > " + file(".pid") +
              "; exec \"$0\" \"$@\"' " + shell_quote(LOFTEX_BINARY) + " '?'");
    ASSERT_TRUE(tmux.wait_for_row(21, hard_disk_last));
    std::vector<std::string> page = pc_rows(tmux, 24);
    pid_t pid = static_cast<pid_t>(std::stol(read_file(inst.tree.path(".pid"))));

    if (by_key)
        tmux.press("C-z");
    else
        kill(pid, SIGTSTP);
    ASSERT_TRUE(tmux.wait_until([&] { return stopped(pid); }));
    // The shell reports the stop below the page and prompts again.
    ASSERT_TRUE(tmux.wait_until([&] {
        std::vector<std::string> rows = tmux.screen();
        return rows.size() > 22 && std::find(rows.begin() + 22, rows.end(), "$") != rows.end();
    }));
    tmux.type("stty -a > " + file(".during"));
    ASSERT_TRUE(tmux.wait_until([&] { return !read_file(inst.tree.path(".during")).empty(); }));
    EXPECT_EQ(read_file(inst.tree.path(".during")), read_file(inst.tree.path(".before")));

    tmux.type("fg");
    EXPECT_TRUE(tmux.wait_until([&] { return pc_rows(tmux, 24) == page; }));
    EXPECT_EQ(pc_rows(tmux, 24), page);
    tmux.press("PageDown");
    EXPECT_TRUE(tmux.wait_for_row(22, floppy_last));
    tmux.press("Escape");
    ASSERT_TRUE(tmux.wait_until([&] { return kill(pid, 0) != 0; }));
    tmux.type("echo $? > " + file(".status") + "; stty -a > " + file(".after"));
    ASSERT_TRUE(tmux.wait_until([&] { return !read_file(inst.tree.path(".after")).empty(); }));
    EXPECT_EQ(read_file(inst.tree.path(".status")), "1\n");
    EXPECT_EQ(read_file(inst.tree.path(".after")), read_file(inst.tree.path(".before")));
}

// Stopped with Ctrl+Z or from outside while a page waits, the program gives
// the terminal back to the shell, which sees the stop; continued with fg, it
// takes the terminal again, paints the page over what the shell wrote, and
// goes on. Typed at the interactive shell itself, so that job control is in
// play.
TEST(Terminal, StopAndContinueWhileWaiting) {
    REQUIRE_TMUX();
    for (bool by_key : {true, false}) {
        SCOPED_TRACE(by_key ? "Ctrl+Z" : "kill -TSTP");
        stop_and_continue(by_key);
    }
}
} // namespace
