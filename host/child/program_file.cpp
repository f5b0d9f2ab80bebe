// The install program as it is run.
#include "host/child/program_file.h"

#include "host/driveview/drive_open.h"
#include "os/dos_name.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

bool is_dos_executable(const unsigned char* head, std::size_t length, const char* dos_path) {
    if (length >= 2 && ((head[0] == 'M' && head[1] == 'Z') || (head[0] == 'Z' && head[1] == 'M')))
        return true;
    std::size_t n = dos_path ? std::strlen(dos_path) : 0;
    return n >= 4 && dos_same_name(dos_path + n - 4, ".COM");
}

ProgramKind program_kind(mode_t mode, const unsigned char* head, std::size_t length,
                         const char* dos_path) {
    if (!S_ISREG(mode)) return ProgramKind::none;
    if (is_dos_executable(head, length, dos_path)) return ProgramKind::dos;
    return (mode & 0111) != 0 ? ProgramKind::host : ProgramKind::none;
}

bool exec_needs_descriptor(const unsigned char* head, std::size_t length) {
    return length >= 2 && head[0] == '#' && head[1] == '!';
}

namespace {

// The file open as an O_PATH descriptor, opened again for reading through
// the descriptor itself rather than its path: the same file, whatever lies
// at the path by now. -1 when it cannot be: a file its user may run but not
// read, or no /proc.
int reopen_for_reading(int fd) {
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return ::open(self, O_RDONLY | O_NOCTTY | O_CLOEXEC);
}

} // namespace

bool open_program(const char* dos_path, ProgramFile& out) {
    out = ProgramFile{};
    if (!dos_path || !drive_resolve(dos_path, out.entry)) return false;
    // Opened only as a place at first: a FIFO put where the program was does
    // not block, and a device is not opened at all before the check refuses
    // it.
    out.fd = drive_open(out.entry, O_PATH);
    if (out.fd < 0) return false;
    struct stat st;
    if (fstat(out.fd, &st) != 0 || !S_ISREG(st.st_mode)) return true;
    unsigned char head[2];
    std::size_t length = 0;
    int readable = reopen_for_reading(out.fd);
    if (readable >= 0) {
        close(out.fd);
        out.fd = readable;
        ssize_t n = pread(out.fd, head, sizeof head, 0);
        length = n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    // Without a header the name alone can tell a DOS program; a host one
    // runs from the O_PATH descriptor as well.
    out.kind = program_kind(st.st_mode, head, length, dos_path);
    out.keep_descriptor = exec_needs_descriptor(head, length);
    return true;
}

void close_program(ProgramFile& program) {
    if (program.fd >= 0) close(program.fd);
    program.fd = -1;
}

} // namespace host
