// The serving of the serial line as the launcher meets it: the far end of
// the pseudo-terminal opened as DOSBox opens it, the launcher's messages
// written there, and what LOFTEX makes of them.
#include <gtest/gtest.h>

#include "host/child/dosbox/line_codec.h"
#include "host/child/dosbox/line_run.h"
#include "host/machine/vpc.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace {

using host::LineType;

// A terminal that shows nothing and has no key to give.
void no_screen(int& row, int& col) {
    row = col = 0;
}
std::uint32_t no_key(bool) {
    return 0;
}
bool no_wait(int& timeout_ms) {
    timeout_ms = -1;
    return false;
}
void no_end() {}

struct LineRunTest : testing::Test {
    host::Devices saved = host::vpc().devices;
    host::LineRun line;
    int far_end = -1; // DOSBox's COM1

    void SetUp() override {
        host::reset(3);
        host::Devices& devices = host::vpc().devices;
        devices.mirror_begin = no_screen;
        devices.mirror_key = no_key;
        devices.mirror_wait = no_wait;
        devices.mirror_sync = no_end;
        devices.mirror_end = no_end;
        std::string reason;
        ASSERT_TRUE(line.open(reason)) << reason;
        line.begin("run mark");
        far_end = open_far_end();
        ASSERT_GE(far_end, 0) << "/dev/" << line.port() << ": " << std::strerror(errno);
    }
    void TearDown() override {
        line.end();
        if (far_end >= 0) close(far_end);
        host::vpc().devices = saved;
    }
    int open_far_end() const {
        return open(("/dev/" + line.port()).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    void say(LineType type, const std::vector<std::uint8_t>& payload) const {
        std::string bytes = host::line_frame(type, payload.data(), payload.size());
        ASSERT_EQ(write(far_end, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Serves the line until it has heard the launcher's hello.
    void hear_hello() {
        say(LineType::hello, {1});
        for (int round = 0; round < 500 && !line.heard(); ++round) ASSERT_TRUE(line.serve());
        ASSERT_TRUE(line.heard());
    }
    bool exclusive() const {
        int on = -1;
        EXPECT_EQ(ioctl(far_end, TIOCGEXCL, &on), 0) << std::strerror(errno);
        return on != 0;
    }
};

// Until the launcher speaks DOSBox may still be opening the line; once it
// has, no other process of the user may open it and type into the program.
TEST_F(LineRunTest, TheLineIsTheLaunchersAloneOnceItSpeaks) {
    EXPECT_FALSE(exclusive()) << "before the launcher's hello";
    hear_hello();
    EXPECT_TRUE(exclusive()) << "after the launcher's hello";
    // The kernel lets the superuser through all the same.
    if (geteuid() == 0) return;
    int other = open_far_end();
    EXPECT_LT(other, 0) << "another open of the line succeeded";
    EXPECT_EQ(errno, EBUSY);
    if (other >= 0) close(other);
}

// DOSBox ends at once when the launcher has sent its last messages: what
// came since the last round is still read at the end.
TEST_F(LineRunTest, WhatTheLauncherSentLastIsReadAtTheEnd) {
    hear_hello();
    say(LineType::cells, {0, 0, 'Z', 0x1F});
    say(LineType::result, {0, 42, 0, 'r', 'u', 'n', ' ', 'm', 'a', 'r', 'k'});
    close(far_end);
    far_end = -1;
    line.end();
    EXPECT_EQ(host::cell_char(0, 0), 'Z');
    EXPECT_EQ(line.result(), std::string("\0\x2A\0run mark", 11));
}

// A terminal that types the keys queued here, and keeps whether the line
// last told it that the program is blocked in a key read.
std::vector<std::uint16_t> keys_to_type;
bool told_blocked = false;
std::uint32_t typed_key(bool blocked) {
    told_blocked = blocked;
    if (keys_to_type.empty()) return 0;
    std::uint16_t word = keys_to_type.front();
    keys_to_type.erase(keys_to_type.begin());
    return host::mirror_typed | word;
}
bool short_wait(int& timeout_ms) {
    timeout_ms = 5;
    return true;
}

// The program is blocked while it waits in a key read and no key is on its
// way to it: a key sent after the frame the wait names ends it, and a wait
// told before that key came is over.
TEST_F(LineRunTest, AProgramIsBlockedOnlyWhileNoKeyIsOnItsWay) {
    host::vpc().devices.mirror_key = typed_key;
    host::vpc().devices.mirror_wait = short_wait;
    keys_to_type.clear();
    hear_hello();
    struct Step {
        const char* name;
        LineType type;
        std::vector<std::uint8_t> payload;
        std::vector<std::uint16_t> typed;
        bool blocked;
    };
    const Step steps[] = {
        {"nothing is on the line yet", LineType::room, {0, 0}, {}, false},
        {"it waits, no key sent", LineType::waits, {0}, {}, true},
        {"a key typed goes to it", LineType::room, {0, 15}, {0x1559}, false},
        {"a wait told before that key came", LineType::waits, {0}, {}, false},
        {"it waits again, the key taken", LineType::waits, {1}, {}, true},
        {"the buffer reports room, still waiting", LineType::room, {1, 15}, {}, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        keys_to_type = s.typed;
        say(s.type, s.payload);
        // Rounds for a while: the line is read at most every few ms.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        while (std::chrono::steady_clock::now() < until) ASSERT_TRUE(line.serve());
        EXPECT_TRUE(keys_to_type.empty());
        EXPECT_EQ(told_blocked, s.blocked);
    }
}

} // namespace
