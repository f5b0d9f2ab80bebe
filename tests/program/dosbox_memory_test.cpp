// The memory an install program is given under LOFTEX, held against what
// it is given when DOSBox's own shell starts it: the stand-in assembled
// from tests/dos/memory_stand_in.s records the size of its block and of its
// environment, and where its parent, the launcher, lies.
#include <gtest/gtest.h>

#include "support/dosbox.h"
#include "support/loftex_run.h"
#include "support/stand_in.h"
#include "support/terminal_run.h"
#include "support/tmux.h"

#include <cstdio>
#include <optional>
#include <string>

using namespace testing_support;

namespace {

// MEM.DAT: paragraphs and segments, as the stand-in wrote them.
struct MemoryRecord {
    unsigned program = 0, environment = 0;                         // its blocks' paragraphs
    unsigned parent = 0, parent_block = 0;                         // the parent's PSP, its block
    unsigned parent_environment = 0, parent_environment_block = 0; // segment, paragraphs
    unsigned strategy = 0, linked = 0; // DOS's allocation, as the program finds it
};

std::optional<MemoryRecord> memory_record(const std::string& bytes) {
    if (bytes.size() != 16) return std::nullopt;
    auto word = [&](std::size_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[2 * i])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8;
    };
    return MemoryRecord{word(0), word(1), word(2), word(3), word(4), word(5), word(6), word(7)};
}

// Conventional memory ends at segment A000h; upper memory lies above it.
bool in_conventional_memory(unsigned segment) {
    return segment < 0xA000;
}

struct MemoryStandIn : StandInInstallation {
    MemoryStandIn() : StandInInstallation("MEMORY.COM") {}
    std::optional<MemoryRecord> record() const {
        return memory_record(read_file(tree.path("C/KAVORN/MEM.DAT")));
    }
    // DOSBox's own sections of a configuration, with its upper memory or
    // without, and the installation's drives mounted.
    std::string config(bool upper_memory, const std::string& commands) const {
        return std::string(upper_memory ? "" : "[dos]\numb=false\n") + "[autoexec]\nmount c " +
               tree.path("C") + "\nmount b " + tree.path("B") + "\n" + commands;
    }
};

class DosboxMemory : public DosboxTerminalTest {};

// The program finds DOS's allocation as without LOFTEX, and lacks nothing
// under LOFTEX but the launcher's own blocks in conventional memory (its block, with the page's
// copy behind it when there is no upper memory, and its environment), and where DOSBox has upper
// memory, as it has by default, the launcher lives there and the program
// gets at least 99.5% of what it gets without LOFTEX.
TEST_F(DosboxMemory, TheProgramLacksOnlyWhatTheLauncherKeepsInConventionalMemory) {
    struct Case {
        const char* what;
        bool upper_memory;
        bool terminal; // else standard output is a pipe (the line is there all the same)
    };
    const Case cases[] = {
        {"on a terminal, DOSBox's defaults", true, true},
        {"output to a pipe, DOSBox's defaults", true, false},
        {"on a terminal, no upper memory", false, true},
        {"output to a pipe, no upper memory", false, false},
    };
    auto check = [](const Case& c) {
        SCOPED_TRACE(c.what);
        MemoryStandIn inst;
        // Without LOFTEX: DOSBox's shell starts the program itself.
        inst.tree.file("direct.conf",
                       inst.config(c.upper_memory, "c:\ncd \\KAVORN\nBRASKO.EXE\nexit\n"));
        ASSERT_TRUE(run_dosbox(inst.tree.path("direct.conf"), inst.tree.path(".home"), 60));
        std::optional<MemoryRecord> direct = inst.record();
        ASSERT_TRUE(direct);
        std::remove(inst.tree.path("C/KAVORN/MEM.DAT").c_str());

        Invocation inv = inst.run();
        if (true) {
            inst.tree.file("dosbox.conf", inst.config(c.upper_memory, ""));
            inv.drives = "";
            inv.env["LOFTEX_DOSBOX_CONF"] = inst.tree.path("dosbox.conf");
        }
        if (c.terminal) {
            Tmux tmux;
            TerminalRun run(tmux, inst, inv);
            ASSERT_EQ(run.status(), 0);
        } else {
            Outcome o = run_loftex(inst.tree, inv);
            ASSERT_EQ(o.status, 0) << o.err;
        }
        std::optional<MemoryRecord> with = inst.record();
        ASSERT_TRUE(with);

        // The program allocates as it would without LOFTEX, whatever the
        // launcher was started with.
        EXPECT_EQ(with->strategy, direct->strategy);
        EXPECT_EQ(with->linked, direct->linked);
        EXPECT_EQ(in_conventional_memory(with->parent), !c.upper_memory)
            << "the launcher's PSP at " << std::hex << with->parent;
        unsigned kept = 0; // the launcher's paragraphs in conventional memory, MCBs counted
        if (in_conventional_memory(with->parent)) kept += with->parent_block + 1;
        if (in_conventional_memory(with->parent_environment))
            kept += with->parent_environment_block + 1;
        // The program's environment differs from the shell's: counted on
        // both sides.
        long lack = static_cast<long>(direct->program + direct->environment) -
                    static_cast<long>(with->program + with->environment);
        EXPECT_LE(lack, static_cast<long>(kept))
            << "the program is given " << with->program * 16 << " bytes, " << direct->program * 16
            << " without LOFTEX";
        if (c.upper_memory) {
            EXPECT_GE(with->program * 1000, direct->program * 995)
                << with->program * 16 << " of " << direct->program * 16 << " bytes";
        }
    };
    for (const Case& c : cases) check(c);
}

} // namespace
