#include "host/child/program_file.h"

#include "host/child/dosbox.h"
#include "host/dosview/dos_open.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

ProgramKind program_kind(mode_t mode, const unsigned char* head, std::size_t length,
                         const char* dos_path) {
    if (!S_ISREG(mode)) return ProgramKind::none;
    if (is_dos_executable(head, length, dos_path)) return ProgramKind::dos;
    return (mode & 0111) != 0 ? ProgramKind::host : ProgramKind::none;
}

bool exec_needs_descriptor(const unsigned char* head, std::size_t length) {
    return length >= 2 && head[0] == '#' && head[1] == '!';
}

bool open_program(const char* dos_path, ProgramFile& out) {
    out = ProgramFile{};
    if (!dos_path || !dos_resolve(dos_path, out.entry)) return false;
    // Not blocking: a FIFO put in the program's place opens at once, and
    // the type check below refuses it.
    out.fd = dos_open(out.entry, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    // A program its user may run but not read: no header to tell it by, but
    // the host can still run it.
    if (out.fd < 0 && errno == EACCES) out.fd = dos_open(out.entry, O_PATH);
    if (out.fd < 0) return false;
    struct stat st;
    unsigned char head[2];
    std::size_t length = 0;
    if (fstat(out.fd, &st) == 0 && S_ISREG(st.st_mode)) {
        ssize_t n = pread(out.fd, head, sizeof head, 0);
        length = n > 0 ? static_cast<std::size_t>(n) : 0;
        out.kind = program_kind(st.st_mode, head, length, dos_path);
    }
    out.keep_descriptor = exec_needs_descriptor(head, length);
    return true;
}

void close_program(ProgramFile& program) {
    if (program.fd >= 0) close(program.fd);
    program.fd = -1;
}

} // namespace host
