/*
 * Turns a DOS view, a program path and a tail into two texts, a batch and a configuration, and
 * reads back the number the batch leaves behind. dosbox_script only builds strings, for a work
 * drive its caller has chosen. Its checks and those of add_mounts stop at the first refusal and
 * fill the reason; the output is assigned only once everything has passed, so a refusal leaves it
 * as it was.
 */
#include "host/child/dosbox.h"

#include "host/dosview/dos_names.h"
#include "os/dos_name.h"

#include <cstring>
#include <sstream>

namespace host {
namespace {

constexpr int dosbox_drive = 'Z' - 'A';
// DOSBox's shell reads lines of up to 4096 characters.
constexpr std::size_t longest_folder = 2048;

char letter(int drive) {
    return static_cast<char>('A' + drive);
}

bool ends_with_com(const char* dos_path) {
    std::size_t n = std::strlen(dos_path);
    return n >= 4 && dos_same_name(dos_path + n - 4, ".COM");
}

// Every name of a DOS path, between its separators and after any drive, is
// "." or ".." or a valid 8.3 name: DOSBox shows longer names only under
// names of its own making.
bool names_are_83(const char* path) {
    TextPiece piece;
    for (const char* p = path[0] && path[1] == ':' ? path + 2 : path; next_path_name(p, piece);) {
        std::string name(piece.text, piece.length);
        if (name != "." && name != ".." && !is_valid_83(name.c_str())) return false;
    }
    return true;
}

bool tail_passes_unchanged(const char* tail, std::string& reason) {
    std::size_t n = std::strlen(tail);
    for (std::size_t i = 0; i < n; ++i) {
        // Where char is signed, a byte of 0x80 or more would be negative without the cast and be
        // refused as below 0x20.
        auto c = static_cast<unsigned char>(tail[i]);
        if (c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == '|') {
            reason = "its command tail holds a character that DOSBox's shell would act on";
            return false;
        }
    }
    if (n > 0 && tail[n - 1] == ' ') {
        reason = "its command tail ends in a blank, which DOSBox's shell would drop";
        return false;
    }
    return true;
}

// '%' stands for itself in a batch file only when doubled.
std::string batch_text(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        out += *p;
        if (*p == '%') out += '%';
    }
    return out;
}

bool add_mounts(const DosView& view, std::ostringstream& batch, std::string& reason) {
    for (int d = 0; d < dos_drive_count; ++d) {
        const DosDrive drive = view.drive(d);
        if (!drive.mapped) continue;
        if (d == dosbox_drive) {
            reason = "drive Z: is DOSBox's own";
            return false;
        }
        // The folder goes between double quotes in the MOUNT line, so a quote inside it would end
        // the name early.
        if (std::strchr(drive.folder, '"') || std::strlen(drive.folder) > longest_folder) {
            reason =
                std::string("the folder of drive ") + letter(d) + ": cannot be given to DOSBox";
            return false;
        }
        if (!names_are_83(drive.directory)) {
            reason = std::string("the current directory of drive ") + letter(d) +
                     ": has a name DOSBox does not show";
            return false;
        }
        batch << "MOUNT " << letter(d) << " \"" << batch_text(drive.folder) << "\" >NUL\r\n";
    }
    return true;
}

// The current directory of every drive, the current drive's last so that it
// is the current drive when the program starts.
void add_directories(const DosView& view, std::ostringstream& batch) {
    // One pass more than there are drives: with C: current, pass 2 is skipped and the extra last
    // pass writes C:.
    for (int i = 0; i <= dos_drive_count; ++i) {
        int d = i < dos_drive_count ? i : view.current;
        if (!view.is_mapped(d) || (i < dos_drive_count && d == view.current)) continue;
        // The drive is changed first because CD without a letter acts on the current drive. An
        // empty directory gives "CD \", the root.
        batch << letter(d) << ":\r\n";
        batch << "CD \\" << batch_text(view.directory(d)) << "\r\n";
    }
}

} // namespace

bool is_dos_executable(const unsigned char* head, std::size_t length, const char* dos_path) {
    // A file too short for a header, or one that could not be read (length 0), is judged by its
    // name alone.
    if (length >= 2 && ((head[0] == 'M' && head[1] == 'Z') || (head[0] == 'Z' && head[1] == 'M')))
        return true;
    return dos_path && ends_with_com(dos_path);
}

int dosbox_work_drive(const DosView& view) {
    for (int d = dosbox_drive - 1; d >= 0; --d)
        if (!view.is_mapped(d)) return d;
    return -1;
}

bool dosbox_script(const DosView& view, int work_drive, const char* work_folder,
                   const char* program, const char* tail, DosboxScript& out, std::string& reason) {
    if (!names_are_83(program)) {
        reason = "its path has a name DOSBox does not show";
        return false;
    }
    if (!tail_passes_unchanged(tail, reason)) return false;
    std::ostringstream batch;
    batch << "@ECHO OFF\r\n";
    if (!add_mounts(view, batch, reason)) return false;
    add_directories(view, batch);
    std::string work = std::string(1, letter(work_drive)) + ":\\";
    std::string path = batch_text(program);
    batch << "IF NOT EXIST " << path << " GOTO END\r\n";
    // Nothing is put between path and tail: the tail must be empty or bring its own leading blank.
    batch << path << batch_text(tail) << "\r\n";
    // ERRORLEVEL n holds for every exit code of n and above.
    batch << "SET LOFTEXRC=0\r\n";
    // The codes must rise, since the last SET that holds wins: exit code 3 passes the tests for 1,
    // 2 and 3 and leaves 3. Falling order would leave 1 for every code but 0.
    for (int code = 1; code <= 255; ++code)
        batch << "IF ERRORLEVEL " << code << " SET LOFTEXRC=" << code << "\r\n";
    // These percent signs stay single, unlike those batch_text doubles, so that the shell puts in
    // the value.
    batch << "ECHO %LOFTEXRC% >" << work << "RC.TXT\r\n";
    batch << ":END\r\nEXIT\r\n";

    std::ostringstream config;
    config << "[autoexec]\n";
    config << "MOUNT " << letter(work_drive) << " \"" << work_folder << "\"\n";
    config << work << "RUN.BAT\n";
    config << "EXIT\n";
    out.batch = batch.str();
    out.config = config.str();
    return true;
}

int dosbox_exit_code(const std::string& rc_text) {
    int code = 0;
    bool digits = false;
    // Reading stops at the first non-digit, so the line end ECHO adds does no harm: "3\r\n" gives
    // 3, and an empty text gives -1, not 0.
    for (std::size_t i = 0; i < rc_text.size() && rc_text[i] >= '0' && rc_text[i] <= '9'; ++i) {
        code = code * 10 + (rc_text[i] - '0');
        digits = true;
        // Tested after each digit, so a long run of digits is refused before code can overflow.
        if (code > 255) return -1;
    }
    return digits ? code : -1;
}

} // namespace host
