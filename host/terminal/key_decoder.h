// Turns the bytes a terminal sends for keystrokes into BIOS key words (scan
// code in the high byte, character in the low byte, as int 16h gives them).
//
// Understood: xterm in normal and application cursor mode, the Linux
// console, tmux and screen, rxvt and PuTTY, with xterm's modifier parameters
// (CSI 1;m X and CSI n;m ~), mapped to the PC's Shift, Ctrl and Alt key
// words. A lone Esc is told from the start of a sequence by the time to the
// next byte. Sequences that mean no key here are swallowed whole. Text that
// arrives as a bracketed paste is dropped on LOFTEX's own screens, so that a
// paste cannot act as a run of keystrokes there; for a DOS program it is
// typed, each byte a key, an Esc in it the Esc key. Typed characters outside
// ASCII are offered with their code page 437 byte and scan code 0, or
// dropped when the code page has none.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// How long an Esc waits for the rest of a sequence.
inline constexpr std::uint64_t escape_timeout_ms = 30;

struct KeyDecoder {
    enum class State : std::uint8_t { ground, escape, csi, ss3, linux_fn, utf8, mouse };
    State state = State::ground;
    std::uint64_t last_ms = 0; // when the last byte came
    char params[24] = {};      // parameter bytes of the sequence being read
    int param_len = 0;
    bool malformed = false; // the sequence is read to its end but means nothing
    bool paste = false;     // inside a bracketed paste
    int paste_end = 0;      // bytes of the paste's end mark read so far
    // The keys go to a DOS program: Ctrl+J is its own key rather than
    // Enter, and a paste is typed.
    bool program = false;
    int pending_bytes = 0; // continuation bytes still to come (UTF-8, mouse)
    std::uint32_t code_point = 0;
    static constexpr int queue_size = 64;
    std::uint16_t queue[queue_size] = {};
    bool pasted[queue_size] = {}; // the queued key came in a paste
    int head = 0, count = 0;
};

// One byte from the terminal, received at now_ms (a monotonic clock).
void key_feed(KeyDecoder& d, std::uint8_t byte, std::uint64_t now_ms);

// Lets time pass: an Esc that nothing followed within the timeout becomes
// the Esc key.
void key_expire(KeyDecoder& d, std::uint64_t now_ms);

// The input has ended: whatever is pending is taken as if time ran out.
void key_flush(KeyDecoder& d);

// The next decoded key word, 0 when there is none.
std::uint16_t key_take(KeyDecoder& d);

// The same, telling too whether the key came in a paste: a pasted key is
// text for the program, never a command to LOFTEX.
std::uint16_t key_take(KeyDecoder& d, bool& pasted);

// How many bytes may be fed now without a key being dropped, whatever they
// are: each byte gives at most two keys (an Esc whose time ran out and the
// byte's own), and the end of a paste's mark that turns out to be text
// gives its held bytes at once.
std::size_t key_room(const KeyDecoder& d);

// The same key with Alt held, as the BIOS reports it.
std::uint16_t key_with_alt(std::uint16_t word);

// A sequence has begun and is not complete yet.
inline bool key_incomplete(const KeyDecoder& d) {
    return d.state != KeyDecoder::State::ground;
}

} // namespace host
