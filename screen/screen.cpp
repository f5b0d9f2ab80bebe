// Screen state and the primitives that touch the text screen: video memory
// for cells and attributes, the BIOS for clearing, scrolling, the hardware
// cursor and, once a graphics mode has been seen, for cells too.
#include "screen/screen.h"

#include "pc/machine.h"

// Shared with the text and window code, which read and change its fields directly. A
// screen_segment of 0 means that no adapter has been detected yet.
ScreenState screen_state;

namespace {

constexpr std::uint16_t colour_segment = 0xB800;
constexpr std::uint16_t mono_segment = 0xB000;
constexpr std::uint16_t ega_segment = 0xA000;
constexpr std::uint16_t status_port = 0x3DA;
// A cell takes two bytes, the character and then its attribute, so a row of 80 cells takes 160.
constexpr int row_bytes = pc::screen_cols * 2;
constexpr std::uint8_t blank_char = 0x20;
constexpr std::uint8_t blank_attr = 7;

// Read afresh from the BIOS data area on each call, so a mode change shows at the next test.
std::uint8_t video_mode() {
    return pc::peek8(pc::bios_data_segment, pc::video_mode_offset);
}

// Detection runs only while the segment is 0. After that the segment stays as found, and a later
// mode change needs an explicit scr_detect_adapter to move it.
void ensure_adapter() {
    if (screen_state.screen_segment == 0) scr_detect_adapter();
}

// Cells off the 25 x 80 page have no place in video memory: an offset made
// from them would land in another page or wrap round the segment, so they
// are neither written nor read.
bool on_page(int row, int col) {
    return row >= 0 && row < pc::screen_rows && col >= 0 && col < pc::screen_cols;
}

// Row 2, column 5 gives 2 * 160 + 5 * 2 = 330, with the attribute at 331. The caller checks
// on_page first; the last cell, at (24, 79), lies at 3998.
std::uint16_t cell_offset(int row, int col) {
    return static_cast<std::uint16_t>(row * row_bytes + col * 2);
}

std::uint8_t low_byte(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

// One attribute byte, written straight into video memory.
void paint_attr(int row, int col, std::int16_t attr) {
    if (!on_page(row, col)) return;
    // The wait depends on the segment, so callers run ensure_adapter before painting.
    scr_wait_retrace();
    pc::poke8(screen_state.screen_segment, static_cast<std::uint16_t>(cell_offset(row, col) + 1),
              low_byte(attr));
}

// Works on the current bounds. Cells it blanks get attribute 7 whatever text_attr is, which is why
// win_clear repaints the rows afterwards.
void bios_scroll(bool up, std::uint8_t lines) {
    const ScreenState& s = screen_state;
    if (up)
        pc::video_scroll_up(lines, blank_attr, low_byte(s.top), low_byte(s.left),
                            low_byte(s.bottom), low_byte(s.right));
    else
        pc::video_scroll_down(lines, blank_attr, low_byte(s.top), low_byte(s.left),
                              low_byte(s.bottom), low_byte(s.right));
}

// Both rectangle copies walk the cells in the buffer's order: rows top to
// bottom, columns left to right, two bytes a cell.
template <typename CellCopy>
void each_rect_cell(std::int16_t top, std::int16_t bottom, std::int16_t left, std::int16_t right,
                    CellCopy copy) {
    // The index moves on for every cell, even one the callback skips, so saving and restoring
    // agree on each cell's place. A 2 x 2 rectangle uses indexes 0, 2, 4 and 6, 8 bytes in all.
    int index = 0;
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col, index += 2) copy(row, col, index);
}

// The cells of one row of a rectangle that lie on the page: count of them
// from column `from`, the first `skipped` of the rectangle's width cells
// being off it to the left.
struct RowPart {
    int width, from, skipped, count;
};

// The text-mode rectangle copies go a row at a time: rows top to bottom,
// each the run of its cells on the page, the buffer holding every cell of
// the rectangle, two bytes a cell; a row off the page has no run.
template <typename RowCopy>
void each_rect_row(std::int16_t top, std::int16_t bottom, std::int16_t left, std::int16_t right,
                   RowCopy copy) {
    int width = right - left + 1;
    if (width <= 0) return;
    int from = left < 0 ? 0 : left;
    int to = right >= pc::screen_cols ? pc::screen_cols - 1 : right;
    int index = 0;
    for (int row = top; row <= bottom; ++row, index += width * 2) {
        bool on = row >= 0 && row < pc::screen_rows && from <= to;
        copy(row, RowPart{width, from, from - left, on ? to - from + 1 : 0}, index);
    }
}

bool needs_retrace() {
    return screen_state.screen_segment == colour_segment;
}

} // namespace

void scr_detect_adapter() {
    screen_state.screen_segment = colour_segment;
    std::uint8_t mode = video_mode();
    if (mode == 7) screen_state.screen_segment = mono_segment;
    if (mode == 16) screen_state.screen_segment = ega_segment;
}

std::uint16_t scr_screen_segment() {
    return screen_state.screen_segment;
}

void scr_set_attr(std::int16_t attr) {
    screen_state.text_attr = attr;
}
void scr_attr_normal() {
    screen_state.text_attr = attr_normal;
}
void scr_attr_reverse() {
    screen_state.text_attr = attr_reverse;
}
void scr_attr_bright() {
    screen_state.text_attr = attr_bright;
}

void scr_full_screen() {
    screen_state.top = 0;
    screen_state.left = 0;
    screen_state.bottom = pc::screen_rows - 1;
    screen_state.right = pc::screen_cols - 1;
    screen_state.cursor_row = 0;
    screen_state.cursor_col = 0;
}

void scr_set_bounds(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right) {
    // A single row is accepted but a single column is not: top 5 with bottom 5 passes, left 5 with
    // right 5 is refused.
    if (bottom < top || right <= left || bottom >= pc::screen_rows || top < 0) return;
    screen_state.top = top;
    screen_state.left = left;
    screen_state.bottom = bottom;
    screen_state.right = right;
}

std::int16_t scr_cursor_row() {
    return screen_state.cursor_row;
}
std::int16_t scr_cursor_col() {
    return screen_state.cursor_col;
}

// Stores the position unchecked; scr_put_cell drops a write whose cell is off the page.
void scr_set_cursor(std::int16_t row, std::int16_t col) {
    screen_state.cursor_row = row;
    screen_state.cursor_col = col;
}

void scr_set_hw_cursor(std::int16_t row, std::int16_t col) {
    pc::video_set_cursor(low_byte(row), low_byte(col));
}

std::int16_t scr_hw_cursor_row() {
    std::uint8_t row = 0, col = 0;
    // The BIOS call delivers row and column together, so each of the two getters drops the half it
    // does not need.
    pc::video_read_cursor(row, col);
    return row;
}

std::int16_t scr_hw_cursor_col() {
    std::uint8_t row = 0, col = 0;
    pc::video_read_cursor(row, col);
    return col;
}

void scr_clear_bounds() {
    // A count of 0 asks the BIOS to blank the whole rectangle instead of scrolling it.
    bios_scroll(true, 0);
}
void scr_scroll_up() {
    bios_scroll(true, 1);
}
void scr_scroll_down() {
    bios_scroll(false, 1);
}

void scr_put_cell(std::int16_t row, std::int16_t col, std::uint8_t ch, std::uint8_t attr) {
    if (!on_page(row, col)) return;
    ensure_adapter();
    scr_wait_retrace();
    // scr_graphics_mode has to run first because it may set use_bios in the same test. The flag
    // outlasts the graphics mode, so cells keep going through the BIOS after a return to text
    // mode.
    if (scr_graphics_mode() == 0 && screen_state.use_bios == 0) {
        // The character goes in the low byte and the attribute in the high one: 'A' (0x41) in
        // reverse (0x70) is stored as 0x7041.
        pc::poke16(screen_state.screen_segment, cell_offset(row, col),
                   static_cast<std::uint16_t>(attr << 8 | ch));
        return;
    }
    // The BIOS writes at the hardware cursor, so the cursor is moved to the cell and then put back
    // where the user saw it.
    std::uint8_t was_row = 0, was_col = 0;
    pc::video_read_cursor(was_row, was_col);
    pc::video_set_cursor(low_byte(row), low_byte(col));
    pc::video_write_cell(ch, attr);
    pc::video_set_cursor(was_row, was_col);
}

std::uint8_t scr_read_char(std::int16_t row, std::int16_t col) {
    if (!on_page(row, col)) return 0;
    ensure_adapter();
    scr_wait_retrace();
    return pc::peek8(screen_state.screen_segment, cell_offset(row, col));
}

std::uint8_t scr_read_attr(std::int16_t row, std::int16_t col) {
    if (!on_page(row, col)) return 0;
    ensure_adapter();
    scr_wait_retrace();
    return pc::peek8(screen_state.screen_segment,
                     static_cast<std::uint16_t>(cell_offset(row, col) + 1));
}

std::int16_t scr_paint_row_attr(std::int16_t row, std::int16_t attr) {
    ensure_adapter();
    for (int col = screen_state.left; col <= screen_state.right; ++col) paint_attr(row, col, attr);
    // Counts the columns of the bounds, not the cells painted, so a row off the page still returns
    // the full width.
    return static_cast<std::int16_t>(screen_state.right - screen_state.left + 1);
}

void scr_paint_ring_attr(std::int16_t top, std::int16_t left, std::int16_t bottom,
                         std::int16_t right, std::int16_t attr) {
    ensure_adapter();
    for (int col = left; col <= right; ++col) paint_attr(top, col, attr);
    // The corners belong to the top and bottom edges, so the sides cover only the rows between
    // them.
    for (int row = top + 1; row < bottom; ++row) {
        paint_attr(row, left, attr);
        paint_attr(row, right, attr);
    }
    // A rectangle of one row has been painted in full by the top edge already.
    if (bottom != top)
        for (int col = left; col <= right; ++col) paint_attr(bottom, col, attr);
}

void scr_save_rect(std::uint8_t* buffer, std::int16_t top, std::int16_t bottom, std::int16_t left,
                   std::int16_t right) {
    ensure_adapter();
    if (scr_graphics_mode() == 0) {
        each_rect_row(top, bottom, left, right, [buffer](int row, RowPart part, int index) {
            for (int i = 0; i < part.width * 2; i += 2) {
                buffer[index + i] = blank_char;
                buffer[index + i + 1] = blank_attr;
            }
            if (part.count > 0)
                pc::video_read_cells(screen_state.screen_segment, cell_offset(row, part.from),
                                     buffer + index + part.skipped * 2, part.count,
                                     needs_retrace());
        });
        return;
    }
    // The BIOS reads a cell at the hardware cursor; a cell it reports as 0 is
    // kept as a blank so that putting it back shows something sane.
    std::uint8_t was_row = 0, was_col = 0;
    pc::video_read_cursor(was_row, was_col);
    each_rect_cell(top, bottom, left, right, [buffer](int row, int col, int index) {
        std::uint16_t word = blank_attr << 8 | blank_char;
        if (on_page(row, col)) {
            pc::video_set_cursor(low_byte(row), low_byte(col));
            word = pc::video_read_cell();
        }
        std::uint8_t ch = low_byte(word);
        std::uint8_t attr = low_byte(word >> 8);
        buffer[index] = ch == 0 ? blank_char : ch;
        buffer[index + 1] = attr == 0 ? blank_attr : attr;
    });
    pc::video_set_cursor(was_row, was_col);
}

void scr_restore_rect(const std::uint8_t* buffer, std::int16_t top, std::int16_t bottom,
                      std::int16_t left, std::int16_t right) {
    ensure_adapter();
    if (scr_graphics_mode() == 0) {
        each_rect_row(top, bottom, left, right, [buffer](int row, RowPart part, int index) {
            if (part.count > 0)
                pc::video_write_cells(screen_state.screen_segment, cell_offset(row, part.from),
                                      buffer + index + part.skipped * 2, part.count,
                                      needs_retrace());
        });
        return;
    }
    std::uint8_t was_row = 0, was_col = 0;
    pc::video_read_cursor(was_row, was_col);
    each_rect_cell(top, bottom, left, right, [buffer](int row, int col, int index) {
        if (!on_page(row, col)) return;
        pc::video_set_cursor(low_byte(row), low_byte(col));
        pc::video_write_cell(buffer[index], buffer[index + 1]);
    });
    pc::video_set_cursor(was_row, was_col);
}

std::int16_t scr_graphics_mode() {
    // More than a query: a graphics mode also sets use_bios, which nothing here clears again. Mode
    // 16 falls in the range, so its cells are written through the BIOS although a segment is
    // detected for it.
    std::uint8_t mode = video_mode();
    if (mode == 6 || (mode >= 14 && mode <= 127)) {
        screen_state.use_bios = 1;
        return 1;
    }
    return 0;
}

// The colour adapter shows snow when video memory is touched outside a
// retrace, so each access waits for the start of the next one.
void scr_wait_retrace() {
    if (screen_state.screen_segment != colour_segment) return;
    // Bit 0 is set during a retrace. The first loop lets one already under way run out, since too
    // little of it may be left for an access; the second returns as the next begins.
    while (pc::port_in(status_port) & 1) {
    }
    while (!(pc::port_in(status_port) & 1)) {
    }
}

void scr_bell() {
    const char bell = 7;
    // The length is passed explicitly because the single byte has no terminator.
    pc::stderr_write(&bell, 1);
}
