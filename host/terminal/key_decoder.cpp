#include "host/terminal/key_decoder.h"

#include "host/terminal/cp437.h"
#include "pc/keys.h"

namespace host {
namespace {

using State = KeyDecoder::State;

// Scan codes of the US layout for the printable ASCII characters 0x20-0x7E.
constexpr std::uint8_t ascii_scan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34,
    0x35,                                                       // ' '..'/'
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, // '0'..'9'
    0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03,                   // ':'..'@'
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, // 'A'..'Z'
    0x1A, 0x2B, 0x1B, 0x07, 0x0C, 0x29,                               // '['..'`'
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, // 'a'..'z'
    0x1A, 0x2B, 0x1B, 0x29,                                           // '{'..'~'
};

// A byte typed on its own: a character, a control code or Backspace.
std::uint16_t plain_word(std::uint8_t b) {
    // The table starts at the blank, so 'A' (0x41) reads entry 33, scan code 0x1E, and becomes
    // 0x1E41.
    if (b >= 0x20 && b < 0x7F) return static_cast<std::uint16_t>(ascii_scan[b - 0x20] << 8 | b);
    switch (b) {
    case 0x00:
        return 0x0300; // Ctrl+2 (Ctrl+@, Ctrl+Space)
    case 0x08:
    case 0x7F:
        return 0x0E08;
    case 0x09:
        return 0x0F09;
    case 0x0A: // a line feed is Enter too: piped input and cooked terminals
    case 0x0D:
        return pc::key_enter;
    case 0x1B:
        return pc::key_esc;
    case 0x1C:
        return 0x2B1C;
    case 0x1D:
        return 0x1B1D;
    case 0x1E:
        return 0x071E;
    case 0x1F:
        return 0x0C1F;
    default: // Ctrl+A..Ctrl+Z: the letter's scan code with the control code
        // Only 0x01-0x1A reach here, as callers pass bytes below 0x80. Byte 3 reads the entry of
        // 'c', 0x2E, and gives 0x2E03.
        return static_cast<std::uint16_t>(ascii_scan['a' - 0x20 + b - 1] << 8 | b);
    }
}

// The order is relied on: it matches the rows of named_words, up to left follow the final letters
// A-D and a-d, and f1 comes last so that f1 + n reaches the later function keys.
enum Named { up, down, right, left, home, end, ins, del, pgup, pgdn, f1 };

// Key words of the named keys: plain, Shift, Ctrl, Alt. F1..F12 follow.
constexpr std::uint16_t named_words[f1 + 12][4] = {
    {pc::key_up, pc::key_up, 0x8D00, 0x9800},       {pc::key_down, pc::key_down, 0x9100, 0xA000},
    {pc::key_right, pc::key_right, 0x7400, 0x9D00}, {pc::key_left, pc::key_left, 0x7300, 0x9B00},
    {pc::key_home, pc::key_home, 0x7700, 0x9700},   {pc::key_end, pc::key_end, 0x7500, 0x9F00},
    {pc::key_ins, pc::key_ins, 0x9200, 0xA200},     {pc::key_del, pc::key_del, 0x9300, 0xA300},
    {pc::key_pgup, pc::key_pgup, 0x8400, 0x9900},   {pc::key_pgdn, pc::key_pgdn, 0x7600, 0xA100},
    {pc::key_f1, 0x5400, 0x5E00, 0x6800},           {pc::key_f2, 0x5500, 0x5F00, 0x6900},
    {pc::key_f3, 0x5600, 0x6000, 0x6A00},           {pc::key_f4, 0x5700, 0x6100, 0x6B00},
    {pc::key_f5, 0x5800, 0x6200, 0x6C00},           {pc::key_f6, 0x5900, 0x6300, 0x6D00},
    {pc::key_f7, 0x5A00, 0x6400, 0x6E00},           {pc::key_f8, 0x5B00, 0x6500, 0x6F00},
    {pc::key_f9, 0x5C00, 0x6600, 0x7000},           {pc::key_f10, 0x5D00, 0x6700, 0x7100},
    {pc::key_f11, 0x8700, 0x8900, 0x8B00},          {pc::key_f12, 0x8800, 0x8A00, 0x8C00},
};

// xterm's modifier parameter is 1 + a mask: Shift 1, Alt 2, Ctrl 4, Meta 8.
// The BIOS gives Alt precedence over Ctrl, and Ctrl over Shift.
std::uint16_t named_word(int key, int modifier) {
    // 0 (an empty parameter) and 1 both mean no modifier. CSI 1;5 C has modifier 5, mask 4, so the
    // Ctrl column: 0x7400 for Right.
    int mask = modifier > 1 ? modifier - 1 : 0;
    int column = (mask & 10) ? 3 : (mask & 4) ? 2 : (mask & 1) ? 1 : 0;
    return named_words[key][column];
}

constexpr char paste_end_mark[] = "\x1b[201~";
constexpr int paste_end_length = sizeof paste_end_mark - 1;

void emit(KeyDecoder& d, std::uint16_t word) {
    if ((d.paste && !d.program) || word == 0 || d.count == KeyDecoder::queue_size) return;
    int at = (d.head + d.count++) % KeyDecoder::queue_size;
    d.queue[at] = word;
    d.pasted[at] = d.paste;
}

// The numeric parameters of a sequence; false when they are not plain
// numbers (private markers, sub-parameters).
bool numbers(const KeyDecoder& d, int (&out)[4], int& n) {
    n = 0;
    out[0] = out[1] = out[2] = out[3] = 0;
    if (d.malformed) return false;
    bool any = false;
    for (int i = 0; i < d.param_len; ++i) {
        char c = d.params[i];
        if (c == ';') {
            if (++n == 4) return false;
        } else if (c >= '0' && c <= '9') {
            // Digits stop counting once the value reaches 10000, so it stays below 100000 and a
            // long run of digits cannot overflow the int.
            if (out[n] < 10000) out[n] = out[n] * 10 + (c - '0');
            any = true;
        } else {
            return false;
        }
    }
    // Turns the index of the last parameter into a count: "1;5" gives 2, and no parameter bytes at
    // all gives 0. An omitted one reads as 0, so ";5" gives 0 and 5.
    if (any || d.param_len > 0) ++n;
    return true;
}

// The key of a `CSI n ~` sequence (and rxvt's ^ $ @ forms).
int tilde_key(int code) {
    switch (code) {
    case 1:
    case 7:
        return home;
    case 2:
        return ins;
    case 3:
        return del;
    case 4:
    case 8:
        return end;
    case 5:
        return pgup;
    case 6:
        return pgdn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return f1 + code - 11;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return f1 + 5 + code - 17;
    case 23:
    case 24:
        return f1 + 10 + code - 23;
    default:
        return -1;
    }
}

// Final letters shared by CSI and SS3 forms.
int letter_key(std::uint8_t final) {
    switch (final) {
    case 'A':
        return up;
    case 'B':
        return down;
    case 'C':
        return right;
    case 'D':
        return left;
    case 'H':
        return home;
    case 'F':
        return end;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return f1 + final - 'P';
    default:
        return -1;
    }
}

void finish_csi(KeyDecoder& d, std::uint8_t final) {
    d.state = State::ground;
    int p[4];
    int n;
    if (!numbers(d, p, n)) return;
    if (final == '~' || final == '^' || final == '$' || final == '@') {
        if (n == 0) return;
        if (final == '~' && n == 1 && p[0] == 200) {
            // While this is set emit drops every key, yet bytes are still decoded, which is how
            // the closing CSI 201 ~ is found.
            d.paste = true;
            return;
        }
        if (final == '~' && n == 1 && p[0] == 201) {
            d.paste = false;
            return;
        }
        int key = tilde_key(p[0]);
        if (key < 0 || n > 2) return;
        // In rxvt's forms the final byte itself carries the modifier: 5 is Ctrl, 2 Shift, and 6
        // Ctrl+Shift, which named_word gives as Ctrl. With ~ it is the second parameter, or 1 when
        // absent.
        int modifier = final == '^' ? 5 : final == '$' ? 2 : final == '@' ? 6 : (n == 2 ? p[1] : 1);
        emit(d, named_word(key, modifier));
        return;
    }
    if (final == 'M' && n == 0) { // X10 mouse report: three raw bytes follow
        d.state = State::mouse;
        d.pending_bytes = 3;
        return;
    }
    if (final == 'Z' && n == 0) {
        emit(d, 0x0F00);
        return;
    }
    if (final >= 'a' && final <= 'd' && n == 0) { // rxvt Shift+arrow
        emit(d, named_word(up + final - 'a', 2));
        return;
    }
    int key = letter_key(final);
    if (key < 0) return;
    // Letter keys take no parameters or 1;m; any other count or first number is dropped.
    if (n == 0 || (n == 2 && p[0] == 1)) emit(d, named_word(key, n == 2 ? p[1] : 1));
}

// Keypad keys in application mode, ESC O p..y and friends.
std::uint16_t keypad_word(std::uint8_t final) {
    static constexpr std::uint16_t digits[10] = {0x5230, 0x4F31, 0x5032, 0x5133, 0x4B34,
                                                 0x4C35, 0x4D36, 0x4737, 0x4838, 0x4939};
    if (final >= 'p' && final <= 'y') return digits[final - 'p'];
    switch (final) {
    case 'M':
        return pc::key_enter;
    case 'j':
        return 0x372A;
    case 'k':
        return 0x4E2B;
    case 'm':
        return 0x4A2D;
    case 'n':
        return 0x532E;
    case 'o':
        return 0x352F;
    default:
        return 0;
    }
}

void finish_ss3(KeyDecoder& d, std::uint8_t final) {
    d.state = State::ground;
    int p[4];
    int n;
    if (!numbers(d, p, n) || n > 1) return;
    int modifier = n == 1 ? p[0] : 1;             // older xterms: ESC O 5 P
    if (final >= 'a' && final <= 'd' && n == 0) { // rxvt Ctrl+arrow
        emit(d, named_word(up + final - 'a', 5));
        return;
    }
    int key = letter_key(final);
    if (key >= 0) {
        emit(d, named_word(key, modifier));
        return;
    }
    if (n == 0) emit(d, keypad_word(final));
}

void start_sequence(KeyDecoder& d, State state) {
    d.state = state;
    // key_expire reads these two fields to tell a bare Alt+[ or Alt+O from a broken sequence, so
    // leftovers of the last sequence must go.
    d.param_len = 0;
    d.malformed = false;
}

void ground(KeyDecoder& d, std::uint8_t b);

void after_escape(KeyDecoder& d, std::uint8_t b) {
    if (b == '[') return start_sequence(d, State::csi);
    if (b == 'O') return start_sequence(d, State::ss3);
    if (b == 0x1B) { // Esc pressed twice: the first is a key, the second may begin anything
        // The state stays escape, so ESC ESC [ A gives Esc and then Up.
        emit(d, pc::key_esc);
        return;
    }
    d.state = State::ground;
    if (b >= 0x80) return ground(d, b); // Alt with a non-ASCII character: the character
    emit(d, key_with_alt(plain_word(b)));
}

void in_sequence(KeyDecoder& d, std::uint8_t b) {
    bool csi = d.state == State::csi;
    if (csi && b == '[' && d.param_len == 0 && !d.malformed) { // Linux console F1..F5
        d.state = State::linux_fn;
        return;
    }
    if (b >= 0x30 && b <= 0x3F) {
        // Parameters that do not fit mark the sequence malformed instead of ending it, so the rest
        // is still swallowed up to the final byte rather than typed as text.
        if (d.param_len < static_cast<int>(sizeof d.params))
            d.params[d.param_len++] = b;
        else
            d.malformed = true;
        return;
    }
    if (b >= 0x20 && b <= 0x2F) {
        // A $ is otherwise an intermediate byte, but after parameters it ends rxvt's Shift form:
        // CSI 3 $ is Shift+Del.
        if (csi && b == '$' && !d.malformed && d.param_len > 0) return finish_csi(d, b); // rxvt
        d.malformed = true;
        return;
    }
    if (b >= 0x40 && b <= 0x7E) return csi ? finish_csi(d, b) : finish_ss3(d, b);
    // A control or non-ASCII byte cannot belong to a sequence: the broken
    // sequence is dropped and the byte taken on its own.
    d.state = State::ground;
    ground(d, b);
}

void in_utf8(KeyDecoder& d, std::uint8_t b) {
    // A character cut short is dropped, and the byte that broke it starts afresh, so an Esc or a
    // letter is not lost.
    if ((b & 0xC0) != 0x80) {
        d.state = State::ground;
        return ground(d, b);
    }
    d.code_point = d.code_point << 6 | (b & 0x3F);
    if (--d.pending_bytes > 0) return;
    d.state = State::ground;
    int byte = cp437_from_code_point(d.code_point);
    if (byte >= 0) emit(d, static_cast<std::uint16_t>(byte));
}

void ground(KeyDecoder& d, std::uint8_t b) {
    if (b == 0x1B) {
        d.state = State::escape;
        return;
    }
    if (b == 0x0A && d.program) return emit(d, 0x240A); // Ctrl+J, as on a PC
    if (b < 0x80) return emit(d, plain_word(b));
    int need = b >= 0xC2 && b <= 0xDF   ? 1
               : b >= 0xE0 && b <= 0xEF ? 2
               : b >= 0xF0 && b <= 0xF4 ? 3
                                        : 0;
    if (need == 0) return; // not the start of a UTF-8 character
    d.state = State::utf8;
    d.pending_bytes = need;
    d.code_point = b & (0x3F >> need);
}

// A byte of pasted text: a key of its own, an Esc the Esc key.
void pasted_byte(KeyDecoder& d, std::uint8_t b) {
    if (b == 0x1B) {
        d.state = State::ground;
        return emit(d, pc::key_esc);
    }
    if (d.state == State::utf8) return in_utf8(d, b);
    ground(d, b);
}

// A byte of a paste for a program: the paste's end mark ends it; bytes that
// began to look like the mark and were not are text.
void in_paste(KeyDecoder& d, std::uint8_t b) {
    if (b == static_cast<std::uint8_t>(paste_end_mark[d.paste_end])) {
        if (++d.paste_end < paste_end_length) return;
        d.paste = false;
        d.paste_end = 0;
        d.state = State::ground;
        return;
    }
    int held = d.paste_end;
    d.paste_end = 0;
    for (int i = 0; i < held; ++i) pasted_byte(d, static_cast<std::uint8_t>(paste_end_mark[i]));
    if (b == static_cast<std::uint8_t>(paste_end_mark[0])) {
        d.paste_end = 1;
        return;
    }
    pasted_byte(d, b);
}

} // namespace

std::size_t key_room(const KeyDecoder& d) {
    int free = KeyDecoder::queue_size - d.count - paste_end_length;
    return free > 0 ? static_cast<std::size_t>(free / 2) : 0;
}

std::uint16_t key_with_alt(std::uint16_t word) {
    std::uint8_t scan = word >> 8;
    std::uint8_t ch = word & 0xFF;
    switch (word) {
    case pc::key_space:
        return pc::key_space; // Alt+Space keeps its blank
    case pc::key_enter:
        return 0x1C00;
    case 0x0E08:
        return 0x0E00;
    case 0x0F09:
        return 0xA500;
    default:
        break;
    }
    // A word with no character or no scan code, such as a typed code page 437 character, comes
    // back unchanged.
    if (scan == 0 || ch == 0) return word;
    // The top row's scan codes 0x02-0x0D move to 0x78-0x83: '1', 0x0231, becomes 0x7800. Other
    // keys just lose the character, so 'a', 0x1E61, becomes 0x1E00.
    if (scan >= 0x02 && scan <= 0x0D) return static_cast<std::uint16_t>((scan + 0x76) << 8);
    return static_cast<std::uint16_t>(scan << 8);
}

void key_expire(KeyDecoder& d, std::uint64_t now_ms) {
    if (d.state == State::ground || now_ms - d.last_ms < escape_timeout_ms) return;
    bool bare = d.param_len == 0 && !d.malformed;
    if (d.state == State::escape) emit(d, pc::key_esc);
    // Alt+[ and Alt+O begin sequences; alone they are those keys.
    else if (d.state == State::csi && bare)
        emit(d, key_with_alt(plain_word('[')));
    else if (d.state == State::ss3 && bare)
        emit(d, key_with_alt(plain_word('O')));
    // Whatever else was pending, such as half a UTF-8 character or a sequence with parameters, is
    // dropped without a key.
    d.state = State::ground;
}

void key_flush(KeyDecoder& d) {
    key_expire(d, d.last_ms + escape_timeout_ms);
}

void key_feed(KeyDecoder& d, std::uint8_t b, std::uint64_t now_ms) {
    key_expire(d, now_ms);
    d.last_ms = now_ms;
    if (d.paste && d.program) return in_paste(d, b);
    switch (d.state) {
    case State::ground:
        return ground(d, b);
    case State::escape:
        return after_escape(d, b);
    case State::csi:
    case State::ss3:
        return in_sequence(d, b);
    case State::linux_fn:
        d.state = State::ground;
        if (b >= 'A' && b <= 'E') emit(d, named_word(f1 + b - 'A', 1));
        return;
    case State::utf8:
        return in_utf8(d, b);
    case State::mouse:
        if (--d.pending_bytes == 0) d.state = State::ground;
        return;
    }
}

std::uint16_t key_take(KeyDecoder& d) {
    bool pasted;
    return key_take(d, pasted);
}

std::uint16_t key_take(KeyDecoder& d, bool& pasted) {
    pasted = false;
    if (d.count == 0) return 0;
    std::uint16_t word = d.queue[d.head];
    pasted = d.pasted[d.head];
    d.head = (d.head + 1) % KeyDecoder::queue_size;
    --d.count;
    return word;
}

} // namespace host
