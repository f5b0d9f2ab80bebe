// The serial line's messages: frames in, messages out, what the
// messages do to the virtual PC, and the note that tells how the program
// ended.
#include <gtest/gtest.h>

#include "host/child/dosbox/dosbox_setup.h"
#include "host/child/dosbox/launcher_result.h"
#include "host/child/dosbox/line_codec.h"
#include "host/child/dosbox/line_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using host::LineMessage;
using host::LineType;

std::string frame(LineType type, const std::vector<std::uint8_t>& payload) {
    return host::line_frame(type, payload.data(), payload.size());
}

// The messages the bytes give, as type letter and payload.
std::vector<std::string> decode(const std::string& bytes) {
    // One decoder serves the whole string, because a frame arrives byte by byte and its state has
    // to last from one byte to the next. Each call starts with a new one, so nothing is left over
    // from an earlier test.
    host::LineDecoder decoder;
    std::vector<std::string> out;
    for (char c : bytes) {
        LineMessage m;
        // m holds a message only when line_take returns true, which happens on the byte that
        // completes a good frame.
        if (host::line_take(decoder, static_cast<std::uint8_t>(c), m))
            out.push_back(static_cast<char>(m.type) +
                          std::string(reinterpret_cast<const char*>(m.payload), m.length));
    }
    return out;
}

std::string as_text(LineType type, const std::vector<std::uint8_t>& payload) {
    // The same form as decode gives, so that what was sent and what was received can be compared
    // as strings.
    return static_cast<char>(type) + std::string(payload.begin(), payload.end());
}

TEST(LineCodec, EveryWellFormedMessageComesThroughWhateverItsBytes) {
    struct Case {
        LineType type;
        std::vector<std::uint8_t> payload;
    };
    std::vector<std::uint8_t> run = {0x3E, 0x1F}; // offset 7998: the last cell of 80x50
    run.push_back(0x7E);
    run.push_back(0x7D);
    std::vector<std::uint8_t> full_row(2 + 160, 0x7E);
    full_row[0] = 0;
    full_row[1] = 0;
    // 80 cells of one attribute and the longest tail, 255 cells.
    std::vector<std::uint8_t> tailed_row = {0, 0, 0x1F, 255, ' '};
    tailed_row.resize(5 + 80, 0x7D);
    const Case cases[] = {
        {LineType::hello, {1}},
        {LineType::state, {3, 80, 25, 79, 24, 7, 6, 0x29}},
        {LineType::state, {3, 80, 50, 0, 50, 7, 6, 0x09}}, // the cursor below the page
        {LineType::state, {0x7E, 0x7D, 0x7E, 0x7D, 0x7E, 0x7D, 0x7E, 0x7D}},
        {LineType::result, {0, 42, 0, 'r', 'u', 'n', ' ', 'm', 'a', 'r', 'k'}},
        {LineType::result, {1, 0x7D, 0x7E, 0x7E, 0x7D, 0, 0, 0, 0, 0, 0}},
        {LineType::key, {0x03, 0x2E, 1}},
        {LineType::key, {0, 0, 0x7E}},
        {LineType::key, {0x7D, 0x7E, 0x7D}},
        {LineType::room, {0x7E, 15}},
        {LineType::cells, run},
        {LineType::cells, full_row},
        {LineType::check, {9, 0x7E, 0x7D, 0x7D, 0x7E}},
        {LineType::answer, {1, 0x7D}},
        {LineType::fill, {0, 0, 0xA0, 0x0F, 0x7E, 0x7D}}, // 4000 cells: the largest page
        {LineType::one_attribute, {0x3E, 0x1F, 0x7D, 0x7E}},
        {LineType::tailed_run, {0x3C, 0x1F, 0x7D, 1, 0x7E, 0x7D}}, // its tail the last cell
        {LineType::tailed_run, tailed_row},
    };
    for (const Case& c : cases) {
        std::string bytes = frame(c.type, c.payload);
        SCOPED_TRACE(testing::PrintToString(bytes));
        // FLAG only at the two ends: nothing inside can end a frame early.
        EXPECT_EQ(bytes.find('\x7E', 1), bytes.size() - 1);
        EXPECT_EQ(decode(bytes), std::vector<std::string>{as_text(c.type, c.payload)});
    }
}

// Every key word the BIOS can hold, with frame numbers of every value,
// whatever its check bytes come to.
TEST(LineCodec, EveryKeyWordComesThroughItsFrame) {
    std::vector<unsigned> lost;
    for (unsigned word = 0; word <= 0xFFFF; ++word) {
        auto number = static_cast<std::uint8_t>(word ^ word >> 8);
        std::string bytes = host::line_key_frame(static_cast<std::uint16_t>(word), number);
        std::vector<std::string> expected = {
            as_text(LineType::key, {static_cast<std::uint8_t>(word & 0xFF),
                                    static_cast<std::uint8_t>(word >> 8), number})};
        if (bytes.find('\x7E', 1) != bytes.size() - 1 || decode(bytes) != expected)
            lost.push_back(word);
    }
    std::string first;
    for (std::size_t i = 0; i < lost.size() && i < 8; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, " %04Xh", lost[i]);
        first += hex;
    }
    EXPECT_TRUE(lost.empty()) << lost.size() << " key words lost on the line, among them" << first;
}

// What a frame's bytes mean once its escapes are undone: type, payload and
// the two check bytes.
std::vector<std::uint8_t> body_of(const std::string& frame) {
    std::vector<std::uint8_t> body;
    for (std::size_t i = 1; i + 1 < frame.size(); ++i) {
        auto b = static_cast<std::uint8_t>(frame[i]);
        if (b == host::line_escape) b = static_cast<std::uint8_t>(frame[++i] ^ 0x20);
        body.push_back(b);
    }
    return body;
}

// The body sent as a frame, escaped where it must be.
std::string framed(const std::vector<std::uint8_t>& body) {
    std::string out(1, '\x7E');
    for (std::uint8_t b : body) {
        if (b == host::line_flag || b == host::line_escape) {
            out += static_cast<char>(host::line_escape);
            b ^= 0x20;
        }
        out += static_cast<char>(b);
    }
    return out + '\x7E';
}

TEST(LineCodec, AFrameWithEitherCheckByteWrongGivesNothing) {
    const std::string frames[] = {
        frame(LineType::hello, {1}),
        frame(LineType::state, {3, 80, 25, 10, 5, 7, 6, 0x29}),
        frame(LineType::cells, {0x40, 0x01, 'A', 0x07}),
        frame(LineType::result, {0, 42, 0, 1, 2, 3, 4, 5, 6, 7, 8}),
        frame(LineType::key, {0x0D, 0x1C, 1}),
    };
    for (const std::string& good : frames) {
        std::vector<std::uint8_t> body = body_of(good);
        ASSERT_EQ(decode(framed(body)).size(), 1u) << testing::PrintToString(good);
        for (std::size_t at : {body.size() - 2, body.size() - 1}) {
            for (int change : {1, 0x20, 0x80, 0xFF}) {
                std::vector<std::uint8_t> bad = body;
                bad[at] = static_cast<std::uint8_t>(bad[at] + change);
                EXPECT_TRUE(decode(framed(bad)).empty())
                    << testing::PrintToString(good) << ": check byte " << at - body.size() + 3
                    << " of 2 changed by " << change;
            }
        }
    }
}

TEST(LineCodec, NoiseAroundFramesIsDroppedAndTheFramesStillCome) {
    std::string hello = frame(LineType::hello, {1});
    std::string key = frame(LineType::key, {0x0D, 0x1C, 1});
    std::string noise = "Serial1: Opening pts/3\r\n\x7E\x7E\x7D\x7E\x01\x02\x03\x7E";
    std::vector<std::string> expected = {as_text(LineType::hello, {1}),
                                         as_text(LineType::key, {0x0D, 0x1C, 1})};
    EXPECT_EQ(decode(noise + hello + noise + key + noise), expected);
    // Frames back to back share nothing but may share their FLAGs.
    EXPECT_EQ(decode(hello.substr(0, hello.size() - 1) + key), expected);
    // A frame longer than any message, then a good one.
    EXPECT_EQ(decode("\x7E" + std::string(400, 'S') + key),
              std::vector<std::string>{as_text(LineType::key, {0x0D, 0x1C, 1})});
    // Noise that ends in an ESC escapes nothing past its FLAG.
    EXPECT_EQ(decode("\x7E\x01\x7D" + hello + key), expected);
}

TEST(LineCodec, NoChangedByteOfAFrameGivesAMessage) {
    const std::string frames[] = {
        frame(LineType::state, {3, 80, 25, 10, 5, 7, 6, 0x29}),
        frame(LineType::cells, {0x40, 0x01, 'A', 0x07, 'B', 0x1F}),
        frame(LineType::result, {0, 42, 0, 1, 2, 3, 4, 5, 6, 7, 8}),
    };
    for (const std::string& good : frames) {
        for (std::size_t at = 1; at + 1 < good.size(); ++at) {
            for (int bit = 0; bit < 8; ++bit) {
                std::string bad = good;
                bad[at] = static_cast<char>(bad[at] ^ (1 << bit));
                std::vector<std::string> got = decode(bad);
                // A flipped bit may split the frame at a new FLAG, or give
                // the same message back when it only changed an escape's
                // spelling; it never makes a different message.
                for (const std::string& m : got)
                    EXPECT_EQ(m, decode(good)[0]) << "byte " << at << " bit " << bit;
            }
        }
    }
}

TEST(LineCodec, PayloadsOfTheWrongSizeOrOutsideThePageAreDropped) {
    const std::pair<LineType, std::vector<std::uint8_t>> cases[] = {
        {LineType::hello, {}},
        {LineType::hello, {1, 2}},
        {LineType::state, {3, 80, 25, 0, 0, 7, 6}},
        {LineType::state, {3, 80, 25, 0, 0, 7, 6, 0x29, 0}},
        {LineType::result, {0, 1}},
        {LineType::result, {0, 42, 0}}, // a record without the run's mark
        {LineType::result, {0, 42, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {LineType::key, {1}},
        {LineType::key, {0x0D, 0x1C}},
        {LineType::check, {1, 2, 3, 4}},
        {LineType::answer, {1}},
        {LineType::room, {0, 15, 0}},
        {LineType::fill, {0, 0, 0, 0, 'A', 7}},       // no cell
        {LineType::fill, {2, 0, 0xA0, 0x0F, 'A', 7}}, // one past the page
        {LineType::fill, {0, 0, 1, 0, 'A', 7, 0}},
        {LineType::one_attribute, {0, 0, 7}},
        {LineType::one_attribute, {0x40, 0x1F, 7, 'A'}},
        {LineType::one_attribute, {1, 0, 7, 'A'}},
        {LineType::tailed_run, {0, 0, 7, 1, ' '}},            // no cell of its own
        {LineType::tailed_run, {0, 0, 7, 0, ' ', 'A'}},       // no tail
        {LineType::tailed_run, {0x3E, 0x1F, 7, 1, ' ', 'A'}}, // its tail past the page
        {LineType::tailed_run, {1, 0, 7, 1, ' ', 'A'}},
        {LineType::tailed_run, std::vector<std::uint8_t>(5 + 81, 1)}, // 81 cells of its own
        {LineType::cells, {0, 0}},                                    // no cell
        {LineType::cells, {0, 0, 'A'}},                               // half a cell
        {LineType::cells, {1, 0, 'A', 7}},                            // odd offset
        {LineType::cells, {0x40, 0x1F, 'A', 7}}, // offset 8000: past the largest page
        {LineType::cells, {0x3E, 0x1F, 'A', 7, 'B', 7}},
        {static_cast<LineType>('Z'), {1}},
    };
    for (const auto& [type, payload] : cases) {
        SCOPED_TRACE(as_text(type, payload));
        EXPECT_TRUE(decode(frame(type, payload)).empty());
    }
}

struct LineScreenTest : testing::Test {
    void SetUp() override {
        host::reset(3);
        host::start_mirror(pc.mirror, 0, 0);
    }
    host::VirtualPC& pc = host::vpc();
    host::LineScreen screen;
    // The message as the decoder gives it.
    void apply(LineType type, const std::vector<std::uint8_t>& payload) {
        LineMessage m{type, payload.size(), {}};
        std::copy(payload.begin(), payload.end(), m.payload);
        host::apply_line_message(screen, m, pc);
    }
    // A cells message for the cells from (row, col) of a page cols wide.
    void cells(int row, int col, const std::string& text, std::uint8_t attr, int cols = 80) {
        unsigned offset = static_cast<unsigned>((row * cols + col) * 2);
        std::vector<std::uint8_t> payload = {static_cast<std::uint8_t>(offset & 0xFF),
                                             static_cast<std::uint8_t>(offset >> 8)};
        for (char c : text) {
            payload.push_back(static_cast<std::uint8_t>(c));
            payload.push_back(attr);
        }
        apply(LineType::cells, payload);
    }
    std::string row_text(int row) {
        const host::Mirror& m = pc.mirror;
        std::string text;
        for (int col = 0; col < m.cols; ++col)
            text += static_cast<char>(pc.video[(row * m.cols + col) * 2]);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

TEST_F(LineScreenTest, CellsAndTheCursorGoWhereTheProgramPutThem) {
    cells(12, 20, "OK", 0x1F);
    EXPECT_EQ(row_text(12), std::string(20, ' ') + "OK");
    EXPECT_EQ(host::cell_attr(12, 21), 0x1F);
    apply(LineType::state, {3, 80, 25, 22, 12, 7, 6, 0x29});
    EXPECT_EQ(pc.mirror.cursor_row, 12);
    EXPECT_EQ(pc.mirror.cursor_col, 22);
    EXPECT_FALSE(pc.mirror.cursor_hidden);
    apply(LineType::state, {3, 80, 25, 22, 12, 0, 0x20, 0x29}); // INT 10h AH=01h, CX=2000h
    EXPECT_TRUE(pc.mirror.cursor_hidden);
}

// The launcher reports once, after the program, with the run's mark: a
// result the program sent before it, without the mark, or after it, with
// or without, changes nothing.
TEST_F(LineScreenTest, OnlyTheFirstResultWithTheRunsMarkIsTaken) {
    screen.mark = "run mark";
    auto result = [](std::uint8_t kind, std::uint8_t code, const std::string& mark) {
        std::vector<std::uint8_t> payload = {kind, code, 0};
        payload.insert(payload.end(), mark.begin(), mark.end());
        return payload;
    };
    apply(LineType::result, result(1, 8, "run marc"));
    apply(LineType::result, result(1, 8, std::string(8, '\0')));
    EXPECT_FALSE(screen.has_result);
    EXPECT_TRUE(screen.result.empty());
    apply(LineType::result, result(0, 42, "run mark"));
    apply(LineType::result, result(1, 8, "run mark"));
    apply(LineType::result, result(1, 8, "run marc"));
    EXPECT_TRUE(screen.has_result);
    EXPECT_EQ(screen.result, std::string("\0\x2A\0run mark", 11));
}

// The page takes each text mode's size; a mode it cannot hold leaves it at
// the last text mode's, with the mode noted.
TEST_F(LineScreenTest, EachTextModeGivesThePageItsSize) {
    struct Case {
        std::uint8_t mode, cols, rows;
        bool text;
        int page_cols, page_rows;
    } cases[] = {
        {0, 40, 25, true, 40, 25},   {1, 40, 25, true, 40, 25},     {3, 80, 50, true, 80, 50},
        {3, 80, 43, true, 80, 43},   {3, 80, 28, true, 80, 28},     {7, 80, 25, true, 80, 25},
        {2, 80, 25, true, 80, 25},   {0x13, 40, 25, false, 80, 25}, {0x12, 80, 30, false, 80, 25},
        {3, 132, 25, false, 80, 25}, {3, 80, 60, false, 80, 25},    {4, 40, 25, false, 80, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " " + std::to_string(c.cols) + "x" +
                     std::to_string(c.rows));
        SetUp();
        apply(LineType::state, {c.mode, c.cols, c.rows, 0, 0, 7, 6, 0x29});
        EXPECT_EQ(pc.mirror.text, c.text);
        EXPECT_EQ(pc.mirror.mode, c.mode);
        EXPECT_EQ(pc.mirror.mode_cols, c.cols);
        EXPECT_EQ(pc.mirror.mode_rows, c.rows);
        EXPECT_EQ(pc.mirror.cols, c.page_cols);
        EXPECT_EQ(pc.mirror.rows, c.page_rows);
    }
}

TEST_F(LineScreenTest, CellsReachEveryRowOfALargePageAndNoFurther) {
    apply(LineType::state, {3, 80, 50, 0, 0, 7, 6, 0x29});
    cells(49, 78, "YZ", 0x4E);
    EXPECT_EQ(row_text(49).substr(78), "YZ");
    apply(LineType::state, {1, 40, 25, 0, 0, 7, 6, 0x29});
    cells(24, 0, "forty", 7, 40);
    EXPECT_EQ(row_text(24), "forty");
    // Whatever a message says, nothing lands past the page's bytes.
    std::vector<std::uint8_t> past = {0x3E, 0x1F, 'a', 7, 'b', 7}; // offset 7998
    apply(LineType::cells, past);
    EXPECT_EQ(pc.video[host::page_bytes_max - 2], 'a');
}

// Attribute bit 7 is blink while bit 5 of the BIOS's mode control byte is
// set, a bright background once INT 10h AX=1003h BL=0 has cleared it.
TEST_F(LineScreenTest, TheModeControlByteSaysWhatBitSevenMeans) {
    const std::pair<std::vector<std::uint8_t>, bool> cases[] = {
        {{3, 80, 25, 0, 0, 7, 6, 0x29}, false},
        {{3, 80, 25, 0, 0, 7, 6, 0x09}, true},
        {{3, 80, 25, 0, 0, 7, 6, 0x00}, true},
        {{3, 80, 25, 0, 0, 7, 6, 0x20}, false},
    };
    for (const auto& [state, bright] : cases) {
        SCOPED_TRACE(testing::PrintToString(state));
        apply(LineType::state, state);
        EXPECT_EQ(pc.mirror.bright_backgrounds, bright);
    }
}

TEST(LineCursorShape, UnderlineForTheBottomLinesBlockForMore) {
    using host::CursorShape;
    struct Case {
        std::uint8_t start, end;
        CursorShape shape;
    } cases[] = {
        {0x06, 0x07, CursorShape::underline}, // mode 3's own
        {0x0B, 0x0C, CursorShape::underline}, // mode 7's own
        {0x0D, 0x0E, CursorShape::underline}, // a 16-line font's
        {0x07, 0x07, CursorShape::underline}, //
        {0x00, 0x07, CursorShape::block},     // full block
        {0x04, 0x07, CursorShape::block},     // half block, as for insert
        {0x00, 0x0F, CursorShape::block},     //
        {0x05, 0x07, CursorShape::block},     //
        {0x26, 0x07, CursorShape::underline}, // hidden, its lines as they were
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::cursor_shape(c.start, c.end), c.shape)
            << std::hex << int(c.start) << "-" << int(c.end);
}

// The launcher's check against what the host was sent: the answer says
// whether they agree, and the screen counts as whole at the result only
// when a matching check came right before it.
TEST_F(LineScreenTest, AChecksAnswerSaysWhetherTheHostHoldsWhatWasSent) {
    const std::vector<std::uint8_t> state = {3, 80, 25, 2, 12, 7, 6, 0x29};
    std::uint8_t start[host::line_page_max] = {}, page[host::line_page_max] = {};
    std::memcpy(start, pc.video, host::line_screen_bytes);
    std::memcpy(page, start, sizeof page);
    page[(12 * 80) * 2] = 'O';
    page[(12 * 80) * 2 + 1] = 0x1F;
    page[(12 * 80 + 1) * 2] = 'K';
    page[(12 * 80 + 1) * 2 + 1] = 0x1F;
    auto check = [&](std::uint8_t number) {
        std::uint32_t sums = host::line_page_check(state.data(), page);
        apply(LineType::check,
              {number, static_cast<std::uint8_t>(sums), static_cast<std::uint8_t>(sums >> 8),
               static_cast<std::uint8_t>(sums >> 16), static_cast<std::uint8_t>(sums >> 24)});
    };
    auto answer = [](std::uint8_t matched, std::uint8_t number) {
        const std::uint8_t payload[2] = {matched, number};
        return host::line_frame(LineType::answer, payload, sizeof payload);
    };
    struct Step {
        const char* what;
        bool lose_cells, lose_state;
        std::string answer;
    };
    const Step steps[] = {
        {"every message came", false, false, answer(1, 1)},
        {"the cells were lost", true, false, answer(0, 2)},
        {"the state was lost", false, true, answer(0, 3)},
    };
    std::uint8_t number = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        std::memcpy(pc.video, start, sizeof start);
        std::fill(screen.state + 3, screen.state + 8, 0xFF);
        if (!step.lose_cells) cells(12, 0, "OK", 0x1F);
        if (!step.lose_state) apply(LineType::state, state);
        screen.answer.clear();
        check(++number);
        EXPECT_EQ(screen.answer, step.answer);
    }
    // Whole at the result only right after a check that matched.
    screen.answer.clear();
    check(++number);
    EXPECT_EQ(screen.answer, answer(0, number)) << "the last step lost the state";
    apply(LineType::state, state);
    check(++number);
    screen.mark = "run mark";
    const std::vector<std::uint8_t> result = {0, 0, 0, 'r', 'u', 'n', ' ', 'm', 'a', 'r', 'k'};
    apply(LineType::result, result);
    EXPECT_TRUE(screen.whole_at_result);
    check(++number);
    cells(0, 0, "X", 7);
    screen.has_result = false; // as if that result had not come: only the first is taken
    apply(LineType::result, result);
    EXPECT_FALSE(screen.whole_at_result) << "cells after the check";
}

TEST_F(LineScreenTest, FillsAndRunsOfOneAttributeDrawTheirCells) {
    apply(LineType::fill, {(10 * 80 + 5) * 2 & 0xFF, (10 * 80 + 5) * 2 >> 8, 78, 0, '-', 0x4E});
    std::vector<std::uint8_t> run = {(12 * 80) * 2 & 0xFF, (12 * 80) * 2 >> 8, 0x1F};
    for (char c : std::string("Setup is complete")) run.push_back(static_cast<std::uint8_t>(c));
    apply(LineType::one_attribute, run);
    EXPECT_EQ(row_text(10), std::string(5, ' ') + std::string(75, '-'));
    EXPECT_EQ(row_text(11), std::string(3, '-')) << "a fill goes on into the next row";
    EXPECT_EQ(host::cell_attr(11, 2), 0x4E);
    EXPECT_EQ(host::cell_attr(11, 3), 0x07);
    EXPECT_EQ(row_text(12), "Setup is complete");
    EXPECT_EQ(host::cell_attr(12, 16), 0x1F);
    EXPECT_EQ(host::cell_attr(12, 17), 0x07);
    // A run and its tail: a leader of dots to the row's end and two cells
    // into the next.
    std::vector<std::uint8_t> leader = {(14 * 80) * 2 & 0xFF, (14 * 80) * 2 >> 8, 0x1E, 78, '.'};
    for (char c : std::string("Name")) leader.push_back(static_cast<std::uint8_t>(c));
    apply(LineType::tailed_run, leader);
    EXPECT_EQ(row_text(14), "Name" + std::string(76, '.'));
    EXPECT_EQ(host::cell_attr(14, 3), 0x1E);
    EXPECT_EQ(host::cell_attr(14, 79), 0x1E);
    EXPECT_EQ(row_text(15), "..");
    EXPECT_EQ(host::cell_attr(15, 1), 0x1E);
    EXPECT_EQ(host::cell_attr(15, 2), 0x07);
}

// Whether DOSBox's window can open: a display named, or an SDL driver that
// draws without one.
TEST(DosboxWindow, OpensWithADisplayOrAnSdlDriverThatNeedsNone) {
    struct Row {
        const char *display, *wayland, *driver;
        bool opens;
    } rows[] = {
        {nullptr, nullptr, nullptr, false}, {"", "", "", false},
        {":0", nullptr, nullptr, true},     {nullptr, "wayland-0", nullptr, true},
        {nullptr, nullptr, "x11", false},   {nullptr, nullptr, "wayland", false},
        {nullptr, nullptr, "dummy", true},  {nullptr, nullptr, "fbcon", true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(host::dosbox_window_can_open(r.display, r.wayland, r.driver), r.opens)
            << (r.display ? r.display : "-") << " " << (r.wayland ? r.wayland : "-") << " "
            << (r.driver ? r.driver : "-");
}

} // namespace

// How the program ended, from what get-return-code gave: exit code in the
// low byte, how it ended in the high one (DOS's types, the launcher's own).
TEST(DosboxEndingNote, EachWayAProgramEnds) {
    const std::pair<int, std::string> cases[] = {
        {0x0000, "C:\\KAVORN\\BRASKO.EXE ended with exit code 0."},
        {0x002A, "C:\\KAVORN\\BRASKO.EXE ended with exit code 42."},
        {0x0100, "C:\\KAVORN\\BRASKO.EXE was ended by Ctrl+C."},
        {0x0200, "C:\\KAVORN\\BRASKO.EXE was ended by DOS after a critical error."},
        {0x0307, "C:\\KAVORN\\BRASKO.EXE ended and stayed resident, with exit code 7."},
        // The launcher's own endings, after the faults DOSBox would loop on.
        {0x8000, "C:\\KAVORN\\BRASKO.EXE was ended after a divide error (Divide overflow)."},
        {0x8600, "C:\\KAVORN\\BRASKO.EXE was ended after an invalid opcode."},
        // An end nobody recorded is never told as one of the others.
        {0xFF00, "C:\\KAVORN\\BRASKO.EXE ran under DOSBox, and how it ended is unknown."},
        {0x0400, "C:\\KAVORN\\BRASKO.EXE ran under DOSBox, and how it ended is unknown."},
    };
    for (const auto& [result, note] : cases)
        EXPECT_EQ(host::dosbox_ending_note("C:\\KAVORN\\BRASKO.EXE", result), note) << result;
}
