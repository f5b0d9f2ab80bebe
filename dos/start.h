// What the start-up code of a .COM program keeps from DOS: the program
// segment prefix, which starts the program's own segment, and the command
// tail exactly as DOS handed it over.
#pragma once

#include <cstdint>

namespace dos {

// The program's segment: CS, DS, ES and SS all hold it, and the PSP lies at
// its offset 0.
std::uint16_t own_segment();

// The segment of the environment block (PSP offset 2Ch).
std::uint16_t environment_segment();

// The command tail as DOS passed it (PSP offset 80h): its length byte and
// that many bytes of text, without the closing CR.
struct CommandTail {
    std::uint8_t length;
    char text[127];
};
const CommandTail& command_tail();

} // namespace dos

// Each program's own entry, called with the argument vector built from the
// command tail; the result becomes the exit code.
int main(int argc, char** argv);
