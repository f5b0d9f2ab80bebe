// Memory, ports and BIOS services of the host's virtual PC.
#include "host/machine/vpc.h"

#include "host/io/write_all.h"
#include "pc/keys.h"
#include "pc/machine.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <unistd.h>

namespace host {
namespace {

VirtualPC the_pc;

constexpr std::uint32_t bios_data_base = 0x00400;
constexpr std::uint32_t video_bases[] = {0xB8000, 0xB0000, 0xA0000};
constexpr std::uint32_t video_window = sizeof(VirtualPC::video);

// The sum is not wrapped at 1 MB, so FFFF:FFFF gives 0x10FFEF, which byte_at finds nothing behind.
std::uint32_t linear_address(std::uint16_t segment, std::uint16_t offset) {
    return (std::uint32_t{segment} << 4) + offset;
}

// The byte behind a real-mode address, or nullptr where the virtual PC has
// nothing: writes there are dropped and reads give 0.
std::uint8_t* byte_at(std::uint16_t segment, std::uint16_t offset) {
    std::uint32_t linear = linear_address(segment, offset);
    if (linear >= bios_data_base && linear < bios_data_base + 256)
        return &the_pc.bios_data[linear - bios_data_base];
    // The three windows alias one array: B800:0000, B000:0000 and A000:0000 all reach video[0]. At
    // 0x8000 bytes each they do not overlap, so the order of the bases does not matter.
    for (std::uint32_t base : video_bases)
        if (linear >= base && linear < base + video_window) return &the_pc.video[linear - base];
    return nullptr;
}

// Compares linear addresses, so the counter is recognised through any segment and offset pair that
// reaches its four bytes.
bool is_tick_counter(std::uint16_t segment, std::uint16_t offset) {
    std::uint32_t linear = linear_address(segment, offset);
    std::uint32_t counter = bios_data_base + pc::tick_counter_offset;
    return linear >= counter && linear < counter + 4;
}

// Looks at the clock without moving it. Code that only needs the time uses this, as read_ticks
// would use up a headless tick.
std::uint32_t clock_now() {
    return the_pc.devices.ticks ? the_pc.devices.ticks() : the_pc.headless_ticks;
}

// The last value a program saw in the counter; speaker_changed takes it as the moment a tone
// ended.
std::uint32_t last_tick_read;

// Reading the counter is what lets time pass on a headless PC.
std::uint32_t read_ticks() {
    // The value is taken before the step: with headless_ticks at 100 and a step of 1, this read
    // gives 100 and the next 101.
    std::uint32_t now = clock_now();
    if (!the_pc.devices.ticks) the_pc.headless_ticks += the_pc.ticks_per_read;
    last_tick_read = now;
    return now;
}

// Row and column are not checked here, so callers clip or test them first. With 80 columns, row 1,
// column 2 is cell 82, at byte 164.
std::uint8_t* cell(int row, int col) {
    return &the_pc.video[(row * screen_cols + col) * 2];
}

void blank_rows(int from, int to, int left, int right, std::uint8_t attr) {
    for (int r = from; r <= to; ++r)
        for (int c = left; c <= right; ++c) {
            cell(r, c)[0] = ' ';
            cell(r, c)[1] = attr;
        }
}

struct Rect {
    int top, left, bottom, right;
};

// The BIOS works on the rectangle as clipped to the visible page.
bool clip(Rect& r) {
    // Only the far edges need clamping, as top and left come from unsigned bytes. A bottom of 255
    // becomes 24 on a 25-row screen; a top below the screen then leaves an empty rectangle, and
    // nothing is scrolled.
    if (r.bottom > screen_rows - 1) r.bottom = screen_rows - 1;
    if (r.right > screen_cols - 1) r.right = screen_cols - 1;
    return r.top <= r.bottom && r.left <= r.right;
}

void scroll(int lines, std::uint8_t attr, Rect r, bool up) {
    if (!clip(r)) return;
    int height = r.bottom - r.top + 1;
    // Zero lines is the BIOS way to ask for the whole rectangle to be cleared. Catching large
    // counts here as well keeps the blanking below inside the rectangle.
    if (lines == 0 || lines >= height) {
        blank_rows(r.top, r.bottom, r.left, r.right, attr);
        return;
    }
    int width_bytes = (r.right - r.left + 1) * 2;
    if (up) {
        // Going from the top down, each row is read before it is overwritten. Scrolling rows 0 to
        // 24 up by 2 copies 2 to 24 onto 0 to 22 and blanks 23 and 24.
        for (int row = r.top; row + lines <= r.bottom; ++row)
            std::memmove(cell(row, r.left), cell(row + lines, r.left), width_bytes);
        blank_rows(r.bottom - lines + 1, r.bottom, r.left, r.right, attr);
    } else {
        // The mirror case must start at the bottom, or the first rows copied would be repeated all
        // the way down.
        for (int row = r.bottom; row - lines >= r.top; --row)
            std::memmove(cell(row, r.left), cell(row - lines, r.left), width_bytes);
        blank_rows(r.top, r.top + lines - 1, r.left, r.right, attr);
    }
}

// The speaker sounds only with both low bits of port 0x61 set, the timer gate and the speaker
// data. Only a change between sounding and silent matters, so rewriting the same bits neither
// restarts nor records a tone.
void speaker_changed(std::uint8_t before, std::uint8_t after) {
    bool was_on = (before & 3) == 3;
    bool is_on = (after & 3) == 3;
    if (!was_on && is_on) {
        the_pc.tone_start = clock_now();
        // A tone switched off before any read of the counter lasted 0 ticks.
        last_tick_read = the_pc.tone_start;
        // A tone is a sync point; the device that sounds it syncs the screen
        // along with it, so that both go out together.
        if (the_pc.devices.tone_on)
            the_pc.devices.tone_on(the_pc.timer_divisor);
        else if (the_pc.devices.sync)
            the_pc.devices.sync();
    } else if (was_on && !is_on && the_pc.tone_count < VirtualPC::tone_capacity) {
        // The end is the last counter value read, not the time now, so a headless wait measures
        // exactly: a tone begun at 100 whose wait reads 100, 101, 102 and 103 lasts 3 ticks. The
        // unsigned difference also holds when the counter wraps. Once the tone list is full, later
        // tones sound but are not recorded.
        std::uint32_t length = last_tick_read - the_pc.tone_start;
        the_pc.tones[the_pc.tone_count++] = Tone{the_pc.timer_divisor, length};
    }
}

} // namespace

VirtualPC& vpc() {
    return the_pc;
}

void reset(std::uint8_t video_mode) {
    // Made anew in place: an assignment from a fresh one would fill as much
    // of the stack first.
    new (&the_pc) VirtualPC{};
    power_on(video_mode);
}

// Sets only what must not be zero, so on a PC already in use it would leave old keys, tones and
// devices standing; reset clears the record first.
void power_on(std::uint8_t video_mode) {
    the_pc.ticks_per_read = 1;
    the_pc.timer_low_next = true;
    blank_rows(0, screen_rows - 1, 0, screen_cols - 1, 7);
    set_video_mode(video_mode);
    last_tick_read = 0;
}

// Only the mode byte in the BIOS data changes; the screen contents and the cursor stay as they
// are.
void set_video_mode(std::uint8_t mode) {
    the_pc.bios_data[pc::video_mode_offset] = mode;
}

std::uint8_t cell_char(int row, int col) {
    return cell(row, col)[0];
}
std::uint8_t cell_attr(int row, int col) {
    return cell(row, col)[1];
}

// Slots are not reused after a key is read, so at most key_capacity keys fit between two resets;
// further ones are dropped.
void feed_key(std::uint16_t key_word) {
    if (the_pc.key_count < VirtualPC::key_capacity) the_pc.keys[the_pc.key_count++] = key_word;
}

bool mode_text(unsigned mode, int cols, int rows) {
    bool text = mode <= 3 || mode == 7;
    return text && cols >= 1 && cols <= page_cols_max && rows >= 1 && rows <= page_rows_max;
}

void start_mirror(Mirror& mirror, int row, int col) {
    // The fields not set below become zero: a visible underline cursor, with attribute bit 7
    // meaning blink.
    mirror = Mirror{};
    mirror.mode = 3;
    mirror.text = true;
    mirror.cols = mirror.mode_cols = screen_cols;
    mirror.rows = mirror.mode_rows = screen_rows;
    mirror.cursor_row = row;
    mirror.cursor_col = col;
}

void dump_screen(std::uint8_t out[screen_bytes + 2]) {
    std::memcpy(out, the_pc.video, screen_bytes);
    out[screen_bytes] = the_pc.hw_row;
    out[screen_bytes + 1] = the_pc.hw_col;
}

} // namespace host

namespace pc {

using host::the_pc;

std::uint8_t peek8(std::uint16_t segment, std::uint16_t offset) {
    if (host::is_tick_counter(segment, offset)) {
        std::uint32_t t = host::read_ticks();
        // Segments start at multiples of 16, so the low two bits of the offset difference pick the
        // right byte whichever segment is used.
        return static_cast<std::uint8_t>(t >> (8 * ((offset - tick_counter_offset) & 3)));
    }
    std::uint8_t* p = host::byte_at(segment, offset);
    return p ? *p : 0;
}

std::uint16_t peek16(std::uint16_t segment, std::uint16_t offset) {
    if (host::is_tick_counter(segment, offset)) {
        // One clock read serves both bytes, so they belong to the same tick and a headless clock
        // moves on once, not twice.
        std::uint32_t t = host::read_ticks();
        return static_cast<std::uint16_t>(offset == tick_counter_offset ? t : t >> 16);
    }
    std::uint8_t* lo = host::byte_at(segment, offset);
    std::uint8_t* hi = host::byte_at(segment, static_cast<std::uint16_t>(offset + 1));
    return static_cast<std::uint16_t>((lo ? *lo : 0) | (hi ? *hi : 0) << 8);
}

namespace {

// The bytes of a run of n bytes when they lie together in video memory,
// nullptr otherwise (the run then goes byte by byte).
std::uint8_t* video_run(std::uint16_t segment, std::uint16_t offset, std::size_t n) {
    // An offset that would pass 0xFFFF wraps to the start of its segment, so such a run cannot be
    // one block: 2 bytes at offset 0xFFFF go byte by byte.
    if (n == 0 || offset + n - 1 > 0xFFFF) return nullptr;
    std::uint8_t* first = host::byte_at(segment, offset);
    std::uint8_t* last = host::byte_at(segment, static_cast<std::uint16_t>(offset + n - 1));
    bool in_video = first >= the_pc.video && first < the_pc.video + sizeof the_pc.video;
    // The distance test refuses a run that crosses from one window to the next: B7FFF is the last
    // byte of video and B8000 the first.
    return in_video && last == first + (n - 1) ? first : nullptr;
}

} // namespace

void video_read_cells(std::uint16_t segment, std::uint16_t offset, std::uint8_t* cells, int count,
                      bool) {
    // A zero or negative count becomes 0 bytes; video_run then gives nullptr, the loop does not
    // run, and nothing is copied.
    std::size_t n = count > 0 ? static_cast<std::size_t>(count) * 2 : 0;
    if (std::uint8_t* run = video_run(segment, offset, n)) {
        std::memcpy(cells, run, n);
        return;
    }
    for (std::size_t i = 0; i < n; ++i)
        cells[i] = peek8(segment, static_cast<std::uint16_t>(offset + i));
}

void video_write_cells(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* cells,
                       int count, bool) {
    std::size_t n = count > 0 ? static_cast<std::size_t>(count) * 2 : 0;
    if (std::uint8_t* run = video_run(segment, offset, n)) {
        std::memcpy(run, cells, n);
        return;
    }
    for (std::size_t i = 0; i < n; ++i)
        poke8(segment, static_cast<std::uint16_t>(offset + i), cells[i]);
}

// A write to the tick counter's bytes does land in bios_data, but peek8 and peek16 answer for them
// from the clock.
void poke8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    if (std::uint8_t* p = host::byte_at(segment, offset)) *p = value;
}

void poke16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
    poke8(segment, offset, static_cast<std::uint8_t>(value));
    poke8(segment, static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
}

std::uint8_t port_in(std::uint16_t port) {
    switch (port) {
    case 0x3DA: // bit 0 alternates, so a retrace wait runs its loop and ends
        // From the power-on state the first read gives 1 and the next 0, so a loop waiting for
        // either level ends.
        the_pc.retrace = !the_pc.retrace;
        return the_pc.retrace ? 1 : 0;
    case 0x61:
        return the_pc.port61;
    default:
        return 0xFF;
    }
}

void port_out(std::uint16_t port, std::uint8_t value) {
    switch (port) {
    case 0x43:
        the_pc.timer_mode = value;
        // A control write restarts the byte pair, so a half-loaded divisor cannot shift the order
        // of the bytes that follow.
        the_pc.timer_low_next = true;
        break;
    case 0x42:
        // Each write replaces one half and keeps the other: 0xA9 and then 0x04 give 0x04A9. Both
        // must be in before port 0x61 switches the speaker on, as tone_on gets the divisor as it
        // stands then.
        if (the_pc.timer_low_next)
            the_pc.timer_divisor =
                static_cast<std::uint16_t>((the_pc.timer_divisor & 0xFF00) | value);
        else
            the_pc.timer_divisor =
                static_cast<std::uint16_t>((the_pc.timer_divisor & 0x00FF) | value << 8);
        the_pc.timer_low_next = !the_pc.timer_low_next;
        break;
    case 0x61: {
        std::uint8_t before = the_pc.port61;
        the_pc.port61 = value;
        host::speaker_changed(before, value);
        break;
    }
    default:
        break;
    }
}

void enable_interrupts() {
    the_pc.interrupts_on = true;
}

// Any position is accepted, even one off the screen; video_read_cell and video_write_cell check it
// when they use it.
void video_set_cursor(std::uint8_t row, std::uint8_t col) {
    the_pc.hw_row = row;
    the_pc.hw_col = col;
}

void video_read_cursor(std::uint8_t& row, std::uint8_t& col) {
    row = the_pc.hw_row;
    col = the_pc.hw_col;
}

void video_scroll_up(std::uint8_t lines, std::uint8_t attr, std::uint8_t top, std::uint8_t left,
                     std::uint8_t bottom, std::uint8_t right) {
    host::scroll(lines, attr, {top, left, bottom, right}, true);
}

void video_scroll_down(std::uint8_t lines, std::uint8_t attr, std::uint8_t top, std::uint8_t left,
                       std::uint8_t bottom, std::uint8_t right) {
    host::scroll(lines, attr, {top, left, bottom, right}, false);
}

std::uint16_t video_read_cell() {
    // Off the screen there is no cell to read, so the answer is a space in attribute 7, as on a
    // blank screen.
    if (the_pc.hw_row >= host::screen_rows || the_pc.hw_col >= host::screen_cols) return 0x0720;
    std::uint8_t* c = host::cell(the_pc.hw_row, the_pc.hw_col);
    return static_cast<std::uint16_t>(c[1] << 8 | c[0]);
}

void video_write_cell(std::uint8_t ch, std::uint8_t attr) {
    if (the_pc.hw_row >= host::screen_rows || the_pc.hw_col >= host::screen_cols) return;
    std::uint8_t* c = host::cell(the_pc.hw_row, the_pc.hw_col);
    c[0] = ch;
    c[1] = attr;
}

// A key found here is held as pending, so asking again gives the same answer without polling, and
// keyboard_read_key takes that very key.
bool keyboard_key_waiting() {
    if (the_pc.has_pending_key) return true;
    std::uint16_t key = 0;
    if (the_pc.devices.sync_and_poll_key) {
        key = the_pc.devices.sync_and_poll_key();
    } else if (the_pc.key_next < the_pc.key_count) {
        key = the_pc.keys[the_pc.key_next++];
    } else {
        key = key_esc; // no more keys: Esc, so that nothing waits forever
    }
    if (key == 0) return false;
    the_pc.pending_key = key;
    the_pc.has_pending_key = true;
    return true;
}

std::uint16_t keyboard_read_key() {
    // The empty loop is where a blocking read waits: each pass polls the device, which also keeps
    // the screen in sync. Without a device the fed keys run out and Esc ends it.
    while (!keyboard_key_waiting()) {
    }
    the_pc.has_pending_key = false;
    return the_pc.pending_key;
}

// Bells are counted with or without a front end, but bytes reach standard error only when a finish
// device is set, so a headless PC prints nothing.
void stderr_write(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (bytes[i] == '\a') ++the_pc.bells;
    if (the_pc.devices.finish) host::write_all(2, bytes, count);
}

// As with vsnprintf, the result is the full length the text needs, so a result of size or more
// means it was cut short.
int format_v(char* buffer, std::size_t size, const char* format, std::va_list args) {
    return std::vsnprintf(buffer, size, format, args);
}

void terminate(std::uint8_t code) {
    // The front end must finish first, while the process can still write to the terminal. _exit
    // flushes no stdio buffers and runs no exit handlers or static destructors, hence the fflush
    // before it.
    if (the_pc.devices.finish) the_pc.devices.finish();
    std::fflush(nullptr);
    ::_exit(code);
}

} // namespace pc
