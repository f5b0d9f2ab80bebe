// The job the launcher is given: the program's DOS path as DOSBox shows it,
// checked name by name, and JOB.DAT laid out as the launcher reads it.
#include "host/child/dosbox/launch_job.h"

#include "host/child/dosbox/dosbox_setup.h"
#include "host/driveview/dos_names.h"
#include "host/driveview/drive_resolve.h"
#include "os/tail.h"

#include <cstring>

namespace host {
namespace {

// Every drive's "C:\" and current directory of at most 63 characters, and
// the empty one after them, end before the check.
static_assert(job_directories + dos_drive_count * 67 + 1 <= job_check_size);

void put_dword(std::string& job, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) job[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

char letter(int drive) {
    return static_cast<char>('A' + drive);
}

// The DOS path of a drive's current directory: "C:\" and the directory.
std::string directory_of(const DriveView& view, int drive) {
    return std::string(1, letter(drive)) + ":\\" + view.directory(drive);
}

} // namespace

bool dosbox_shows_names(const std::string& path) {
    TextPiece piece;
    for (const char* p = path.c_str(); next_path_name(p, piece);)
        if (!is_valid_83(std::string(piece.text, piece.length).c_str())) return false;
    return true;
}

bool dosbox_program_path(const DriveView& view, const char* program, std::string& out,
                         std::string& reason) {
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
    if (!split_mapped_drive(view, program, drive, rest) ||
        !dos_normalize(view.directory(drive), rest, directory, sizeof directory) ||
        !dosbox_shows_names(directory)) {
        reason = "its path has a name DOSBox does not show";
        return false;
    }
    out = std::string(1, letter(drive)) + ":\\" + directory;
    return true;
}

std::string dosbox_job(const DriveView& view, const std::string& program, const char* tail,
                       const ProgramCheck& check, const std::string& variables) {
    std::string job(job_variables, '\0');
    job.replace(job_path, program.size(), program);
    std::size_t length = std::min(std::strlen(tail), os_tail_max);
    job[job_tail] = static_cast<char>(length);
    job.replace(job_tail + 1, length, tail, length);
    job[job_tail + 1 + length] = '\r';
    std::size_t used = std::min(variables.size(), job_variables_limit);
    job[job_variables_length] = static_cast<char>(used & 0xFF);
    job[job_variables_length + 1] = static_cast<char>(used >> 8);
    job[job_current_drive] = static_cast<char>(view.current);
    put_dword(job, job_check_size, check.size);
    put_dword(job, job_check_crc, check.crc);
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

} // namespace host
