// A DOS install program where LOFTEX draws no screen: standard output a
// pipe or a file, no terminal at all. The stand-in assembled from
// tests/dos/screen_stand_in.s runs under DOSBox; its screen comes out as
// plain lines, its keys come from standard input as a terminal would send
// them, and a run that can get no more keys ends instead of waiting.
#include <gtest/gtest.h>

#include "support/dosbox.h"
#include "support/loftex_run.h"

#include <string>

using namespace testing_support;

namespace {

const std::string ended_note = "loftex: C:\\KAVORN\\BRASKO.EXE ended with exit code 42.";
const std::string input_ended_note =
    "loftex: standard input ended while C:\\KAVORN\\BRASKO.EXE waited for a key";

struct StandIn : Installation {
    explicit StandIn(const std::string& variant = "PLAIN") {
        std::string code = read_file(std::string(LOFTEX_STAND_IN_DIR) + "/" + variant + ".COM");
        std::remove(tree.path("C/KAVORN/BRASKO.EXE").c_str());
        tree.file("C/KAVORN/BRASKO.EXE", dos_exe(code));
        tree.folder(".home");
    }
    Invocation run() const {
        Invocation inv = typical();
        allow_dosbox(inv, tree.path(".home"));
        return inv;
    }
};

class DosPlain : public testing::Test {
  protected:
    void SetUp() override {
        std::string why = dosbox_unavailable();
        if (!why.empty()) GTEST_SKIP() << why;
    }
};

bool has_line(const std::string& text, const std::string& line) {
    for (const std::string& l : lines_of(text))
        if (l == line) return true;
    return false;
}

TEST_F(DosPlain, KeysFromAPipeAnswerThePromptsAndTheScreenComesOutAsLines) {
    StandIn inst;
    Invocation inv = inst.run();
    inv.input = getenv("XIN") ? getenv("XIN") : "ab\rz"; inv.dump_to = "/tmp/routes/dump1";
    Outcome o = run_loftex(inst.tree, inv);
    EXPECT_EQ(o.status, 0) << o.err; std::printf("%s---\n%s", o.out.c_str(), o.err.c_str()); std::fflush(stdout);
    EXPECT_TRUE(has_line(o.out, "Type: <1E61><3062>")) << o.out;
    EXPECT_TRUE(has_line(o.out, "DOS key: BYE")) << o.out;
    EXPECT_TRUE(has_line(o.err, ended_note)) << o.err;
}

} // namespace
