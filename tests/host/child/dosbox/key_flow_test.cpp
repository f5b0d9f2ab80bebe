// The pacing of keys to the launcher: never more than the room reported and
// the line holds, and a key whose frame was lost goes again, once.
#include <gtest/gtest.h>

#include "host/child/dosbox/key_flow.h"

#include <string>
#include <vector>

namespace {

using host::KeyFlow;

// "word#number" for each key frame that goes out at now.
std::string send(KeyFlow& flow, std::uint64_t now) {
    std::string out;
    std::uint16_t word;
    std::uint8_t number;
    host::key_flow_resend(flow, now);
    while (host::key_flow_next(flow, word, number, now))
        out += std::to_string(word) + "#" + std::to_string(number) + " ";
    return out;
}

KeyFlow typed(std::vector<std::uint16_t> words) {
    KeyFlow flow;
    for (std::uint16_t w : words) EXPECT_TRUE(host::key_flow_offer(flow, w));
    return flow;
}

TEST(KeyFlow, NoKeyGoesBeforeTheFirstReportNorBeyondTheRoomAndTheLine) {
    KeyFlow flow = typed({1, 2, 3, 4});
    EXPECT_EQ(send(flow, 0), "");
    host::key_flow_room(flow, 0, 1, 0);
    EXPECT_EQ(send(flow, 0), "1#1 ");
    host::key_flow_room(flow, 1, 15, 1);
    EXPECT_EQ(send(flow, 1), "2#2 3#3 "); // two frames fit COM1's receive FIFO
    host::key_flow_room(flow, 3, 15, 2);
    EXPECT_EQ(send(flow, 2), "4#4 ");
    host::key_flow_room(flow, 4, 15, 3);
    EXPECT_EQ(flow.count, 0u);
    EXPECT_EQ(host::key_flow_resend_wait(flow, 3), -1); // nothing on its way: no wake-up
}

TEST(KeyFlow, KeysWhoseFramesWentUncountedGoAgainFromTheFirstNotTaken) {
    KeyFlow flow = typed({10, 20, 30});
    host::key_flow_room(flow, 0, 15, 0);
    EXPECT_EQ(send(flow, 0), "10#1 20#2 ");
    // Frame 1 was lost, so the launcher left frame 2 too, and says so.
    host::key_flow_room(flow, 0, 15, 5);
    EXPECT_EQ(send(flow, 5), "");
    EXPECT_EQ(host::key_flow_resend_wait(flow, 5), static_cast<int>(host::key_resend_ms) - 5);
    EXPECT_EQ(send(flow, host::key_resend_ms), "10#1 20#2 ");
    host::key_flow_room(flow, 2, 15, host::key_resend_ms + 1);
    EXPECT_EQ(send(flow, host::key_resend_ms + 1), "30#3 ");
}

TEST(KeyFlow, AReportThatCameLateStillCountsTheKeysItTook) {
    KeyFlow flow = typed({10, 20, 30});
    host::key_flow_room(flow, 0, 15, 0);
    EXPECT_EQ(send(flow, 0), "10#1 20#2 ");
    // Both were taken, but the report is slow: they go again, and the
    // report that then comes counts them; the launcher takes each once.
    EXPECT_EQ(send(flow, host::key_resend_ms), "10#1 20#2 ");
    host::key_flow_room(flow, 2, 13, host::key_resend_ms);
    EXPECT_EQ(flow.count, 1u);
    EXPECT_EQ(send(flow, host::key_resend_ms), "30#3 ");
    // Counted before they went again: the same.
    KeyFlow other = typed({10, 20, 30});
    host::key_flow_room(other, 0, 15, 0);
    send(other, 0);
    host::key_flow_resend(other, host::key_resend_ms);
    host::key_flow_room(other, 2, 13, host::key_resend_ms);
    EXPECT_EQ(send(other, host::key_resend_ms), "30#3 ");
}

TEST(KeyFlow, AReportOfAFrameNeverSentCountsNone) {
    KeyFlow flow = typed({10, 20});
    host::key_flow_room(flow, 0, 15, 0);
    EXPECT_EQ(send(flow, 0), "10#1 20#2 ");
    host::key_flow_room(flow, 9, 15, 1); // typed into the line by someone else
    EXPECT_EQ(flow.count, 2u);
    host::key_flow_room(flow, 2, 15, 2);
    EXPECT_EQ(flow.count, 0u);
}

} // namespace
