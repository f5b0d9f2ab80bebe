// Pictures of a text screen for tests.
#include "support/picture.h"

#include "host/machine/vpc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace picture {

// Screen::of_virtual_pc sizes its buffer by screen_layout while the host writes its own page, so
// the build must stop if the two sizes part.
static_assert(screen_layout::page_bytes == host::screen_bytes,
              "the records' screen is the virtual PC's");

namespace {

// Code page 437, one glyph a byte, 32 bytes a line.
constexpr const char* code_page_rows[] = {
    "␀☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼",  " !\"#$%&'()*+,-./0123456789:;<=>?",
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_", "`abcdefghijklmnopqrstuvwxyz{|}~⌂",
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ",  "áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",  "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■␣",
};

// Splits UTF-8 text into its code points, each kept as its bytes.
std::vector<std::string> code_points(const std::string& text) {
    // The lead byte alone gives the length: '█' starts with 0xE2, so three bytes are taken.
    // Continuation bytes are not checked, and substr cuts a sequence short at the end of the text.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

const std::array<std::string, 256>& glyphs() {
    // Built on first use. Eight rows of 32 glyphs fill all 256 entries in byte order: '░' is glyph
    // 16 of row 5, hence 5 * 32 + 16 = 0xB0. A glyph too many in a row would shift every later one
    // and write past the table.
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        int byte = 0;
        for (const char* row : code_page_rows)
            for (const std::string& g : code_points(row)) t[byte++] = g;
        return t;
    }();
    return table;
}

std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// Takes code page bytes, not UTF-8, and gives one glyph for each, so columns still count cells.
std::string glyphs_of(const std::string& bytes) {
    std::string out;
    for (char b : bytes) out += glyph(static_cast<std::uint8_t>(b));
    return out;
}

// Two bytes a cell: row 1, column 2 is at (80 + 2) * 2 = 164, its attribute at 165. The range is
// not checked, so callers must stay on the page.
std::size_t offset(int row, int col) {
    return static_cast<std::size_t>(row * Screen::cols + col) * 2;
}

// Where two pictures of the same rectangle differ, row by row, with a caret
// under the first cell that differs.
struct Comparison {
    const char* what;
    int top, left;
    const char* expected_name = "expected";
    const char* actual_name = "actual";
    std::ostringstream report{};
    bool same = true;

    // Equal rows add nothing to the report; same goes false at the first difference and stays so,
    // which lets callers test it after all rows are in.
    void row(int index, const std::string& expected, const std::string& actual) {
        if (expected == actual) return;
        same = false;
        auto e = code_points(expected);
        auto a = code_points(actual);
        // Counted in code points, not bytes, so that the caret lands under a cell even after
        // multi-byte glyphs. If one row is the start of the other, the count stops just past the
        // shorter one.
        std::size_t first = 0;
        while (first < e.size() && first < a.size() && e[first] == a[first]) ++first;
        const int width =
            static_cast<int>(std::max(std::strlen(expected_name), std::strlen(actual_name)));
        // The caret's indent is the label (width + 5) and the bar: with "expected", 8 + 6 = 14
        // blanks, then one for each equal cell.
        report << "  " << what << " row " << top + index << ", first difference at column "
               << left + static_cast<int>(first) << "\n"
               << label(expected_name, width) << "|" << expected << "|\n"
               << label(actual_name, width) << "|" << actual << "|\n"
               << std::string(static_cast<std::size_t>(width) + 6, ' ') << std::string(first, ' ')
               << "^\n";
    }

    // Pads to width + 5 in all. The width must be at least the name's length, which row ensures by
    // taking the longer name; otherwise the unsigned subtraction would wrap.
    static std::string label(const char* name, int width) {
        std::string out = std::string("    ") + name;
        return out + std::string(static_cast<std::size_t>(width) + 5 - out.size(), ' ');
    }
};

int width_of(const std::vector<std::string>& lines) {
    return lines.empty() ? 0 : static_cast<int>(code_points(lines[0]).size());
}

// Every line of a picture must be as wide as the first, or the test itself is
// wrong.
bool ragged(const std::vector<std::string>& lines, std::ostringstream& report) {
    // Stops at the first line of another width. An empty picture passes, since shows takes it to
    // mean that this half is not compared.
    int width = width_of(lines);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (static_cast<int>(code_points(lines[i]).size()) != width) {
            report << "  expected picture line " << i << " is not " << width << " cells wide\n";
            return true;
        }
    return false;
}

// Attributes outside the legend all read as the same letter in a picture, so their values are
// listed here, each once, in the order met row by row.
std::string unknown_attrs(const Screen& screen, int top, int left, int rows, int width,
                          const Legend& legend) {
    std::string list;
    bool seen[256] = {};
    for (int r = top; r < top + rows; ++r)
        for (int c = left; c < left + width; ++c) {
            std::uint8_t a = screen.attr(r, c);
            if (legend.letter(a) != legend.unknown || seen[a]) continue;
            seen[a] = true;
            list += (list.empty() ? "" : " ") + hex(a);
        }
    return list;
}

// The far edges are exclusive: one row at top 24 fits on the 25 rows, two do not.
bool on_page(int top, int left, int rows, int width) {
    return top >= 0 && left >= 0 && top + rows <= Screen::rows && left + width <= Screen::cols;
}

// The default letters, and a lower-case letter for each other attribute
// either screen holds, so that no two attributes share a letter.
Legend legend_for(const Screen& a, const Screen& b) {
    // Letters go out in ascending order of attribute: if the screens hold 0x1F and 0x4E besides
    // the default ones, 0x1F becomes 'a' and 0x4E 'b'.
    Legend legend = default_legend();
    char next = 'a';
    for (int value = 0; value < 256 && next <= 'z'; ++value) {
        auto attr = static_cast<std::uint8_t>(value);
        if (legend.letter(attr) != legend.unknown) continue;
        bool held = false;
        for (int r = 0; r < Screen::rows && !held; ++r)
            for (int c = 0; c < Screen::cols && !held; ++c)
                held = a.attr(r, c) == attr || b.attr(r, c) == attr;
        if (held) legend.letters.push_back({attr, next++});
    }
    return legend;
}

std::string cursor_of(const Screen& s) {
    return std::to_string(s.cursor_row) + ", " + std::to_string(s.cursor_col);
}

} // namespace

Screen::Screen() {
    // The array has no initialiser, so its bytes would be indeterminate without this loop.
    for (std::size_t i = 0; i < video.size(); i += 2) {
        video[i] = ' ';
        video[i + 1] = 0x07;
    }
}

Screen Screen::of_virtual_pc() {
    std::uint8_t dump[screen_layout::dump_bytes];
    host::dump_screen(dump);
    // The result needs no check: the buffer has exactly the size from_dump asks for, and a wrong
    // size is its one reason to return none.
    return *from_dump({reinterpret_cast<const char*>(dump), sizeof dump});
}

std::optional<Screen> Screen::from_dump(std::string_view bytes) {
    // A longer file is refused as well as a shorter one, so the reads below stay within the bytes.
    if (bytes.size() != screen_layout::dump_bytes) return std::nullopt;
    Screen s;
    for (std::size_t i = 0; i < s.video.size(); ++i)
        s.video[i] = static_cast<std::uint8_t>(bytes[i]);
    // Going through an unsigned byte keeps a value of 0x80 or more from turning negative where
    // char is signed.
    s.cursor_row = static_cast<std::uint8_t>(bytes[screen_layout::cursor_row_at]);
    s.cursor_col = static_cast<std::uint8_t>(bytes[screen_layout::cursor_col_at]);
    return s;
}

std::uint8_t Screen::ch(int row, int col) const {
    return video[offset(row, col)];
}

std::uint8_t Screen::attr(int row, int col) const {
    return video[offset(row, col) + 1];
}

void Screen::set(int row, int col, std::uint8_t character, std::uint8_t attribute) {
    video[offset(row, col)] = character;
    video[offset(row, col) + 1] = attribute;
}

std::string Screen::row_bytes(int row) const {
    std::string text;
    for (int c = 0; c < cols; ++c) text += static_cast<char>(ch(row, c));
    // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole text is
    // erased. A trailing 0x00 is not a blank and stays.
    return text.erase(text.find_last_not_of(' ') + 1);
}

std::string glyph(std::uint8_t byte) {
    return glyphs()[byte];
}

// Both ends are inclusive, and right below left gives an empty string. The result is UTF-8, so its
// size is not the number of cells.
std::string text_row(const Screen& screen, int row, int left, int right) {
    std::string out;
    for (int c = left; c <= right; ++c) out += glyph(screen.ch(row, c));
    return out;
}

std::string trimmed_row(const Screen& screen, int row) {
    std::string text = text_row(screen, row, 0, Screen::cols - 1);
    // Searching by bytes cannot split a glyph, as no byte of a multi-byte UTF-8 sequence equals a
    // space. Cells of 0x00 and 0xFF have visible glyphs and are kept.
    return text.erase(text.find_last_not_of(' ') + 1);
}

// The first entry wins if an attribute is listed twice.
char Legend::letter(std::uint8_t attr) const {
    for (const auto& [value, ch] : letters)
        if (value == attr) return ch;
    return unknown;
}

// The default legend reads ".=0x07 R=0x70 B=0x0F 0=0x00 ?=other".
std::string Legend::describe() const {
    std::string out;
    for (const auto& [value, ch] : letters) out += std::string(1, ch) + "=" + hex(value) + " ";
    return out + unknown + "=other";
}

const Legend& default_legend() {
    static const Legend legend{{{0x07, '.'}, {0x70, 'R'}, {0x0F, 'B'}, {0x00, '0'}}};
    return legend;
}

std::string attr_row(const Screen& screen, int row, int left, int right, const Legend& legend) {
    std::string out;
    for (int c = left; c <= right; ++c) out += legend.letter(screen.attr(row, c));
    return out;
}

testing::AssertionResult shows(const Screen& screen, int top, int left,
                               const std::vector<std::string>& text,
                               const std::vector<std::string>& attrs, const Legend& legend) {
    // The text sets the rectangle when there is one, otherwise the attribute picture does. With
    // both empty no row is compared.
    const std::vector<std::string>& shape = text.empty() ? attrs : text;
    const int width = width_of(shape);
    const int rows = static_cast<int>(shape.size());
    std::ostringstream problems;
    // Checked before any cell is read: the loop below runs over the rows of shape and indexes both
    // pictures with the same i, so a shorter attrs would be read past its end.
    if (ragged(text, problems) || ragged(attrs, problems) ||
        (!text.empty() && !attrs.empty() && attrs.size() != text.size()))
        return testing::AssertionFailure() << "malformed picture\n" << problems.str();
    if (!on_page(top, left, rows, width))
        return testing::AssertionFailure() << "picture leaves the screen";

    Comparison chars{"text", top, left};
    Comparison colours{"attr", top, left};
    for (int i = 0; i < rows; ++i) {
        // text_row and attr_row take an inclusive right column: left 10 and width 5 end at 14.
        const int right = left + width - 1;
        if (!text.empty()) chars.row(i, text[i], text_row(screen, top + i, left, right));
        if (!attrs.empty())
            colours.row(i, attrs[i], attr_row(screen, top + i, left, right, legend));
    }
    if (chars.same && colours.same) return testing::AssertionSuccess();

    auto failure = testing::AssertionFailure();
    failure << "screen rows " << top << "-" << top + rows - 1 << ", columns " << left << "-"
            << left + width - 1 << " differ\n"
            << chars.report.str() << colours.report.str();
    // The legend helps only with attribute differences, so a mismatch in text alone leaves it out.
    if (!colours.same) {
        failure << "  legend: " << legend.describe() << "\n";
        std::string others = unknown_attrs(screen, top, left, rows, width, legend);
        if (!others.empty())
            failure << "  attributes shown as '" << legend.unknown << "': " << others << "\n";
    }
    return failure;
}

testing::AssertionResult shows_attrs(const Screen& screen, int top, int left,
                                     const std::vector<std::string>& attrs, const Legend& legend) {
    // The empty text makes attrs set the rectangle.
    return shows(screen, top, left, {}, attrs, legend);
}

testing::AssertionResult rows_are(const Screen& screen, int first,
                                  const std::vector<std::string>& rows) {
    const int count = static_cast<int>(rows.size());
    if (first < 0 || first + count > Screen::rows)
        return testing::AssertionFailure()
               << "rows " << first << "-" << first + count - 1 << " leave the screen";
    Comparison chars{"text", first, 0};
    // Expected rows are code page bytes ('█' is "\xDB"), turned into glyphs on both sides so that
    // the report is readable. The screen's side has its trailing blanks cut and the expected side
    // does not, so an expected row that ends in a blank cannot match.
    for (int i = 0; i < count; ++i)
        chars.row(i, glyphs_of(rows[i]), glyphs_of(screen.row_bytes(first + i)));
    if (chars.same) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "screen rows " << first << "-" << first + count - 1 << " differ\n"
           << chars.report.str();
}

testing::AssertionResult same(const Screen& a, const Screen& b, const char* a_name,
                              const char* b_name) {
    // Equality takes in the cursor, so two screens with the same cells can still fail; the cursor
    // line below is then what tells them apart.
    if (a == b) return testing::AssertionSuccess();
    // One legend made from both screens, so a letter means the same attribute in either row.
    const Legend legend = legend_for(a, b);
    Comparison chars{"text", 0, 0, a_name, b_name};
    Comparison colours{"attr", 0, 0, a_name, b_name};
    for (int r = 0; r < Screen::rows; ++r) {
        const int right = Screen::cols - 1;
        chars.row(r, text_row(a, r, 0, right), text_row(b, r, 0, right));
        colours.row(r, attr_row(a, r, 0, right, legend), attr_row(b, r, 0, right, legend));
    }
    auto failure = testing::AssertionFailure();
    failure << "the " << a_name << " and " << b_name << " screens differ\n"
            << a_name << " screen:\n";
    // The first screen is printed whole, as context for the differing rows that follow.
    for (int r = 0; r < Screen::rows; ++r) failure << "  |" << trimmed_row(a, r) << "\n";
    failure << chars.report.str() << colours.report.str();
    if (!colours.same) failure << "  legend: " << legend.describe() << "\n";
    if (a.cursor_row != b.cursor_row || a.cursor_col != b.cursor_col)
        failure << "  cursor: " << a_name << " at " << cursor_of(a) << ", " << b_name << " at "
                << cursor_of(b) << "\n";
    return failure;
}

std::string text_row(int row, int left, int right) {
    // Each of these overloads takes a new snapshot, so two calls in a row may see different
    // screens if the program draws in between.
    return text_row(Screen::of_virtual_pc(), row, left, right);
}

std::string trimmed_row(int row) {
    return trimmed_row(Screen::of_virtual_pc(), row);
}

std::string attr_row(int row, int left, int right, const Legend& legend) {
    return attr_row(Screen::of_virtual_pc(), row, left, right, legend);
}

testing::AssertionResult shows(int top, int left, const std::vector<std::string>& text,
                               const std::vector<std::string>& attrs, const Legend& legend) {
    // A single snapshot serves the whole check, so text and attributes come from the same state of
    // the screen.
    return shows(Screen::of_virtual_pc(), top, left, text, attrs, legend);
}

testing::AssertionResult shows_attrs(int top, int left, const std::vector<std::string>& attrs,
                                     const Legend& legend) {
    return shows(Screen::of_virtual_pc(), top, left, {}, attrs, legend);
}

} // namespace picture
