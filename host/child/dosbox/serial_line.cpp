// The pseudo-terminal that DOSBox takes for COM1.
#include "host/child/dosbox/serial_line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace host {
namespace {

// Reads errno, so it has to run before any other call that may change it; the constant false lets
// a caller return it directly.
bool failed(const char* what, std::string& reason) {
    reason = std::string(what) + ": " + std::strerror(errno);
    return false;
}

} // namespace

bool open_serial_line(SerialLine& line, std::string& reason) {
    line.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line.master < 0) return failed("no pseudo-terminal", reason);
    char name[64];
    if (grantpt(line.master) != 0 || unlockpt(line.master) != 0 ||
        ptsname_r(line.master, name, sizeof name) != 0) {
        // The reason is taken before the closing, since close may overwrite errno.
        failed("the pseudo-terminal cannot be set up", reason);
        close_serial_line(line);
        return false;
    }
    line.slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    // The group write that a terminal has for messages from other users
    // would let them type into the line.
    if (line.slave < 0 || fchmod(line.slave, 0600) != 0 || tcgetattr(line.slave, &raw) != 0) {
        failed("the pseudo-terminal cannot be set up", reason);
        close_serial_line(line);
        return false;
    }
    // Raw mode stops echo, line editing and newline translation, so bytes pass unchanged.
    cfmakeraw(&raw);
    tcsetattr(line.slave, TCSANOW, &raw);
    fcntl(line.master, F_SETFL, fcntl(line.master, F_GETFL) | O_NONBLOCK);
    // Skips the five characters of "/dev/", so "/dev/pts/3" is kept as "pts/3".
    line.name = name + std::strlen("/dev/");
    return true;
}

// TIOCEXCL makes later opens fail with EBUSY but leaves existing descriptors working, so calling
// this before DOSBox has opened the slave would shut DOSBox out.
void lock_serial_line(const SerialLine& line) {
    if (line.slave >= 0) ioctl(line.slave, TIOCEXCL);
}

// Copes with a half-opened line, and the reset to -1 makes a second call harmless.
void close_serial_line(SerialLine& line) {
    if (line.slave >= 0) close(line.slave);
    if (line.master >= 0) close(line.master);
    line.slave = line.master = -1;
}

} // namespace host
