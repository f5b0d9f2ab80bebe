// A DOS install program where LOFTEX draws no screen: standard output a
// pipe or a file, no terminal at all. The stand-in assembled from
// tests/dos/screen_stand_in.s runs under DOSBox; its screen comes out as
// plain lines, its keys come from standard input as a terminal would send
// them, and a run that can get no more keys ends instead of waiting.
#include <gtest/gtest.h>

#include "support/dosbox.h"
#include "support/loftex_run.h"
#include "support/stand_in.h"

#include <chrono>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

const std::string ended_note = "loftex: C:\\KAVORN\\BRASKO.EXE ended with exit code 42.";
const std::string input_ended_note =
    "loftex: standard input ended while C:\\KAVORN\\BRASKO.EXE waited for a key";

struct StandIn : StandInInstallation {
    StandIn() : StandInInstallation("PLAIN.COM") { tree.folder("tmp"); }
    // The work folder goes under tmp, to be found empty again.
    Invocation run() const {
        Invocation inv = typical();
        allow_dosbox(inv, tree.path(".home"));
        inv.env["TMPDIR"] = tree.path("tmp");
        inv.deadline_seconds = 60;
        return inv;
    }
    // DOSBox is gone and the work folder with it.
    testing::AssertionResult cleaned_up() const {
        if (!processes_naming(tree.path("tmp")).empty())
            return testing::AssertionFailure() << "DOSBox is still running";
        std::vector<std::string> left = entries_of(tree.path("tmp"));
        if (!left.empty()) return testing::AssertionFailure() << left.size() << " entries left";
        return testing::AssertionSuccess();
    }
};

class DosboxPlain : public DosboxTest {};

std::size_t count_of(const std::string& text, const std::string& line) {
    std::size_t n = 0;
    for (const std::string& l : lines_of(text)) n += l == line;
    return n;
}

// Standard output as each route has it, the keys from a pipe: the prompts
// are answered, each line of the program's screen comes out once, and the
// end is told.
TEST_F(DosboxPlain, KeysFromAPipeAnswerThePromptsOnEveryRouteWithoutATerminal) {
    struct Case {
        const char* name;
        std::vector<std::string> wrapper; // sh -c script, then $0 and "$@"
        bool to_file;
    };
    const Case cases[] = {
        {"a pipe", {}, false},
        {"a file", {"/bin/sh", "-c", "exec \"$0\" \"$@\" >\"$LOFTEX_TEST_OUT\""}, true},
        {"no terminal at all", {"/usr/bin/setsid", "/bin/sh", "-c", "exec \"$0\" \"$@\""}, false},
        {"a dumb terminal's name", {"/usr/bin/env", "TERM=dumb"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandIn inst;
        Invocation inv = inst.run();
        inv.wrapper = c.wrapper;
        inv.env["LOFTEX_TEST_OUT"] = inst.tree.path("out.txt");
        // F5 as a terminal sends it, Ctrl+C as a key, Enter, then DOS's key.
        inv.input = "a\x1b[15~\x03\rz";
        Outcome o = run_loftex(inst.tree, inv);
        std::string out = c.to_file ? read_file(inst.tree.path("out.txt")) : o.out;
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(count_of(out, "Type: <1E61><3F00><2E03>"), 1u) << out;
        EXPECT_EQ(count_of(out, "DOS key: BYE"), 1u) << out;
        EXPECT_EQ(count_of(out, "BIOS TEXT"), 1u) << out;
        EXPECT_EQ(count_of(out, std::string(20, ' ') + "DIRECT VIDEO"), 1u) << out;
        EXPECT_TRUE(has_line(o.err, ended_note)) << o.err;
        EXPECT_TRUE(inst.cleaned_up());
    }
}

// No key can come: standard input ends, or ends after the prefix key, at a
// key wait; a terminal that hung up is the same. LOFTEX says so, DOSBox and
// the work folder go, and the status is 1, whatever SIGHUP and SIGINT were.
TEST_F(DosboxPlain, StandardInputEndingAtAKeyWaitEndsTheRun) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> wrapper;
        const char* shown; // the line the program showed last
    };
    const Case cases[] = {
        {"at the first prompt", "", {}, "Type:"},
        {"from /dev/null", "", {"/bin/sh", "-c", "exec \"$0\" \"$@\" </dev/null"}, "Type:"},
        {"after some keys", "ab", {}, "Type: <1E61><3062>"},
        {"after the prefix key", "a\x1d", {}, "Type: <1E61>"},
        {"at DOS's prompt", "\r", {}, "DOS key:"},
        {"with SIGHUP and SIGINT ignored",
         "",
         {"/bin/sh", "-c", "trap '' HUP INT; exec \"$0\" \"$@\""},
         "Type:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandIn inst;
        Invocation inv = inst.run();
        inv.input = c.input;
        inv.wrapper = c.wrapper;
        auto started = std::chrono::steady_clock::now();
        Outcome o = run_loftex(inst.tree, inv);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_TRUE(has_line(o.out, c.shown)) << o.out;
        EXPECT_TRUE(has_line(o.err, input_ended_note)) << o.err;
        EXPECT_FALSE(has_line(o.err, ended_note)) << o.err;
        EXPECT_TRUE(inst.cleaned_up());
    }
}

// Ctrl+] . ends DOSBox and LOFTEX with status 130 and says so, also when
// LOFTEX was started with SIGINT ignored (a script's background job).
TEST_F(DosboxPlain, CtrlBracketDotEndsWith130WhateverSigintWas) {
    struct Case {
        const char* name;
        std::vector<std::string> wrapper;
    };
    const Case cases[] = {
        {"SIGINT at its default", {}},
        {"SIGINT ignored", {"/bin/sh", "-c", "trap '' INT; exec \"$0\" \"$@\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandIn inst;
        Invocation inv = inst.run();
        inv.wrapper = c.wrapper;
        inv.input = "a\x1d.";
        Outcome o = run_loftex(inst.tree, inv);
        EXPECT_EQ(o.status, 130) << o.err;
        EXPECT_TRUE(has_line(o.err, "loftex: C:\\KAVORN\\BRASKO.EXE was ended with Ctrl+] ."))
            << o.err;
        EXPECT_TRUE(inst.cleaned_up());
    }
}

// The screens of a DOS record, 4002 bytes each.
std::vector<std::string> screens_of(const std::string& dump) {
    std::vector<std::string> screens;
    for (std::size_t at = 0; at + 4002 <= dump.size(); at += 4002)
        screens.push_back(dump.substr(at, 4002));
    return screens;
}

std::string row_of(const std::string& screen, int row) {
    std::string text;
    for (int c = 0; c < 80; ++c) text += screen[static_cast<std::size_t>((row * 80 + c) * 2)];
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// LOFTEX_DUMP keeps what an unattended update showed: a screen at each key
// wait and at the program's end, then LOFTEX's final screen, each as the
// final screen always was recorded.
TEST_F(DosboxPlain, TheDumpRecordsEachKeyWaitAndTheEnd) {
    StandIn inst;
    Invocation inv = inst.run();
    inv.dump_to = inst.tree.path("screens.dump");
    // The keys come once the program has waited a while for the first.
    inv.wrapper = {"/bin/sh", "-c", "{ sleep 3; printf 'a\\r'; } | \"$0\" \"$@\""};
    Outcome o = run_loftex(inst.tree, inv);
    EXPECT_EQ(o.status, 1) << o.err;
    std::string dump = read_file(inst.tree.path("screens.dump"));
    ASSERT_EQ(dump.size() % 4002, 0u);
    std::vector<std::string> screens = screens_of(dump);
    std::vector<std::string> prompts;
    for (const std::string& s : screens) prompts.push_back(row_of(s, 5) + "|" + row_of(s, 6));
    // The first wait, the second, and the end (the program's, then LOFTEX's).
    ASSERT_GE(prompts.size(), 3u) << testing::PrintToString(prompts);
    EXPECT_EQ(prompts[prompts.size() - 3], "Type:|") << testing::PrintToString(prompts);
    EXPECT_EQ(prompts[prompts.size() - 2], "Type: <1E61>|DOS key:")
        << testing::PrintToString(prompts);
    EXPECT_EQ(prompts.back(), "Type: <1E61>|DOS key:") << testing::PrintToString(prompts);
}

// LOFTEX_DOSBOX_WINDOW=1 with no display to open the window on: the user
// is told, and the program is served as if it had not been set.
TEST_F(DosboxPlain, AWindowAskedForWithoutADisplayIsToldAndTheProgramServedHere) {
    StandIn inst;
    Invocation inv = inst.run();
    inv.env["LOFTEX_DOSBOX_WINDOW"] = "1";
    inv.env.erase("SDL_VIDEODRIVER");
    inv.wrapper = {"/usr/bin/env",    "-u", "DISPLAY",        "-u",
                   "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER"};
    inv.input = "\rz";
    Outcome o = run_loftex(inst.tree, inv);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(has_line(o.out, "DOS key: BYE")) << o.out;
    EXPECT_TRUE(has_line(o.err, "loftex: LOFTEX_DOSBOX_WINDOW=1 asks for DOSBox's window, and "
                                "there is no display to open it on: the program was shown here "
                                "instead."))
        << o.err;
}

// A page of another size (80x50 here) comes out whole, at its own size:
// each of its 50 rows once, the row of Q's the program wrote on row 40
// among them.
TEST_F(DosboxPlain, APageOfAnotherSizeComesOutAtItsOwnSize) {
    StandIn inst;
    std::string code = read_file(std::string(LOFTEX_STAND_IN_DIR) + "/ENDING.COM");
    inst.tree.file("C/KAVORN/BRASKO.EXE", dos_exe(code));
    Invocation inv = inst.run();
    inv.wrapper = {"/bin/sh", "-c", "{ sleep 3; printf ' '; } | \"$0\" \"$@\""};
    Outcome o = run_loftex(inst.tree, inv);
    EXPECT_EQ(o.status, 0) << o.err;
    std::size_t page_rows = 0;
    for (const std::string& line : lines_of(o.out))
        page_rows += line.size() == 80 &&
                     line.find_first_not_of("!\"#$%&'()*+,-./0123456789:;<=>?@"
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                            "abcdefghijklmnopqrstuvwxyz{|}~") == std::string::npos;
    EXPECT_EQ(page_rows, 50u) << o.out;
    EXPECT_EQ(count_of(o.out, std::string(80, 'Q')), 1u) << o.out;
}

} // namespace
