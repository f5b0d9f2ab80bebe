// BRASKO.EXE for DOS: a stand-in for the install program that records the
// command tail it received, its length byte and then its text, in
// BRASKO.REC beside itself, and its environment's variables as DOS holds
// them (each NUL-terminated, then the closing NUL) in BRASKO.ENV, and the
// machine it found in BRASKO.DOS (one byte: 0x80 when an XMS driver is
// there), and ends with the tail's length as its exit code, so that a caller
// can tell the code came back.
#include "dos/intr.h"
#include "dos/services.h"
#include "dos/start.h"
#include "file_io.h"

#include <cstring>

namespace {

char record_path[132];
char environment[4096];

// The program's own path with its name replaced by name.
void make_record_path(const char* program, const char* name) {
    std::size_t keep = 0;
    for (std::size_t i = 0; program[i] && i < 120; ++i)
        if (program[i] == '\\' || program[i] == ':') keep = i + 1;
    std::memcpy(record_path, program, keep);
    std::strcpy(record_path + keep, name);
}

} // namespace

int main(int, char** argv) {
    const dos::CommandTail& tail = dos::command_tail();
    make_record_path(argv[0], "BRASKO.REC");
    dos::write_whole_file(record_path, &tail, 1u + tail.length);
    std::size_t size = dos::environment_size();
    if (size > sizeof environment) size = sizeof environment;
    for (std::size_t i = 0; i < size; ++i)
        environment[i] = static_cast<char>(dos::env_byte(static_cast<std::uint16_t>(i)));
    make_record_path(argv[0], "BRASKO.ENV");
    dos::write_whole_file(record_path, environment, size);
    // The XMS installation check: AL comes back 80h when a driver is there.
    dos::Regs r;
    r.ax = 0x4300;
    dos::call_int<0x2F>(r);
    char xms = static_cast<char>(r.ax & 0xFF);
    make_record_path(argv[0], "BRASKO.DOS");
    dos::write_whole_file(record_path, &xms, 1);
    return tail.length;
}
