// Writing to a file descriptor, whole.
#include "host/io/write_all.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace host {
namespace {

// A descriptor left non-blocking (by a child on a shared terminal, say)
// refuses a write while the reader is behind: wait until it takes bytes
// again rather than drop them.
bool wait_until_writable(int fd) {
    pollfd p{fd, POLLOUT, 0};
    int ready;
    do ready = poll(&p, 1, -1);
    while (ready < 0 && errno == EINTR);
    return ready > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

} // namespace

bool write_all(int fd, const void* bytes, std::size_t count) {
    return write_all(fd, bytes, count, nullptr);
}

bool write_all(int fd, const void* bytes, std::size_t count, const volatile int* give_up) {
    const char* at = static_cast<const char*>(bytes);
    while (count > 0) {
        if (give_up && *give_up) {
            errno = EINTR;
            return false;
        }
        ssize_t n = ::write(fd, at, count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN && wait_until_writable(fd))
            continue; // EWOULDBLOCK is EAGAIN here
        if (n <= 0) return false;
        at += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace host
