// BRASKO.EXE for DOS: a stand-in for the install program that records the
// command tail it received, its length byte and then its text, in
// BRASKO.REC beside itself, and ends with that length as its exit code, so
// that a caller can tell the code came back.
#include "dos/file_io.h"
#include "dos/start.h"

#include <cstring>

namespace {

char record_path[132];

// The program's own path with its name replaced by BRASKO.REC.
void make_record_path(const char* program) {
    std::size_t keep = 0;
    for (std::size_t i = 0; program[i] && i < 120; ++i)
        if (program[i] == '\\' || program[i] == ':') keep = i + 1;
    std::memcpy(record_path, program, keep);
    std::strcpy(record_path + keep, "BRASKO.REC");
}

} // namespace

int main(int, char** argv) {
    const dos::CommandTail& tail = dos::command_tail();
    make_record_path(argv[0]);
    dos::write_whole_file(record_path, &tail, 1u + tail.length);
    return tail.length;
}
