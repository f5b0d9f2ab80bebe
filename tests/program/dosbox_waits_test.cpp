// A DOS install program that works a while behind a still screen and then
// waits for a key, where LOFTEX draws no screen and standard input ends
// early: the work is never cut short, the key that came is its own, and a
// key that cannot come ends the run at once. The stand-ins are assembled
// from tests/dos/wait_stand_in.s and run under DOSBox.
#include <gtest/gtest.h>

#include "support/dosbox.h"
#include "support/loftex_run.h"
#include "support/stand_in.h"

#include <chrono>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

const std::string input_ended_note =
    "loftex: standard input ended while C:\\KAVORN\\BRASKO.EXE waited for a key";

struct WaitStandIn : StandInInstallation {
    explicit WaitStandIn(const std::string& image) : StandInInstallation(image) {}
    Invocation run() const {
        Invocation inv = typical();
        allow_dosbox(inv, tree.path(".home"));
        inv.deadline_seconds = 60;
        return inv;
    }
};

class DosboxWaits : public DosboxTest {};

// Standard input a pipe that has ended before the program asks: with the
// key in it, the program gets it after its still seconds and ends with it
// for its code; without, it is ended as soon as it waits, its screen
// printed then, long before a still screen alone would end it.
TEST_F(DosboxWaits, AStillScreenIsWorkAndAKeyReadThatCannotBeAnsweredEndsTheRun) {
    struct Case {
        const char* name;
        const char* image;
        std::string input;
        int status;
        const char* note; // the last line on standard error
    };
    const Case cases[] = {
        {"BIOS read, Y typed", "WAITBIOS.COM", "Y\r", 0, "ended with exit code 89."},
        {"DOS read, Y typed", "WAITDOS.COM", "Y\r", 0, "ended with exit code 89."},
        {"BIOS read, nothing typed", "WAITBIOS.COM", "", 1, nullptr},
        {"DOS read, nothing typed", "WAITDOS.COM", "", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaitStandIn inst(c.image);
        Invocation inv = inst.run();
        inv.input = c.input;
        auto started = std::chrono::steady_clock::now();
        Outcome o = run_loftex(inst.tree, inv);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_TRUE(has_line(o.out, "Copying files")) << o.out;
        EXPECT_TRUE(has_line(o.out, "Press a key")) << o.out;
        if (c.note) {
            EXPECT_TRUE(has_line(o.err, "loftex: C:\\KAVORN\\BRASKO.EXE " + std::string(c.note)))
                << o.err;
            EXPECT_FALSE(has_line(o.err, input_ended_note)) << o.err;
        } else {
            EXPECT_TRUE(has_line(o.err, input_ended_note)) << o.err;
            // A still screen alone is taken for a wait only after half a
            // minute; the read itself is told at once.
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(25));
        }
    }
}

} // namespace
