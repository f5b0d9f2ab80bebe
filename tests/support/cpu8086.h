// A small 8086 for the tests of a .COM program's first instructions: the
// few instructions a processor check runs (moves, push and pop, PUSHF and
// POPF, AND/OR/CMP/TEST of AX with a word, short jumps, INT 21h functions
// 09h and 4Ch), in one 64 KiB segment. Which FLAGS bits a POPF can change
// is the model's, as on the real processors; anything else it meets ends
// the run with a fault naming the address and the byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// How FLAGS bits 12-15 behave: stuck set (8086, 8088), stuck clear (286 in
// real mode), or IOPL and NT writable and bit 15 clear (386 and later).
enum class FlagsModel { stuck_set, stuck_clear, writable };

struct CpuRun {
    bool reached = false;    // stopped at the address it was told to stop at
    int exit_code = -1;      // the AL of INT 21h AH=4Ch, when it ended so
    std::string printed;     // what INT 21h AH=09h printed
    std::string fault;       // what it could not run, if anything
    std::uint16_t flags = 0; // FLAGS where it stopped
};

// Runs the .COM image from offset 100h with the given FLAGS at entry (as
// the model keeps them) until it reaches stop, ends through INT 21h, meets
// an instruction it does not have or runs more than step_limit steps.
CpuRun run_com(const std::vector<std::uint8_t>& image, FlagsModel model, std::uint16_t entry_flags,
               std::uint16_t stop, int step_limit = 1000);

} // namespace testing_support
