#include "support/picture.h"

#include "host/machine/vpc.h"

#include <array>
#include <cstdio>
#include <sstream>

namespace picture {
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

// Where two pictures of the same rectangle differ, row by row, with a caret
// under the first cell that differs.
struct Comparison {
    const char* what;
    int top, left, width;
    std::ostringstream report;
    bool same = true;

    void row(int index, const std::string& expected, const std::string& actual) {
        if (expected == actual) return;
        same = false;
        auto e = code_points(expected);
        auto a = code_points(actual);
        std::size_t first = 0;
        while (first < e.size() && first < a.size() && e[first] == a[first]) ++first;
        report << "  " << what << " row " << top + index << ", first difference at column "
               << left + static_cast<int>(first) << "\n"
               << "    expected |" << expected << "|\n"
               << "    actual   |" << actual << "|\n"
               << "              " << std::string(first, ' ') << "^\n";
    }
};

int width_of(const std::vector<std::string>& lines) {
    return lines.empty() ? 0 : static_cast<int>(code_points(lines[0]).size());
}

// Every line of a picture must be as wide as the first, or the test itself is
// wrong.
bool ragged(const std::vector<std::string>& lines, std::ostringstream& report) {
    int width = width_of(lines);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (static_cast<int>(code_points(lines[i]).size()) != width) {
            report << "  expected picture line " << i << " is not " << width << " cells wide\n";
            return true;
        }
    return false;
}

std::string unknown_attrs(int top, int left, int rows, int width, const Legend& legend) {
    std::string list;
    bool seen[256] = {};
    for (int r = top; r < top + rows; ++r)
        for (int c = left; c < left + width; ++c) {
            std::uint8_t a = host::cell_attr(r, c);
            if (legend.letter(a) != legend.unknown || seen[a]) continue;
            seen[a] = true;
            list += (list.empty() ? "" : " ") + hex(a);
        }
    return list;
}

bool on_page(int top, int left, int rows, int width) {
    return top >= 0 && left >= 0 && top + rows <= host::screen_rows &&
           left + width <= host::screen_cols;
}

} // namespace

std::string glyph(std::uint8_t byte) {
    return glyphs()[byte];
}

std::string text_row(int row, int left, int right) {
    std::string out;
    for (int c = left; c <= right; ++c) out += glyph(host::cell_char(row, c));
    return out;
}

std::string trimmed_row(int row) {
    std::string text = text_row(row, 0, 79);
    return text.erase(text.find_last_not_of(' ') + 1);
}

char Legend::letter(std::uint8_t attr) const {
    for (const auto& [value, ch] : letters)
        if (value == attr) return ch;
    return unknown;
}

std::string Legend::describe() const {
    std::string out;
    for (const auto& [value, ch] : letters) out += std::string(1, ch) + "=" + hex(value) + " ";
    return out + unknown + "=other";
}

const Legend& default_legend() {
    static const Legend legend{{{0x07, '.'}, {0x70, 'R'}, {0x0F, 'B'}, {0x00, '0'}}};
    return legend;
}

std::string attr_row(int row, int left, int right, const Legend& legend) {
    std::string out;
    for (int c = left; c <= right; ++c) out += legend.letter(host::cell_attr(row, c));
    return out;
}

testing::AssertionResult shows(int top, int left, const std::vector<std::string>& text,
                               const std::vector<std::string>& attrs, const Legend& legend) {
    const std::vector<std::string>& shape = text.empty() ? attrs : text;
    const int width = width_of(shape);
    const int rows = static_cast<int>(shape.size());
    std::ostringstream problems;
    if (ragged(text, problems) || ragged(attrs, problems) ||
        (!text.empty() && !attrs.empty() && attrs.size() != text.size()))
        return testing::AssertionFailure() << "malformed picture\n" << problems.str();
    if (!on_page(top, left, rows, width))
        return testing::AssertionFailure() << "picture leaves the screen";

    Comparison chars{"text", top, left, width, {}};
    Comparison colours{"attr", top, left, width, {}};
    for (int i = 0; i < rows; ++i) {
        if (!text.empty()) chars.row(i, text[i], text_row(top + i, left, left + width - 1));
        if (!attrs.empty())
            colours.row(i, attrs[i], attr_row(top + i, left, left + width - 1, legend));
    }
    if (chars.same && colours.same) return testing::AssertionSuccess();

    auto failure = testing::AssertionFailure();
    failure << "screen rows " << top << "-" << top + rows - 1 << ", columns " << left << "-"
            << left + width - 1 << " differ\n"
            << chars.report.str() << colours.report.str();
    if (!colours.same) {
        failure << "  legend: " << legend.describe() << "\n";
        std::string others = unknown_attrs(top, left, rows, width, legend);
        if (!others.empty())
            failure << "  attributes shown as '" << legend.unknown << "': " << others << "\n";
    }
    return failure;
}

testing::AssertionResult shows_attrs(int top, int left, const std::vector<std::string>& attrs,
                                     const Legend& legend) {
    return shows(top, left, {}, attrs, legend);
}

} // namespace picture
