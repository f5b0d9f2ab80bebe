#include "support/hostile.h"

#include "support/expected_text.h"

namespace testing_support {

FencedInstallation::FencedInstallation() {
    tree.file("outside/KAVORN.EXE");
    tree.file("outside/DRVL300.KVL");
    tree.file("outside/DRVL300U.UPK");
    tree.recording_install_program("outside/BRASKO.EXE");
}

testing::AssertionResult frame_intact(const Outcome& o) {
    if (o.dump.size() != 4002) return testing::AssertionFailure() << "no screen dump; " << o.err;
    const auto cell = [&](int r, int c) { return o.dump[(r * 80 + c) * 2]; };
    if (cell(0, 0) != 0xDA || cell(0, 79) != 0xBF || cell(2, 0) != 0xC0 || cell(2, 79) != 0xD9 ||
        cell(1, 0) != 0xB3 || cell(1, 79) != 0xB3)
        return testing::AssertionFailure() << "the title window's frame is broken";
    if (o.row(1).substr(20, 40) != "KAVORN Print Driver Update Utility v1.05")
        return testing::AssertionFailure() << "row 1 is \"" << o.row(1) << "\"";
    for (int r : {3, 23, 24})
        for (int c = 0; c < 80; ++c)
            if (cell(r, c) != ' ' || o.attr(r, c) != 7)
                return testing::AssertionFailure() << "row " << r << " column " << c << " changed";
    if (o.cursor_row() < 4 || o.cursor_row() > 23 || o.cursor_col() < 0 || o.cursor_col() > 79)
        return testing::AssertionFailure()
               << "cursor at " << o.cursor_row() << ", " << o.cursor_col();
    return testing::AssertionSuccess();
}

testing::AssertionResult guidance_ends_at_cursor(const Outcome& o) {
    std::vector<std::string> all = expected::guidance_rows("", "");
    std::vector<std::string> tail(all.end() - 4, all.end());
    if (o.cursor_col() != 0)
        return testing::AssertionFailure() << "cursor at column " << o.cursor_col();
    return rows_are(o, o.cursor_row() - 4, tail);
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace testing_support
