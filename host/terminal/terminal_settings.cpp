// Putting a terminal's settings in force in one system call.
#include "host/terminal/terminal_settings.h"

#include <cerrno>
#include <cstring>
#include <sys/ioctl.h>

namespace host {
namespace {

// The settings as the kernel takes them (<asm/termbits.h>, which cannot be
// included with <termios.h>): the C library's form is these fields with
// more control characters and the speeds after them, which the kernel
// keeps in c_cflag.
constexpr int kernel_control_chars = 19;
struct KernelTermios {
    tcflag_t c_iflag, c_oflag, c_cflag, c_lflag;
    cc_t c_line;
    cc_t c_cc[kernel_control_chars];
};
static_assert(sizeof(KernelTermios) == 36, "the kernel's termios of x86 and the generic ABI");
static_assert(NCCS >= kernel_control_chars, "the C library keeps the kernel's control characters");

} // namespace

int set_terminal_settings(int fd, int when, const termios& settings) {
    unsigned long request = when == TCSANOW ? TCSETS : when == TCSADRAIN ? TCSETSW : 0;
    if (request == 0) {
        errno = EINVAL;
        return -1;
    }
    KernelTermios k{};
    k.c_iflag = settings.c_iflag;
    k.c_oflag = settings.c_oflag;
    k.c_cflag = settings.c_cflag;
    k.c_lflag = settings.c_lflag;
    k.c_line = settings.c_line;
    std::memcpy(k.c_cc, settings.c_cc, sizeof k.c_cc);
    return ioctl(fd, request, &k);
}

} // namespace host
