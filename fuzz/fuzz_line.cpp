// The serial line's frame reader over arbitrary bytes, as line noise or a
// program that writes to COM1 itself would send them, each message it
// passes on applied to the virtual PC.
//
// What must hold: a message ends only at a FLAG and is exactly the frame it
// ended, escapes undone (type, payload, two check bytes), never bytes from
// before that frame's opening FLAG; a frame gives a message exactly when its
// check is the launcher's check (from s1 = 0x5A, s2 = 0xA5, for each byte
// s1 += byte and s2 += s1) and its payload is one the launcher sends;
// framed again, a message decodes to itself alone; after any bytes, a FLAG
// and a good frame still give that frame; a message writes video memory
// only inside the page, cells only within their own run; and the cursor
// stays on the screen; of the results only the first with the run's mark
// is taken.
#include "check.h"
#include "host/child/dosbox/line_codec.h"
#include "host/child/dosbox/line_screen.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using host::LineMessage;
using host::LineType;

// Whether the launcher sends a message of the type with that payload.
bool launcher_sends(LineType type, const std::uint8_t* payload, std::size_t length) {
    switch (type) {
    case LineType::hello:
        return length == 1;
    case LineType::state:
        return length == host::line_state_bytes;
    case LineType::result:
        return length == host::result_bytes;
    case LineType::key:
        return length == 3;
    case LineType::waits:
        return length == 1;
    case LineType::room:
    case LineType::answer:
        return length == 2;
    case LineType::check:
        return length == 5;
    case LineType::cells:
        return length >= 4 && length % 2 == 0 && length <= host::line_payload_max &&
               host::line_word(payload) % 2 == 0 &&
               host::line_word(payload) + length - 2 <= host::line_page_max;
    case LineType::fill:
        return length == 6 && host::line_word(payload) % 2 == 0 &&
               host::line_word(payload + 2) > 0 &&
               host::line_word(payload) + 2 * host::line_word(payload + 2) <= host::line_page_max;
    case LineType::one_attribute:
        return length >= 4 && length <= 3 + host::line_run_cells &&
               host::line_word(payload) % 2 == 0 &&
               host::line_word(payload) + 2 * (length - 3) <= host::line_page_max;
    case LineType::tailed_run:
        return length >= 6 && length <= 5 + host::line_run_cells &&
               host::line_word(payload) % 2 == 0 && payload[3] > 0 &&
               host::line_word(payload) + 2 * (length - 5 + payload[3]) <= host::line_page_max;
    }
    return false;
}

// The bytes of video memory a message may write, from first to past last.
std::pair<std::size_t, std::size_t> may_write(const LineMessage& m) {
    switch (m.type) {
    case LineType::cells: {
        std::size_t offset = host::line_word(m.payload);
        return {offset, offset + m.length - 2};
    }
    case LineType::fill: {
        std::size_t offset = host::line_word(m.payload);
        return {offset, offset + 2 * host::line_word(m.payload + 2)};
    }
    case LineType::one_attribute: {
        std::size_t offset = host::line_word(m.payload);
        return {offset, offset + 2 * (m.length - 3)};
    }
    case LineType::tailed_run: {
        std::size_t offset = host::line_word(m.payload);
        return {offset, offset + 2 * (m.length - 5 + m.payload[3])};
    }
    case LineType::state: // the notice on the bottom row, and what it covered
        return {0, host::line_page_max};
    case LineType::hello:
    case LineType::result:
    case LineType::room:
    case LineType::waits:
    case LineType::key:
    case LineType::check:
    case LineType::answer:
        break;
    }
    return {0, 0};
}

// One message as it came: the index of the FLAG that ended it, and what
// applying it changed in video memory.
struct Taken {
    std::size_t at;
    LineMessage message;
    std::vector<std::size_t> written; // offsets whose byte changed
};

// One stretch of bytes between FLAGs, closed by the FLAG at end.
struct Frame {
    std::size_t begin, end;
};

struct Reading {
    const std::uint8_t* data;
    std::size_t size;
    std::vector<Taken> taken;
    std::vector<Frame> frames;
    bool cursor_on_screen = true;
    std::vector<std::string> after_flag;       // the messages of the input and a FLAG
    std::vector<std::string> after_good_frame; // ... and then a good frame
    std::string result;                        // the result the screen took
};

const std::string run_mark = "run mark";

constexpr std::uint8_t good_key[] = {0x0D, 0x1C, 1};

// A run of ESCs escapes the byte after it once, as the reader takes it; an
// ESC just before the closing FLAG escapes nothing.
std::vector<std::uint8_t> unescaped(const std::uint8_t* bytes, std::size_t length) {
    std::vector<std::uint8_t> out;
    bool escaped = false;
    for (std::size_t i = 0; i < length; ++i) {
        if (bytes[i] == host::line_escape) {
            escaped = true;
            continue;
        }
        out.push_back(escaped ? static_cast<std::uint8_t>(bytes[i] ^ 0x20) : bytes[i]);
        escaped = false;
    }
    return out;
}

bool launchers_check_holds(const std::vector<std::uint8_t>& body) {
    if (body.size() < 3) return false;
    std::uint8_t s1 = 0x5A, s2 = 0xA5;
    for (std::size_t i = 0; i + 2 < body.size(); ++i) {
        s1 = static_cast<std::uint8_t>(s1 + body[i]);
        s2 = static_cast<std::uint8_t>(s2 + s1);
    }
    return body[body.size() - 2] == s1 && body[body.size() - 1] == s2;
}

// The frame's body when it is one the launcher sends, else nothing.
bool is_launchers(const std::vector<std::uint8_t>& body) {
    return launchers_check_holds(body) &&
           launcher_sends(static_cast<LineType>(body[0]), body.data() + 1, body.size() - 3);
}

std::string as_text(const LineMessage& m) {
    return static_cast<char>(m.type) +
           std::string(reinterpret_cast<const char*>(m.payload), m.length);
}

std::vector<std::string> messages_of(const std::string& bytes) {
    host::LineDecoder decoder;
    std::vector<std::string> out;
    for (char c : bytes) {
        LineMessage m;
        if (host::line_take(decoder, static_cast<std::uint8_t>(c), m)) out.push_back(as_text(m));
    }
    return out;
}

const Frame* frame_ended_at(const Reading& r, std::size_t at) {
    for (const Frame& f : r.frames)
        if (f.end == at) return &f;
    return nullptr;
}

bool messages_end_at_a_flag(const Reading& r) {
    for (const Taken& t : r.taken)
        if (r.data[t.at] != host::line_flag) return false;
    return true;
}

bool messages_are_the_launchers(const Reading& r) {
    for (const Taken& t : r.taken)
        if (!launcher_sends(t.message.type, t.message.payload, t.message.length)) return false;
    return true;
}

bool each_message_is_its_own_frame(const Reading& r) {
    for (const Taken& t : r.taken) {
        const Frame* f = frame_ended_at(r, t.at);
        if (!f) return false;
        std::vector<std::uint8_t> body = unescaped(r.data + f->begin, f->end - f->begin);
        const LineMessage& m = t.message;
        if (body.size() != m.length + 3 || body[0] != static_cast<std::uint8_t>(m.type) ||
            std::memcmp(body.data() + 1, m.payload, m.length) != 0 || !launchers_check_holds(body))
            return false;
    }
    return true;
}

bool a_frame_gives_a_message_when_the_launcher_sends_it(const Reading& r) {
    std::size_t next = 0;
    for (const Frame& f : r.frames) {
        bool given = next < r.taken.size() && r.taken[next].at == f.end;
        if (given) ++next;
        if (given != is_launchers(unescaped(r.data + f.begin, f.end - f.begin))) return false;
    }
    return next == r.taken.size();
}

bool framed_again_a_message_is_itself(const Reading& r) {
    for (const Taken& t : r.taken) {
        const LineMessage& m = t.message;
        if (messages_of(host::line_frame(m.type, m.payload, m.length)) !=
            std::vector<std::string>{as_text(m)})
            return false;
    }
    return true;
}

bool a_good_frame_comes_after_anything(const Reading& r) {
    std::vector<std::string> expected = r.after_flag;
    expected.push_back(static_cast<char>(LineType::key) +
                       std::string(reinterpret_cast<const char*>(good_key), sizeof good_key));
    return r.after_good_frame == expected;
}

bool writes_stay_within_their_message(const Reading& r) {
    for (const Taken& t : r.taken) {
        auto [first, past] = may_write(t.message);
        for (std::size_t at : t.written)
            if (at < first || at >= past || at >= host::line_page_max) return false;
    }
    return true;
}

bool the_cursor_stays_on_the_screen(const Reading& r) {
    return r.cursor_on_screen;
}

bool only_the_first_marked_result_is_taken(const Reading& r) {
    for (const Taken& t : r.taken) {
        if (t.message.type != LineType::result) continue;
        std::string payload(reinterpret_cast<const char*>(t.message.payload), t.message.length);
        if (payload.compare(3, std::string::npos, run_mark) == 0) return r.result == payload;
    }
    return r.result.empty();
}

constexpr FuzzProperty<Reading> properties[] = {
    {"a message ends only at a FLAG", messages_end_at_a_flag},
    {"every message is one the launcher sends", messages_are_the_launchers},
    {"a message is the frame it ended, nothing before its FLAG", each_message_is_its_own_frame},
    {"a frame gives a message exactly when the launcher sends it",
     a_frame_gives_a_message_when_the_launcher_sends_it},
    {"framed again, a message decodes to itself alone", framed_again_a_message_is_itself},
    {"after any bytes, a FLAG and a good frame give that frame", a_good_frame_comes_after_anything},
    {"a message writes only the page, cells only their run", writes_stay_within_their_message},
    {"the cursor stays on the screen", the_cursor_stays_on_the_screen},
    {"only the first result with the run's mark is taken", only_the_first_marked_result_is_taken},
};

std::vector<Frame> frames_of(const std::uint8_t* data, std::size_t size) {
    std::vector<Frame> frames;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != host::line_flag) continue;
        frames.push_back({begin, i});
        begin = i + 1;
    }
    return frames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    host::reset(3);
    host::VirtualPC& pc = host::vpc();
    Reading r{data, size, {}, frames_of(data, size), true, {}, {}, {}};
    host::LineDecoder decoder;
    host::LineScreen screen;
    screen.mark = run_mark;
    static std::uint8_t before[sizeof pc.video];
    for (std::size_t i = 0; i < size; ++i) {
        Taken t{i, {}, {}};
        if (!host::line_take(decoder, data[i], t.message)) continue;
        std::memcpy(before, pc.video, sizeof before);
        host::apply_line_message(screen, t.message, pc);
        for (std::size_t at = 0; at < sizeof before; ++at)
            if (before[at] != pc.video[at]) t.written.push_back(at);
        r.cursor_on_screen &= pc.hw_row < host::screen_rows && pc.hw_col < host::screen_cols;
        r.taken.push_back(std::move(t));
    }
    r.result = screen.result;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    bytes += static_cast<char>(host::line_flag);
    r.after_flag = messages_of(bytes);
    r.after_good_frame =
        messages_of(bytes + host::line_frame(LineType::key, good_key, sizeof good_key));
    fuzz_check_all(properties, r);
    return 0;
}
