// Reading a whole file the user named, for the settings files the host reads (a DOSBox
// configuration, terminfo entries).
#include "host/io/read_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

bool read_regular_file(const char* path, std::size_t limit, std::string& text) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return false;
    }
    char buffer[8192];
    ssize_t n = 0;
    while (text.size() < limit && (n = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        std::size_t take = std::min(static_cast<std::size_t>(n), limit - text.size());
        text.append(buffer, take);
        // A regular file gives less than asked only at its end: once it has
        // given the size it had, no read is spent to hear that.
        if (static_cast<std::size_t>(n) < sizeof buffer &&
            text.size() >= static_cast<std::size_t>(st.st_size))
            break;
    }
    int error = errno;
    ::close(fd);
    errno = error;
    return n >= 0;
}

} // namespace host
