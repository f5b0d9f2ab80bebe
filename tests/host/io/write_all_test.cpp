// The host's one write loop, over a real pipe: a reader that drains it
// slowly makes writes block (or, on a non-blocking descriptor, refuse with
// EAGAIN), and a timer's signal (without SA_RESTART) breaks them off, before
// any byte (EINTR) or part way (a short write).
#include <gtest/gtest.h>

#include "host/io/write_all.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace {

volatile sig_atomic_t alarms = 0;

void count_alarm(int) {
    alarms = alarms + 1;
}

TEST(WriteAll, GoesOnAfterSignalsAndShortWrites) {
    for (bool non_blocking : {false, true}) {
        SCOPED_TRACE(non_blocking ? "non-blocking" : "blocking");
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        if (non_blocking) fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
        std::string sent(192 << 10, '\0');
        for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 + i / 4096);

        std::string received;
        std::thread reader([&] {
            char buffer[4096];
            for (;;) {
                ssize_t n = read(ends[0], buffer, sizeof buffer);
                if (n <= 0) break;
                received.append(buffer, static_cast<std::size_t>(n));
                usleep(2000); // longer than a timer period: the pipe stays full
            }
        });

        struct sigaction action {
        }, old{};
        action.sa_handler = count_alarm; // no SA_RESTART: a blocked write is broken off
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, &old);
        itimerval every_ms{{0, 1000}, {0, 1000}}, off{};
        alarms = 0;
        setitimer(ITIMER_REAL, &every_ms, nullptr);
        bool written = host::write_all(ends[1], sent.data(), sent.size());
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &old, nullptr);
        close(ends[1]);
        reader.join();
        close(ends[0]);

        EXPECT_TRUE(written);
        EXPECT_GT(alarms, 0) << "no signal came while the bytes went out";
        EXPECT_EQ(received.size(), sent.size());
        EXPECT_TRUE(received == sent) << "the bytes arrived out of order or changed";
    }
}

TEST(WriteAll, FailsWhenNoOneReads) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    void (*old)(int) = signal(SIGPIPE, SIG_IGN);
    EXPECT_FALSE(host::write_all(ends[1], "x", 1));
    signal(SIGPIPE, old);
    close(ends[1]);
    EXPECT_TRUE(host::write_all(1, "", 0)); // nothing to write is written at once
}

} // namespace
