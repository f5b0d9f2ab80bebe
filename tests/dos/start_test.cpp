// LOFTEX.COM's processor check, run: its first instructions, from the entry
// at 100h to the end of the check, on a small 8086 whose FLAGS bits 12-15
// behave as an 8086's, a 286's or a 386's. The first two must be told the
// program's message through INT 21h AH=09h and end through AH=4Ch with
// AL=1; a 386 must reach the code after the check with its flags as they
// were. (That the path holds only 8086 instructions is checked on the
// disassembly too.)
#include "support/cpu8086.h"
#include "support/dosbox.h"
#include "support/loftex_run.h"

#include <cstring>
#include <elf.h>
#include <gtest/gtest.h>

namespace {

using testing_support::FlagsModel;

// The value of a symbol in a 32-bit ELF file's symbol table; -1 without it.
long elf_symbol(const std::string& elf, const char* name) {
    auto at = [&](std::size_t offset, std::size_t size) {
        return offset + size <= elf.size() ? elf.data() + offset : nullptr;
    };
    Elf32_Ehdr header;
    if (!at(0, sizeof header)) return -1;
    std::memcpy(&header, elf.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS32)
        return -1;
    auto section = [&](std::size_t index, Elf32_Shdr& out) {
        const char* p = at(header.e_shoff + index * sizeof out, sizeof out);
        if (p) std::memcpy(&out, p, sizeof out);
        return p != nullptr;
    };
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        Elf32_Shdr symbols, names;
        if (!section(i, symbols) || symbols.sh_type != SHT_SYMTAB) continue;
        if (!section(symbols.sh_link, names)) return -1;
        for (std::size_t s = 0; s < symbols.sh_size / sizeof(Elf32_Sym); ++s) {
            Elf32_Sym symbol;
            const char* p = at(symbols.sh_offset + s * sizeof symbol, sizeof symbol);
            if (!p) return -1;
            std::memcpy(&symbol, p, sizeof symbol);
            const char* text = at(names.sh_offset + symbol.st_name, std::strlen(name) + 1);
            if (text && std::strcmp(text, name) == 0) return symbol.st_value;
        }
    }
    return -1;
}

TEST(DosStartup, TheProcessorCheckTellsAn8086And286FromA386) {
    std::string com = testing_support::loftex_com();
    if (com.empty()) GTEST_SKIP() << "LOFTEX.COM was not built";
    std::string image = testing_support::read_file(com);
    // The linked program beside it holds the addresses.
    std::string elf = testing_support::read_file(com.substr(0, com.rfind('/')) + "/loftex_com.elf");
    ASSERT_EQ(elf_symbol(elf, "_start"), 0x100);
    long checked = elf_symbol(elf, "cpu_checked");
    ASSERT_GT(checked, 0x100) << "no symbol cpu_checked";

    struct Case {
        const char* processor;
        FlagsModel model;
        std::uint16_t entry_flags;
        bool passes;
    };
    const Case cases[] = {
        {"8086 or 8088", FlagsModel::stuck_set, 0x0202, false},
        {"286", FlagsModel::stuck_clear, 0x0202, false},
        {"386", FlagsModel::writable, 0x0202, true},
        {"386 entered with IOPL 3", FlagsModel::writable, 0x3202, true},
        {"386 entered with NT set", FlagsModel::writable, 0x4202, true},
    };
    const std::vector<std::uint8_t> bytes(image.begin(), image.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.processor);
        testing_support::CpuRun run = testing_support::run_com(bytes, c.model, c.entry_flags,
                                                               static_cast<std::uint16_t>(checked));
        EXPECT_EQ(run.fault, "");
        if (c.passes) {
            EXPECT_TRUE(run.reached) << "the code after the check";
            EXPECT_EQ(run.printed, "");
            EXPECT_EQ(run.flags, c.entry_flags) << "the flags put back";
        } else {
            EXPECT_FALSE(run.reached);
            EXPECT_EQ(run.printed, "LOFTEX needs a 386 or later.\r\n");
            EXPECT_EQ(run.exit_code, 1);
        }
    }
}

} // namespace
