// The terminal key decoder: bytes with the time they arrived in, BIOS key
// words out.
#include <gtest/gtest.h>

#include "host/terminal/key_decoder.h"
#include "pc/keys.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using host::escape_timeout_ms;
using host::KeyDecoder;

// One read from the terminal: its bytes, arriving together at a time.
struct Chunk {
    std::string bytes;
    // Time is absolute on the decoder's own clock, not a gap since the previous chunk: decode
    // hands it unchanged to key_expire and key_feed, so the chunks of one case must be listed in
    // rising order.
    std::uint64_t at_ms;
};

// Feeds the chunks, lets time run out after the last one, and collects
// every key word decoded.
std::vector<std::uint16_t> decode(const std::vector<Chunk>& chunks, bool expire_at_end = true,
                                  bool program = false) {
    KeyDecoder d;
    d.program = program;
    std::vector<std::uint16_t> keys;
    // key_take returns 0 once the queue is empty, so a zero word ends the loop and can't itself be
    // collected as a key.
    auto drain = [&] {
        while (std::uint16_t k = host::key_take(d)) keys.push_back(k);
    };
    std::uint64_t last = 0;
    for (const Chunk& c : chunks) {
        // Time passes before the bytes do. An Esc still pending from an earlier chunk must become
        // a key here if its time is up, or the new bytes could be joined to it as a sequence.
        host::key_expire(d, c.at_ms);
        drain();
        for (char b : c.bytes) host::key_feed(d, static_cast<std::uint8_t>(b), c.at_ms);
        drain();
        last = c.at_ms;
    }
    // The timeout counts as run out at exactly escape_timeout_ms after the last bytes: an Esc at 0
    // is given up at 0 + escape_timeout_ms, while a chunk one millisecond sooner still continues
    // it.
    if (expire_at_end) host::key_expire(d, last + escape_timeout_ms);
    drain();
    return keys;
}

// Keys are compared as text so that a failure prints readable hex: {0x2267, 0x0231} becomes "2267
// 0231 ", and no keys at all give an empty string.
std::string words(const std::vector<std::uint16_t>& keys) {
    std::string s;
    // Four hex digits, a blank and the terminating zero take six bytes; a 16-bit word never needs
    // more digits.
    char buf[8];
    for (std::uint16_t k : keys) {
        std::snprintf(buf, sizeof buf, "%04X ", k);
        s += buf;
    }
    return s;
}

struct Case {
    const char* name;
    std::vector<Chunk> input;
    std::vector<std::uint16_t> keys;
};

// Each case runs on a new decoder made in decode, so no pending Esc or open paste carries over to
// the next one.
void check(const std::vector<Case>& cases, bool program = false) {
    for (const Case& c : cases)
        EXPECT_EQ(words(decode(c.input, true, program)), words(c.keys)) << c.name;
}

// A key word has the scan code in its high byte and the character in its low byte: 'g' is 0x67 on
// key 0x22, hence 0x2267, and Ctrl+G puts 0x07 on the same key. A character with no key of its own
// has scan code 0, so the two bytes of é become 0x0082, its place in code page 437.
TEST(Keys, TypedCharactersAndControls) {
    check({
        {"g", {{"g", 0}}, {0x2267}},
        {"G", {{"G", 0}}, {0x2247}},
        {"digits and blank", {{"1 0", 0}}, {0x0231, pc::key_space, 0x0B30}},
        {"Ctrl+G", {{"\x07", 0}}, {0x2207}},
        {"Ctrl+A and Ctrl+Z", {{"\x01\x1a", 0}}, {0x1E01, 0x2C1A}},
        {"Enter as CR", {{"\r", 0}}, {pc::key_enter}},
        {"Enter as LF", {{"\n", 0}}, {pc::key_enter}},
        {"Backspace as DEL", {{"\x7f", 0}}, {0x0E08}},
        {"Backspace as BS", {{"\x08", 0}}, {0x0E08}},
        {"Tab", {{"\t", 0}}, {0x0F09}},
        {"UTF-8 character in the code page", {{"\xc3\xa9", 0}}, {0x0082}},
        {"UTF-8 character outside it is dropped", {{"\xe2\x82\xac", 0}}, {}},
        {"stray continuation byte", {{"\x80g", 0}}, {0x2267}},
    });
}

// In xterm's form the second parameter is one more than the sum of Shift 1, Alt 2 and Ctrl 4, so 5
// is Ctrl, 3 is Alt and 2 is Shift. rxvt instead changes the final byte: ^ in place of ~, or a
// lower-case letter. Several sequences run together in one read also show that each ends at its
// own final byte.
TEST(Keys, EachTerminalsSequences) {
    check({
        {"xterm PgUp", {{"\x1b[5~", 0}}, {pc::key_pgup}},
        {"xterm PgDn", {{"\x1b[6~", 0}}, {pc::key_pgdn}},
        {"xterm arrows",
         {{"\x1b[A\x1b[B\x1b[C\x1b[D", 0}},
         {pc::key_up, pc::key_down, pc::key_right, pc::key_left}},
        {"xterm application arrows", {{"\x1bOA\x1bOD", 0}}, {pc::key_up, pc::key_left}},
        {"xterm Home End",
         {{"\x1b[H\x1b[F\x1bOH\x1bOF", 0}},
         {pc::key_home, pc::key_end, pc::key_home, pc::key_end}},
        {"xterm F1-F4",
         {{"\x1bOP\x1bOQ\x1bOR\x1bOS", 0}},
         {pc::key_f1, pc::key_f2, pc::key_f3, pc::key_f4}},
        {"xterm F5-F12",
         {{"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~", 0}},
         {pc::key_f5, pc::key_f6, pc::key_f7, pc::key_f8, pc::key_f9, pc::key_f10, pc::key_f11,
          pc::key_f12}},
        {"xterm Ins Del", {{"\x1b[2~\x1b[3~", 0}}, {pc::key_ins, pc::key_del}},
        {"xterm Ctrl+PgUp", {{"\x1b[5;5~", 0}}, {0x8400}},
        {"xterm Ctrl+Right", {{"\x1b[1;5C", 0}}, {0x7400}},
        {"xterm Alt+Up", {{"\x1b[1;3A", 0}}, {0x9800}},
        {"xterm Shift+F1", {{"\x1b[1;2P", 0}}, {0x5400}},
        {"xterm Shift+Tab", {{"\x1b[Z", 0}}, {0x0F00}},
        {"Linux console F1-F5",
         {{"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", 0}},
         {pc::key_f1, pc::key_f2, pc::key_f3, pc::key_f4, pc::key_f5}},
        {"Linux console and tmux Home End", {{"\x1b[1~\x1b[4~", 0}}, {pc::key_home, pc::key_end}},
        {"rxvt Home End", {{"\x1b[7~\x1b[8~", 0}}, {pc::key_home, pc::key_end}},
        {"rxvt F1", {{"\x1b[11~", 0}}, {pc::key_f1}},
        {"rxvt Ctrl+PgDn", {{"\x1b[6^", 0}}, {0x7600}},
        {"rxvt Shift+Up", {{"\x1b[a", 0}}, {pc::key_up}},
        {"rxvt Ctrl+Left", {{"\x1bOd", 0}}, {0x7300}},
        {"keypad Enter in application mode", {{"\x1bOM", 0}}, {pc::key_enter}},
    });
}

// The cases at t - 1 and t + 1 lie on either side of the limit. The same bytes [5~ complete PgUp
// in the first, and in the second arrive after Esc has already been given, so they come out as
// three typed characters. A second Esc settles the first at once, without waiting for the time.
TEST(Keys, EscapeIsToldFromASequenceByTime) {
    const std::uint64_t t = escape_timeout_ms;
    check({
        {"lone Esc once time runs out", {{"\x1b", 0}}, {pc::key_esc}},
        {"sequence split across reads in time", {{"\x1b", 0}, {"[5~", t - 1}}, {pc::key_pgup}},
        {"sequence split inside its parameters", {{"\x1b[", 0}, {"6~", t - 1}}, {pc::key_pgdn}},
        {"Esc, then a late [ is Alt-free text",
         {{"\x1b", 0}, {"[5~", t + 1}},
         {pc::key_esc, 0x1A5B, 0x0635, 0x297E}},
        {"Esc Esc is one Esc key, then a lone Esc", {{"\x1b\x1b", 0}}, {pc::key_esc, pc::key_esc}},
        {"Esc then PgDn", {{"\x1b\x1b[6~", 0}}, {pc::key_esc, pc::key_pgdn}},
        {"Alt+[ alone once time runs out", {{"\x1b[", 0}}, {0x1A00}},
    });
    // Until time runs out, a lone Esc may still begin a sequence.
    EXPECT_EQ(words(decode({{"\x1b", 0}}, false)), "");
}

// With Alt the character byte is zero, so g and G both give 0x2200. Digits don't follow the plain
// scan code: 1 alone is 0x0231, but Alt+1 is 0x7800. Its literal is split because a hex escape
// takes in every hex digit after it, and "\x1b1" would be read as a single character.
TEST(Keys, AltIsAnEscapePrefix) {
    check({
        {"Alt+g", {{"\x1bg", 0}}, {0x2200}},
        {"Alt+G", {{"\x1bG", 0}}, {0x2200}},
        {"Alt+1",
         {{"\x1b"
           "1",
           0}},
         {0x7800}},
        {"Alt+Enter", {{"\x1b\r", 0}}, {0x1C00}},
        {"Alt+Backspace", {{"\x1b\x7f", 0}}, {0x0E00}},
    });
}

// The g after each sequence checks both ends of the swallowing: a byte let through would add a
// key, and one too many swallowed would lose the g. The X10 mouse report has three raw bytes after
// its M, here a blank and two exclamation marks. A control byte ends the sequence and still counts
// as its own key, so \r gives Enter.
TEST(Keys, SequencesThatMeanNoKeyAreSwallowedWhole) {
    check({
        {"unknown final letter", {{"\x1b[5Xg", 0}}, {0x2267}},
        {"private marker (focus, reports)", {{"\x1b[?1;2cg", 0}}, {0x2267}},
        {"intermediate byte", {{"\x1b[1 qg", 0}}, {0x2267}},
        {"unknown tilde code", {{"\x1b[99~g", 0}}, {0x2267}},
        {"too many parameters", {{"\x1b[1;2;3;4;5~g", 0}}, {0x2267}},
        {"over-long parameters", {{"\x1b[" + std::string(40, '1') + "~g", 0}}, {0x2267}},
        {"X10 mouse report with raw bytes", {{"\x1b[M !!g", 0}}, {0x2267}},
        {"SGR mouse report", {{"\x1b[<0;10;5Mg", 0}}, {0x2267}},
        {"bracketed paste is dropped", {{"\x1b[200~gG\r\x1b[201~g", 0}}, {0x2267}},
        {"broken by a control byte", {{"\x1b[5\rg", 0}}, {pc::key_enter, 0x2267}},
        {"unknown SS3 key", {{"\x1bOzg", 0}}, {0x2267}},
    });
}

TEST(Keys, EndOfInputTakesAPendingEscape) {
    KeyDecoder d;
    host::key_feed(d, 0x1B, 100);
    EXPECT_TRUE(host::key_incomplete(d));
    // No time passes here: the flush alone settles the pending Esc, as there is no later read that
    // could complete it.
    host::key_flush(d);
    EXPECT_EQ(host::key_take(d), pc::key_esc);
    EXPECT_EQ(host::key_take(d), 0);
}

TEST(Keys, AFullQueueDropsLaterKeysRatherThanOldOnes) {
    KeyDecoder d;
    // The queue holds 64 keys, so of these 100 the last 36 are dropped, and the G after them as
    // well. Every key taken below must therefore be a g.
    for (int i = 0; i < 100; ++i) host::key_feed(d, 'g', 0);
    host::key_feed(d, 'G', 0);
    int n = 0;
    while (std::uint16_t k = host::key_take(d)) {
        EXPECT_EQ(k, 0x2267);
        ++n;
    }
    EXPECT_EQ(n, 64);
}

// For a DOS program a paste is typed: each byte a key, an Esc in it the
// Esc key, never the start of a sequence; only the paste's own end mark
// ends it. Ctrl+J is the PC's own key there.
TEST(Keys, ForAProgramAPasteIsTypedAndCtrlJIsItsOwnKey) {
    // Bytes that match the start of the end mark are held until the match completes or breaks. In
    // \x1b[20g the g breaks it, and all five bytes come out as keys in order. After three Escs
    // only the last can begin the mark, so the first two are keys.
    check(
        {
            {"plain text",
             {{"\x1b[200~gG\r\x1b[201~g", 0}},
             {0x2267, 0x2247, pc::key_enter, 0x2267}},
            {"an Esc and what follows it",
             {{"\x1b[200~\x1b[A\x1b[201~", 0}},
             {pc::key_esc, 0x1A5B, 0x1E41}},
            {"the start of the end mark, as text",
             {{"\x1b[200~\x1b[20g\x1b[201g\x1b[201~", 0}},
             {pc::key_esc, 0x1A5B, 0x0332, 0x0B30, 0x2267, pc::key_esc, 0x1A5B, 0x0332, 0x0B30,
              0x0231, 0x2267}},
            {"two Escs before the end mark",
             {{"\x1b[200~\x1b\x1b\x1b[201~", 0}},
             {pc::key_esc, pc::key_esc}},
            {"the end mark split over reads",
             {{"\x1b[200~g\x1b[2", 0}, {"01~g", 500}},
             {0x2267, 0x2267}},
            {"a character outside ASCII", {{"\x1b[200~\xc3\xa9\x1b[201~", 0}}, {0x0082}},
            {"Ctrl+J", {{"\n", 0}}, {0x240A}},
            {"Ctrl+J pasted", {{"\x1b[200~\n\x1b[201~", 0}}, {0x240A}},
        },
        true);
    // LOFTEX's own screens: a line feed is Enter (piped input), a paste is
    // dropped.
    check({{"a line feed", {{"\n", 0}}, {pc::key_enter}},
           {"a paste", {{"\x1b[200~\x1b[A\x1b[201~", 0}}, {}}});
}

// Each key a paste gives is marked as pasted, so that pasted text reaches
// the program as itself: the prefix key, its '.', an Esc; keys typed around
// the paste are not marked.
TEST(Keys, PastedKeysAreMarkedAndTypedOnesAreNot) {
    struct Marked {
        const char* name;
        std::string bytes;
        std::vector<std::pair<std::uint16_t, bool>> keys; // word, pasted
    };
    // Held bytes of a near end mark must still carry the pasted mark when they are released. In
    // the last row the second Esc settles the first as a typed key and then opens the paste, so
    // only the g is marked.
    const Marked cases[] = {
        {"the prefix and '.' pasted", "\x1b[200~\x1d.\x1b[201~", {{0x1B1D, true}, {0x342E, true}}},
        {"the prefix and a letter pasted",
         "\x1b[200~\x1dg\x1b[201~",
         {{0x1B1D, true}, {0x2267, true}}},
        {"an Esc pasted", "\x1b[200~\x1b\x1b[201~", {{pc::key_esc, true}}},
        {"typed before and after",
         "\x1dg\x1b[200~\x1d\x1b[201~.",
         {{0x1B1D, false}, {0x2267, false}, {0x1B1D, true}, {0x342E, false}}},
        {"a near end mark given as text",
         "\x1b[200~\x1b[20g\x1b[201~",
         {{pc::key_esc, true}, {0x1A5B, true}, {0x0332, true}, {0x0B30, true}, {0x2267, true}}},
        {"a typed Esc as the paste begins",
         "\x1b\x1b[200~g\x1b[201~",
         {{pc::key_esc, false}, {0x2267, true}}},
    };
    for (const Marked& c : cases) {
        KeyDecoder d;
        // Must be set before feeding, since otherwise the decoder drops a paste and there would be
        // no marked keys to compare.
        d.program = true;
        for (char b : c.bytes) host::key_feed(d, static_cast<std::uint8_t>(b), 0);
        host::key_flush(d);
        std::vector<std::pair<std::uint16_t, bool>> got;
        // key_take sets this for the word it returns, so it is read only after the call, inside
        // the loop body.
        bool pasted = false;
        while (std::uint16_t k = host::key_take(d, pasted)) got.emplace_back(k, pasted);
        EXPECT_EQ(got, c.keys) << c.name;
    }
}

// Feeding no more than key_room bytes at a time drops no key, whatever the
// bytes: plain characters, Escs that each become a key when the next comes,
// a paste whose end mark turns out to be text.
TEST(Keys, BytesWithinTheRoomAreNeverDropped) {
    struct Feed {
        const char* name;
        std::string pattern; // repeated
        bool program;
        // A lower bound for each whole repeat, not an exact count: two Escs can give up to two
        // keys.
        std::size_t keys_per_repeat;
    };
    // The last pattern is the hardest for key_room: its first five bytes give no key, then the g
    // releases six at once, so held bytes have to be counted against the room too.
    const Feed feeds[] = {
        {"characters", "g", false, 1},
        {"Esc, then Esc", "\x1b\x1b", false, 1},
        {"Esc and a letter as Alt", "\x1bg", false, 1},
        {"a pasted near end mark", "\x1b[201g", true, 6},
    };
    for (const Feed& f : feeds) {
        KeyDecoder d;
        d.program = f.program;
        // Opens the paste first; this mark gives no key and isn't counted in fed.
        if (f.program)
            for (char b : std::string("\x1b[200~"))
                host::key_feed(d, static_cast<std::uint8_t>(b), 0);
        std::size_t fed = 0;
        // Nothing is taken out in this loop, so the room shrinks until it reaches 0. The index fed
        // runs on from one batch to the next, so a batch may end in the middle of a pattern.
        for (std::size_t room; (room = host::key_room(d)) > 0;)
            for (std::size_t i = 0; i < room; ++i, ++fed)
                host::key_feed(d, static_cast<std::uint8_t>(f.pattern[fed % f.pattern.size()]), 0);
        host::key_flush(d);
        std::size_t taken = 0;
        while (host::key_take(d)) ++taken;
        // A pattern cut off at the end is left out: 64 bytes of the six-byte pattern would be 10
        // whole repeats, so at least 60 keys.
        std::size_t whole = fed / f.pattern.size();
        EXPECT_GE(taken, whole * f.keys_per_repeat) << f.name << ": fed " << fed;
        // A count that reached the queue's size could hide keys dropped because it was full.
        EXPECT_LT(taken, static_cast<std::size_t>(KeyDecoder::queue_size)) << f.name;
    }
}

} // namespace
