// The terminal's settings put in force in one call read back as the C
// library's own calls give them, on a real pseudo-terminal.
#include <gtest/gtest.h>

#include "host/terminal/terminal_decisions.h"
#include "host/terminal/terminal_settings.h"

#include <cerrno>
#include <cstring>
#include <pty.h>
#include <unistd.h>

namespace {

// Both ends start at -1 and keep that value if openpty fails, so a test checks slave before using
// it and the destructor closes only what was opened.
struct Pty {
    int master = -1, slave = -1;
    Pty() { openpty(&master, &slave, nullptr, nullptr, nullptr); }
    ~Pty() {
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }
};

// Compares the flag words, the whole control character array and the output speed, so a setting
// lost on the way to the terminal and back shows as a difference.
bool same_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, NCCS) == 0 &&
           cfgetospeed(&a) == cfgetospeed(&b);
}

TEST(TerminalSettings, ReadBackAsSetEachWay) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    termios user{};
    ASSERT_EQ(tcgetattr(pty.slave, &user), 0);
    termios odd = user; // every field changed, the speed and a late control character too
    odd.c_cc[VMIN] = 3;
    odd.c_cc[VTIME] = 7;
    odd.c_cc[VEOL2] = 'x';
    odd.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    cfsetospeed(&odd, B9600);
    cfsetispeed(&odd, B9600);
    struct Case {
        const char* name;
        int when;
        termios settings;
    };
    // The order matters: each case starts from the settings the one before left in force, so the
    // last has to undo the odd ones, such as VMIN 3 and VTIME 7.
    const Case cases[] = {
        {"raw at once", TCSANOW, host::raw_mode(user)},
        {"all keys at once", TCSANOW, host::all_keys_mode(host::raw_mode(user))},
        {"odd ones once drained", TCSADRAIN, odd},
        {"the user's once drained", TCSADRAIN, user},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(host::set_terminal_settings(pty.slave, c.when, c.settings), 0);
        // Zeroed anew on each pass, so nothing read for an earlier case can match this one.
        termios now{};
        ASSERT_EQ(tcgetattr(pty.slave, &now), 0);
        EXPECT_TRUE(same_settings(now, c.settings));
    }
}

TEST(TerminalSettings, RefusedAsTcsetattrRefuses) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    termios user{};
    ASSERT_EQ(tcgetattr(pty.slave, &user), 0);
    // Cleared first, so that an error left by an earlier call cannot pass for this one's.
    errno = 0;
    // The descriptor is a real terminal, so only the action, past TCSAFLUSH, can be what is
    // refused.
    EXPECT_EQ(host::set_terminal_settings(pty.slave, TCSAFLUSH + 7, user), -1);
    EXPECT_EQ(errno, EINVAL);
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    errno = 0;
    // A pipe's end is open but no terminal, hence ENOTTY and not the EBADF of a closed descriptor.
    EXPECT_EQ(host::set_terminal_settings(pipe_ends[1], TCSANOW, user), -1);
    EXPECT_EQ(errno, ENOTTY);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
}

} // namespace
