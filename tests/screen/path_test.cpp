// Tests of splitting a DOS path into drive, directory, name and extension.
#include <gtest/gtest.h>

#include "screen/path.h"
#include "support/directories.h"

#include <cstring>
#include <string>

using testing_support::directory_of;

namespace {

// An output field with guard bytes on both sides, so that a write past
// either end shows. The field starts full of 'J' so that emptying shows too.
template <int Size> struct Guarded {
    // Sixteen bytes on each side are watched, so an overrun of up to that many bytes lands in
    // memory this object owns and can be checked afterwards.
    static constexpr int guard = 16;
    static constexpr unsigned char guard_byte = 0xA5;
    // Laid out as front guard, field, back guard. The element type is unsigned so that a stored
    // 0xA5 compares equal to guard_byte; a signed char would read back as a negative number and
    // every check would fail.
    unsigned char raw[guard + Size + guard];

    Guarded() {
        // This fills the field as well as the guards, so it has to come before the 'J' fill, which
        // it would otherwise wipe out.
        std::memset(raw, guard_byte, sizeof raw);
        std::memset(field(), 'J', Size - 1);
        // The terminator makes text() valid even before anything has been stored: an untouched
        // field reads as Size - 1 letters 'J', which no row expects.
        field()[Size - 1] = '\0';
    }
    char* field() { return reinterpret_cast<char*>(raw + guard); }
    // The text and its terminator must fit in Size bytes, since strcpy would otherwise run into
    // the back guard and intact() would blame the code under test.
    void set(const char* text) { std::strcpy(field(), text); }
    std::string text() { return field(); }
    // Checks both guards in one pass: index i walks the front one, guard + Size + i the back one.
    bool intact() const {
        for (int i = 0; i < guard; ++i)
            if (raw[i] != guard_byte || raw[guard + Size + i] != guard_byte) return false;
        return true;
    }
};

// One complete set of output fields for path_split. Each has its own guards, so a field that
// overflows is caught before it can pass for a neighbour's text.
struct Outputs {
    Guarded<path_drive_size> drive;
    Guarded<path_dir_size> directory;
    Guarded<path_name_size> name;
    Guarded<path_ext_size> extension;

    std::uint16_t split(const std::string& path, std::int16_t keep_defaults = 0) {
        return path_split(path.c_str(), drive.field(), directory.field(), name.field(),
                          extension.field(), keep_defaults);
    }
    bool intact() const {
        return drive.intact() && directory.intact() && name.intact() && extension.intact();
    }
};

struct SplitCase {
    std::string path, drive, directory, name, extension;
    // The expected value is a sum of bits: 0x10 for a drive, 0x08 a directory, 0x04 a name, 0x02
    // an extension, 0x01 a wildcard in the last component and 0x80 for something invalid or too
    // long. C:\KAVORN\QMD*.KVL has the first five, giving 0x1F; A:B+Z.X gives 0x10 + 0x04 + 0x02 +
    // 0x80 = 0x96.
    std::uint16_t result;
};

std::string describe(const SplitCase& c) {
    // The longest 16-bit result, "0xFFFF", takes six characters and a terminator, so eight bytes
    // are enough.
    char bits[8];
    std::snprintf(bits, sizeof bits, "0x%02X", c.result);
    return "path \"" + c.path + "\" expected [" + c.drive + "][" + c.directory + "][" + c.name +
           "][" + c.extension + "] " + bits;
}

void check_rows(const SplitCase* rows, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const SplitCase& c = rows[i];
        // Fresh fields for each row, full of 'J' again, so an expected empty string passes only if
        // path_split really emptied the field.
        Outputs out;
        std::uint16_t result = out.split(c.path);
        EXPECT_EQ(result, c.result) << describe(c);
        EXPECT_EQ(out.drive.text(), c.drive) << describe(c);
        EXPECT_EQ(out.directory.text(), c.directory) << describe(c);
        EXPECT_EQ(out.name.text(), c.name) << describe(c);
        EXPECT_EQ(out.extension.text(), c.extension) << describe(c);
        EXPECT_TRUE(out.intact()) << "wrote past a field: " << describe(c);
    }
}

// The last component decides the split. After a leading backslash, one without a dot or wildcard
// joins the directory and gains a closing backslash, as in C:\KAVORN. In a relative path it stays
// a name, backslash included, as in SUB\DIR. A dot makes it a file: SUB\FILE.TXT does get a
// directory.
TEST(PathSplit, TellingInputs) {
    const SplitCase rows[] = {
        {"B:", "B:", "", "", "", 0x10},
        {"C:\\KAVORN", "C:", "\\KAVORN\\", "", "", 0x18},
        {"C:\\KAVORN\\", "C:", "\\KAVORN\\", "", "", 0x18},
        {"C:\\", "C:", "\\", "", "", 0x18},
        {"\\", "", "\\", "", "", 0x08},
        {"", "", "", "", "", 0x00},
        {"KAVORN", "", "", "KAVORN", "", 0x04},
        {"SUB\\DIR", "", "", "SUB\\DIR", "", 0x04},
        {"B:SUB", "B:", "", "SUB", "", 0x14},
        {"SUB\\FILE.TXT", "", "SUB\\", "FILE", ".TXT", 0x0E},
        {"C:\\KAVORN\\KAVORN.EXE", "C:", "\\KAVORN\\", "KAVORN", ".EXE", 0x1E},
        {"B:BRASKO.EXE", "B:", "", "BRASKO", ".EXE", 0x16},
        {"C:\\KAVORN\\QMD*.KVL", "C:", "\\KAVORN\\", "QMD*", ".KVL", 0x1F},
        {"C:\\KAVORN.300", "C:", "\\", "KAVORN", ".300", 0x1E},
        {"C:\\KAVORN.300\\", "C:", "\\KAVORN.300\\", "", "", 0x98},
        {"C:\\A.B\\Z", "C:", "\\A.B\\Z\\", "", "", 0x18},
        {"A.B.Z", "", "", "A", ".Z", 0x06},
        {"..", "", "", "", ".", 0x02},
        {"A:B+Z.X", "A:", "", "B+Z", ".X", 0x96},
        {"C:\\MY DIR\\", "C:", "\\MY DIR\\", "", "", 0x98},
        {"C:\\*\\X", "C:", "\\*\\X\\", "", "", 0x98},
        {"C:\\ABCDEFGHI\\", "C:", "\\ABCDEFGHI\\", "", "", 0x98},
        {"ABCDEFGH.TXTX", "", "", "ABCDEFGH", ".TXT", 0x06},
    };
    check_rows(rows, std::size(rows));
}

TEST(PathSplit, NamingRules) {
    const SplitCase rows[] = {
        // eight characters are a valid directory component, nine are not
        {"C:\\ABCDEFGH\\", "C:", "\\ABCDEFGH\\", "", "", 0x18},
        {"\\A\\ABCDEFGHI\\B\\", "", "\\A\\ABCDEFGHI\\B\\", "", "", 0x88},
        // wildcards: fine in the last component, invalid before it
        {"C:\\DIR\\FILE?.*", "C:", "\\DIR\\", "FILE?", ".*", 0x1F},
        {"C:\\D*R\\FILE.TXT", "C:", "\\D*R\\", "FILE", ".TXT", 0x9E},
        {"C:\\D?R\\", "C:", "\\D?R\\", "", "", 0x98},
        {"*", "", "", "*", "", 0x05},
        {"C:\\DIR\\A=B", "C:", "\\DIR\\A=B\\", "", "", 0x98},
        {"A|B", "", "", "A|B", "", 0x84},
        // a name or extension too long for its field keeps what fits
        {"ABCDEFGHI.TXT", "", "", "ABCDEFGH", ".TX", 0x86},
        {"ABCDEFGHIJKLMNOP", "", "", "ABCDEFGH", "", 0x84},
        {"A.TXTX", "", "", "A", ".TXT", 0x86},
        {".ABCDEFGHIJK", "", "", "", ".ABC", 0x82},
        {"SUB\\DIRECTORY", "", "", "SUB\\DIRE", "", 0x84},
        {"C:\\DIR\\LONGFILENAME.TXT", "C:", "\\DIR\\", "LONGFILE", "", 0x9C},
    };
    check_rows(rows, std::size(rows));
}

TEST(PathSplit, LengthLimits) {
    std::string dir65 = directory_of(65);
    std::string dir66 = directory_of(66);
    std::string dir70 = directory_of(70);
    // The rows below sit exactly on the limits, so the helper's lengths are confirmed first; a
    // wrong one would make the results meaningless.
    ASSERT_EQ(dir65.size(), 65u);
    ASSERT_EQ(dir66.size(), 66u);
    ASSERT_EQ(dir70.size(), 70u);
    // Two characters of drive, 65 of directory and 12 of file name make 79, the longest path
    // accepted; one more character gives 0x80.
    std::string longest = "C:" + dir65 + "ABCDEFGH.TXT";
    ASSERT_EQ(longest.size(), 79u);
    // Still 65 characters of directory, but without the closing backslash. Adding it would make
    // 66, one more than is accepted.
    std::string dir65_no_backslash = "C:" + dir65.substr(0, 64) + "E";

    const SplitCase rows[] = {
        {longest, "C:", dir65, "ABCDEFGH", ".TXT", 0x1E},
        {"C:" + dir65, "C:", dir65, "", "", 0x18},
        // too long for the work area: reported, nothing stored
        {longest + "X", "", "", "", "", 0x80},
        {"C:\\" + std::string(123, 'A'), "", "", "", "", 0x80},
        {std::string(126, 'N'), "", "", "", "", 0x80},
        {"C:\\KAVORN\\" + std::string(116, 'F') + ".EXE", "", "", "", "", 0x80},
        // a directory too long for its field: reported, nothing stored
        {"C:" + dir66, "", "", "", "", 0x80},
        {dir65_no_backslash, "", "", "", "", 0x80},
        {"C:" + dir70, "", "", "", "", 0x80},
        {"C:" + dir70 + "KAVORN.EXE", "", "", "", "", 0x80},
        {dir70 + "X.Y", "", "", "", "", 0x80},
        // a long relative name never becomes a directory
        {std::string(70, 'N'), "", "", "NNNNNNNN", "", 0x84},
    };
    check_rows(rows, std::size(rows));
}

// With keep_defaults set, parts missing from the path keep what the caller put in the fields. The
// exception is a drive given alone: A: empties the old directory, which belonged to C:, yet keeps
// the name and extension. A path that is too long changes nothing.
TEST(PathSplit, KeepDefaults) {
    struct Case {
        std::string path, drive, directory, name, extension;
        std::uint16_t result;
    } rows[] = {
        {"A:", "A:", "", "X", ".Y", 0x10},
        {"NEW.TXT", "C:", "\\OLD\\", "NEW", ".TXT", 0x06},
        {"", "C:", "\\OLD\\", "X", ".Y", 0x00},
        {"B:\\NEW\\", "B:", "\\NEW\\", "X", ".Y", 0x18},
        {"C:" + directory_of(70), "C:", "\\OLD\\", "X", ".Y", 0x80},
    };
    for (const Case& c : rows) {
        Outputs out;
        // The defaults must be in place before the split, since path_split reads no others.
        out.drive.set("C:");
        out.directory.set("\\OLD\\");
        out.name.set("X");
        out.extension.set(".Y");
        EXPECT_EQ(out.split(c.path, 1), c.result) << c.path;
        EXPECT_EQ(out.drive.text(), c.drive) << c.path;
        EXPECT_EQ(out.directory.text(), c.directory) << c.path;
        EXPECT_EQ(out.name.text(), c.name) << c.path;
        EXPECT_EQ(out.extension.text(), c.extension) << c.path;
        EXPECT_TRUE(out.intact()) << c.path;
    }
}

// The result describes the path and not what was stored, so it is the same whichever outputs are
// null, and each output can be left out on its own.
TEST(PathSplit, AbsentOutputsStillCount) {
    EXPECT_EQ(path_split("C:\\KAVORN\\QMD*.KVL", nullptr, nullptr, nullptr, nullptr, 0), 0x1F);
    EXPECT_EQ(path_split("B:SUB", nullptr, nullptr, nullptr, nullptr, 0), 0x14);
    EXPECT_EQ(path_split(std::string(126, 'A').c_str(), nullptr, nullptr, nullptr, nullptr, 0),
              0x80);

    Guarded<path_dir_size> directory;
    EXPECT_EQ(path_split("C:\\KAVORN\\KAVORN.EXE", nullptr, directory.field(), nullptr, nullptr, 0),
              0x1E);
    EXPECT_EQ(directory.text(), "\\KAVORN\\");
}

TEST(PathSplit, PathIsNotChanged) {
    char path[] = "C:\\KAVORN\\KAVORN.EXE";
    Outputs out;
    out.split(path);
    EXPECT_STREQ(path, "C:\\KAVORN\\KAVORN.EXE");
}

// The name ends at the first dot and the extension starts at the last, so A.B.Z loses its middle
// part.
TEST(PathSplitName, Components) {
    struct Case {
        const char* text;
        const char* name;
        const char* extension;
    } rows[] = {
        {"KAVORN.EXE", "KAVORN", ".EXE"},
        {"", "", ""},
        {"A.B.Z", "A", ".Z"},
        {"..", "", "."},
        {"NAME.", "NAME", "."},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGH", ""},
        {".ABCDEFGHIJK", "", ".ABC"},
        {"ABCDEFGHIJK.X", "ABCDEFGH", "."},    // the twelfth character is the dot
        {"ABCDEFGH.TXTX", "ABCDEFGH", ".TXT"}, // the thirteenth is ignored
    };
    for (const Case& c : rows) {
        Guarded<path_name_size> name;
        Guarded<path_ext_size> extension;
        path_split_name(name.field(), extension.field(), c.text);
        EXPECT_EQ(name.text(), c.name) << "text \"" << c.text << "\"";
        EXPECT_EQ(extension.text(), c.extension) << "text \"" << c.text << "\"";
        EXPECT_TRUE(name.intact() && extension.intact()) << "text \"" << c.text << "\"";
    }
}

} // namespace
