/*
 * Builds what DOSBox and the launcher are given for one program run, and turns what comes back
 * into an exit result or a reason. dosbox_program_path vets the view and gives the full DOS path,
 * which dosbox_job stores with the tail, check, directories and variables at fixed offsets of one
 * record; dosbox_config writes the commands that mount the drives and start the launcher.
 * dosbox_outcome then decodes the result file, comparing its mark, and dosbox_ending_note words a
 * result for the user.
 */
#include "host/child/dosbox/job.h"

#include "host/dosview/dos_names.h"
#include "host/dosview/dos_resolve.h"
#include "os/tail.h"

#include <cstring>

namespace host {
namespace {

constexpr int dosbox_drive = 'Z' - 'A';
constexpr std::size_t longest_work_base = 64;

// Every drive's "C:\" and current directory of at most 63 characters, and
// the empty one after them, end before the check.
static_assert(job_directories + dos_drive_count * 67 + 1 <= job_check_size);

// Low byte first, as the 8086 reads a dword: 12345678h is stored as 78h 56h 34h 12h. The four
// bytes must already exist in job.
void put_dword(std::string& job, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) job[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

char letter(int drive) {
    return static_cast<char>('A' + drive);
}

} // namespace

bool dosbox_shows_names(const std::string& path) {
    TextPiece piece;
    for (const char* p = path.c_str(); next_path_name(p, piece);)
        if (!is_valid_83(std::string(piece.text, piece.length).c_str())) return false;
    return true;
}

namespace {

bool plain_folder_name(const char* name) {
    if (name[0] != '/' || std::strlen(name) > longest_work_base) return false;
    for (const char* p = name; *p; ++p) {
        char c = *p;
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '.' || c == '_' || c == '-' || c == '/';
        if (!plain) return false;
    }
    return true;
}

// The DOS path of a drive's current directory: "C:\" and the directory.
std::string directory_of(const DosView& view, int drive) {
    return std::string(1, letter(drive)) + ":\\" + view.directory(drive);
}

} // namespace

int dosbox_work_drive(const DosView& view) {
    for (int d = dosbox_drive - 1; d >= 0; --d)
        if (!view.is_mapped(d)) return d;
    return -1;
}

std::string dosbox_work_base(const char* tmpdir, bool tmpdir_is_folder) {
    if (tmpdir && tmpdir_is_folder && plain_folder_name(tmpdir)) {
        std::string base = tmpdir;
        while (base.size() > 1 && base.back() == '/') base.pop_back();
        return base;
    }
    return "/tmp";
}

std::string dosbox_link_name(int drive) {
    return std::string(1, letter(drive));
}

std::string dosbox_config(const DosView& view, int work_drive, const std::string& work_folder) {
    std::string config = "[autoexec]\n";
    for (int d = 0; d < dos_drive_count; ++d) {
        if (!view.is_mapped(d)) continue;
        config += std::string("MOUNT ") + letter(d) + " \"" + work_folder + "/" +
                  dosbox_link_name(d) + "\"\n";
    }
    config += std::string("MOUNT ") + letter(work_drive) + " \"" + work_folder + "/" +
              dosbox_run_folder + "\"\n";
    config += std::string(1, letter(work_drive)) + ":\nLAUNCH.COM\nEXIT\n";
    return config;
}

std::string dosbox_serial_config(const std::string& port) {
    return "[serial]\nserial1=directserial realport:" + port + "\n";
}

std::vector<std::string> dosbox_line_settings(const char* window_setting) {
    if (window_setting && std::strcmp(window_setting, "1") == 0) return {};
    return {"SDL_VIDEODRIVER=dummy"};
}

bool dosbox_window_can_open(const char* display, const char* wayland, const char* sdl_driver) {
    auto named = [](const char* value) { return value && *value; };
    if (named(display) || named(wayland)) return true;
    return named(sdl_driver) && std::strcmp(sdl_driver, "x11") != 0 &&
           std::strcmp(sdl_driver, "wayland") != 0;
}

std::string dosbox_ending_note(const std::string& program, int result) {
    int code = result & 0xFF;
    // The high byte tells how the program ended and the low byte is its exit code, so 0305h reads
    // as resident with code 5. The dosbox_ending constants are whole results, hence their shift.
    switch (result >> 8) {
    case 0:
        return program + " ended with exit code " + std::to_string(code) + ".";
    case 1:
        return program + " was ended by Ctrl+C.";
    case 2:
        return program + " was ended by DOS after a critical error.";
    case 3:
        return program + " ended and stayed resident, with exit code " + std::to_string(code) + ".";
    case dosbox_ending_divide_error >> 8:
        return program + " was ended after a divide error (Divide overflow).";
    case dosbox_ending_invalid_opcode >> 8:
        return program + " was ended after an invalid opcode.";
    default:
        return program + " ran under DOSBox, and how it ended is unknown.";
    }
}

bool dosbox_program_path(const DosView& view, const char* program, std::string& out,
                         std::string& reason) {
    // Every mapped drive is checked, not just the program's, because dosbox_job sends the current
    // directory of each one.
    for (int d = 0; d < dos_drive_count; ++d) {
        if (!view.is_mapped(d)) continue;
        if (d == dosbox_drive) {
            reason = "drive Z: is DOSBox's own";
            return false;
        }
        if (!dosbox_shows_names(view.directory(d))) {
            reason = std::string("the current directory of drive ") + letter(d) +
                     ": has a name DOSBox does not show";
            return false;
        }
    }
    int drive;
    const char* rest;
    char directory[dos_path_size];
    // The order matters: dos_split_drive has to set drive and rest before that drive's directory
    // can serve as the base for dos_normalize. out is written only after all three tests pass.
    if (!dos_split_drive(view, program, drive, rest) ||
        !dos_normalize(view.directory(drive), rest, directory, sizeof directory) ||
        !dosbox_shows_names(directory)) {
        reason = "its path has a name DOSBox does not show";
        return false;
    }
    out = std::string(1, letter(drive)) + ":\\" + directory;
    return true;
}

std::string dosbox_job(const DosView& view, const std::string& program, const char* tail,
                       const ProgramCheck& check, const std::string& variables) {
    // Zeros fill the fixed part, so text shorter than its field ends in a NUL. Each replace swaps
    // equal lengths, which keeps the later offsets in place; the caller must pass a program that
    // fits its field.
    std::string job(job_variables, '\0');
    job.replace(job_path, program.size(), program);
    // A count byte, the text and a carriage return, as DOS keeps a tail in the PSP: " /A" becomes
    // 3, blank, '/', 'A', 0Dh. The count leaves out the return.
    std::size_t length = std::min(std::strlen(tail), os_tail_max);
    job[job_tail] = static_cast<char>(length);
    job.replace(job_tail + 1, length, tail, length);
    job[job_tail + 1 + length] = '\r';
    // The length goes low byte first, so 300 bytes are recorded as 2Ch 01h. A block that
    // dos_variables made with this same limit is not cut here.
    std::size_t used = std::min(variables.size(), job_variables_limit);
    job[job_variables_length] = static_cast<char>(used & 0xFF);
    job[job_variables_length + 1] = static_cast<char>(used >> 8);
    job[job_current_drive] = static_cast<char>(view.current);
    put_dword(job, job_check_size, check.size);
    put_dword(job, job_check_crc, check.crc);
    // Directories lie end to end with a NUL after each, and an unmapped drive leaves no gap since
    // each entry carries its letter. "C:\" takes 4 bytes and "D:\WORK" the next 8; the zero byte
    // after the last entry is the empty string that ends the list.
    std::size_t at = job_directories;
    for (int d = 0; d < dos_drive_count; ++d) {
        if (!view.is_mapped(d)) continue;
        std::string directory = directory_of(view, d);
        job.replace(at, directory.size(), directory);
        at += directory.size() + 1;
    }
    job.append(variables, 0, used);
    return job;
}

namespace {

// The numbers are DOS's own error codes; 13, invalid data there, is worded for the job.
// dosbox_outcome adds the number to the text, so an unlisted code can still be told.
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

std::string dosbox_result_not_reached(const std::string& mark) {
    // Everything between the kind byte and the mark stays zero, and the mark lands at the offset
    // where dosbox_outcome compares it.
    std::string record(result_mark, '\0');
    record[0] = static_cast<char>(result_not_reached);
    return record + mark;
}

DosboxOutcome dosbox_outcome(const std::optional<std::string>& result_file,
                             const std::string& mark) {
    // An unknown ending is reported with true, since the program may have run; the outcomes with
    // false are those where it did not.
    auto end_unknown = [](const char* why) { return DosboxOutcome{true, dosbox_end_unknown, why}; };
    if (!result_file) return end_unknown("its result cannot be read");
    const std::string& file = *result_file;
    // The exact size is tested before any byte is read, so the indexing below also holds for an
    // empty or cut-off file.
    if (file.size() != result_bytes) return end_unknown("its result was not recorded");
    auto kind = static_cast<unsigned char>(file[0]);
    // The launcher writes the record of a program about to start without
    // the mark; any other without it is not the launcher's.
    if (kind != result_starting &&
        (mark.size() != result_mark_bytes || file.compare(result_mark, mark.size(), mark) != 0))
        return end_unknown("its result did not come from LOFTEX's launcher");
    // Each byte is made unsigned before it is widened, or one of 80h and above could turn negative
    // and spoil the upper bits. 05h 01h gives 0105h, 261.
    unsigned code = static_cast<unsigned char>(file[result_code]) |
                    static_cast<unsigned>(static_cast<unsigned char>(file[result_code + 1])) << 8;
    std::string number = " (DOS error " + std::to_string(code) + ")";
    switch (kind) {
    case result_ran:
        // All 16 bits are passed on, in the form dosbox_ending_note splits into a way of ending
        // and an exit code.
        return {true, static_cast<int>(code), ""};
    case result_refused:
        return {false, -1,
                std::string("DOS could not load it under DOSBox: ") + dos_error_text(code) +
                    number};
    case result_not_set_up:
        return {false, -1,
                std::string("its launch under DOSBox failed: ") + dos_error_text(code) + number};
    case result_not_checked:
        // Code 0 means that no DOS error occurred: the file could be read but differed from the
        // check in the job.
        if (code == 0)
            return {false, -1,
                    "DOSBox found another file in its place than the one LOFTEX checked, and did "
                    "not run it"};
        return {false, -1,
                std::string("DOSBox could not read it to check it: ") + dos_error_text(code) +
                    number};
    case result_not_reached:
        return {false, -1, "it did not run under DOSBox"};
    default: // result_starting, written as the program starts, or bytes from after that
        return end_unknown("its result was not recorded");
    }
}

} // namespace host
