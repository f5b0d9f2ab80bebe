// What became of the program: the launcher's record read back and the
// exit note for each way a program ends.
#include "host/child/dosbox/launcher_result.h"

namespace host {
namespace {

// Words for the DOS errors named here; another code gets the general text, and dosbox_outcome puts
// the number behind it, so the code itself is never lost.
const char* dos_error_text(unsigned code) {
    switch (code) {
    case 1:
        return "the DOS call is not supported";
    case 2:
        return "file not found";
    case 3:
        return "path not found";
    case 4:
        return "too many open files";
    case 5:
        return "access denied";
    case 8:
        return "not enough memory";
    case 10:
        return "bad environment";
    case 11:
        return "bad program format";
    case 13:
        return "the job was not complete";
    case 15:
        return "no such drive";
    default:
        return "a DOS error";
    }
}

} // namespace

// The code word stays zero and the mark follows at result_mark. The mark has to be
// result_mark_bytes long: only then does the record have the 11 bytes dosbox_outcome accepts.
std::string dosbox_result_not_reached(const std::string& mark) {
    std::string record(result_mark, '\0');
    record[0] = static_cast<char>(result_not_reached);
    return record + mark;
}

// Checks run from the outside in: whether there is a record, its size, its mark, and only then
// what its kind says. Failing one of them yields dosbox_end_unknown with ran true, so that a
// damaged record is not reported as a program that never started.
DosboxOutcome dosbox_outcome(const std::optional<std::string>& result_file,
                             const std::string& mark) {
    auto end_unknown = [](const char* why) { return DosboxOutcome{true, dosbox_end_unknown, why}; };
    if (!result_file) return end_unknown("its result cannot be read");
    const std::string& file = *result_file;
    // The exact size also keeps the reads of the kind and the code word below within the string.
    if (file.size() != result_bytes) return end_unknown("its result was not recorded");
    auto kind = static_cast<unsigned char>(file[0]);
    // The launcher writes the record of a program about to start without
    // the mark; any other without it is not the launcher's.
    if (kind != result_starting &&
        (mark.size() != result_mark_bytes || file.compare(result_mark, mark.size(), mark) != 0))
        return end_unknown("its result did not come from LOFTEX's launcher");
    // The word is stored low byte first: bytes 03 00 make 3, and 00 80 make 0x8000. Without the
    // casts through unsigned char, a byte from 80h up could be sign-extended and spoil the other
    // bits.
    unsigned code = static_cast<unsigned char>(file[result_code]) |
                    static_cast<unsigned>(static_cast<unsigned char>(file[result_code + 1])) << 8;
    std::string number = " (DOS error " + std::to_string(code) + ")";
    switch (kind) {
    // The word already has the form os_run_and_wait gives back, exit code low and ending high, so
    // it passes through unchanged.
    case result_ran:
        return {true, static_cast<int>(code), ""};
    case result_refused:
        return {false, -1,
                std::string("DOS could not load it under DOSBox: ") + dos_error_text(code) +
                    number};
    case result_not_set_up:
        return {false, -1,
                std::string("its launch under DOSBox failed: ") + dos_error_text(code) + number};
    case result_not_checked:
        // Zero here is no DOS error: the file was read but was not the one checked. Other codes
        // say why it could not be read.
        if (code == 0)
            return {false, -1,
                    "DOSBox found another file in its place than the one LOFTEX checked, and did "
                    "not run it"};
        return {false, -1,
                std::string("DOSBox could not read it to check it: ") + dos_error_text(code) +
                    number};
    // The host's own record carries the mark too, so it passes the check above when the launcher
    // left it untouched.
    case result_not_reached:
        return {false, -1, "it did not run under DOSBox"};
    default: // result_starting, written as the program starts, or bytes from after that
        return end_unknown("its result was not recorded");
    }
}

std::string dosbox_ending_note(const std::string& program, int result) {
    int code = result & 0xFF;
    // The high byte picks the sentence: 0x0003 is exit code 3, 0x0100 is Ctrl+C.
    // dosbox_end_unknown gives 0xFF, which has no case and falls to the default.
    switch (result >> 8) {
    case 0:
        return program + " ended with exit code " + std::to_string(code) + ".";
    case 1:
        return program + " was ended by Ctrl+C.";
    case 2:
        return program + " was ended by DOS after a critical error.";
    case 3:
        return program + " ended and stayed resident, with exit code " + std::to_string(code) + ".";
    // The constants are whole results, so they are shifted like the value compared: 0x8000 becomes
    // 0x80.
    case dosbox_ending_divide_error >> 8:
        return program + " was ended after a divide error (Divide overflow).";
    case dosbox_ending_invalid_opcode >> 8:
        return program + " was ended after an invalid opcode.";
    default:
        return program + " ran under DOSBox, and how it ended is unknown.";
    }
}

} // namespace host
