// An environment no one means to set: drive tables broken every way, PATH
// empty, unset, full of holes or very long, an environment over 8 KiB, a
// current directory DOS cannot name.
#include <gtest/gtest.h>

#include "support/expected_text.h"
#include "support/hostile.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace testing_support;
using expected::program_missing;

namespace {

// A message on standard error in place of the screen: one line, no byte that
// a terminal would act on, exit status 1.
testing::AssertionResult refused_before_the_screen(const Outcome& o, const std::string& about) {
    if (o.status != 1) return testing::AssertionFailure() << "status " << o.status;
    // The screen can leave by two ways, standard output and the dump file, so both must be
    // untouched for the refusal to count as coming before any drawing.
    if (!o.out.empty() || o.dump_written)
        return testing::AssertionFailure() << "the screen was drawn: " << o.out;
    // The first newline must also be the last byte, which allows exactly one line. An empty
    // message fails the prefix test first, so size() - 1 is not reached with a size of 0, where it
    // would wrap round.
    if (o.err.rfind("loftex: ", 0) != 0 || o.err.find('\n') != o.err.size() - 1)
        return testing::AssertionFailure()
               << "not one message line: " << testing::PrintToString(o.err);
    // The closing newline is left out of the scan, as it is itself below 0x20. The cast matters
    // where char is signed: there a UTF-8 byte such as 0xC3 would be negative and be taken for a
    // control. Bytes from 0x80 up pass here, so a test that cares about them has to look for them
    // itself.
    for (std::size_t i = 0; i + 1 < o.err.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(o.err[i]);
        if (c < 0x20 || c == 0x7F)
            return testing::AssertionFailure()
                   << "control byte in " << testing::PrintToString(o.err);
    }
    if (o.err.find(about) == std::string::npos)
        return testing::AssertionFailure() << "\"" << about << "\" not in " << o.err;
    return testing::AssertionSuccess();
}

} // namespace

TEST(HostileEnvironment, MalformedDriveTables) {
    FencedInstallation inst;
    const std::string c = inst.tree.path("C");
    inst.tree.file("plain-file");
    // A link that names itself can't be resolved, however often it is followed. It exists as an
    // entry but leads to no folder, so its case asks only for the start of the message.
    inst.tree.link("loop", "loop");
    std::string repeated;
    // The second entry already repeats C:, so the answer expected is the same as for two entries;
    // the length must not change it.
    for (int i = 0; i < 3000; ++i) repeated += "C=" + c + ";"; // about 100 KB
    struct Case {
        std::string drives;
        const char* about;
    };
    // Most of these strings break the table itself. The last is a sound table, refused because it
    // leaves out the drive that holds the current directory. The lower-case c= case shows that
    // letters are compared without regard to case and reported as capitals.
    const Case cases[] = {
        {.drives = "", .about = "no drive is given"},
        {.drives = ";", .about = "no drive is given"},
        {.drives = ";;;", .about = "no drive is given"},
        {.drives = "C", .about = "is not LETTER=FOLDER"},
        {.drives = "C=", .about = "is not LETTER=FOLDER"},
        {.drives = "=", .about = "is not LETTER=FOLDER"},
        {.drives = "=/tmp", .about = "is not LETTER=FOLDER"},
        {.drives = "CC=" + c, .about = "is not LETTER=FOLDER"},
        {.drives = "1=" + c, .about = "is not LETTER=FOLDER"},
        {.drives = "\xC3\x89=" + c, .about = "is not LETTER=FOLDER"},
        {.drives = " C=" + c, .about = "is not LETTER=FOLDER"},
        {.drives = "C =" + c, .about = "is not LETTER=FOLDER"},
        {.drives = "C:" + c, .about = "is not LETTER=FOLDER"},
        {.drives = "C=" + c + ";C=" + c, .about = "drive C: is given twice"},
        {.drives = "c=" + c + ";C=" + c, .about = "drive C: is given twice"},
        {.drives = "C=" + inst.tree.path("missing"), .about = "not found"},
        {.drives = "C=" + inst.tree.path("plain-file"), .about = "not a folder"},
        {.drives = "C=" + inst.tree.path("plain-file") + "/below",
         .about = "LOFTEX_DRIVES: folder of C:"},
        {.drives = "C=relative/missing", .about = "not found"},
        {.drives = "C=" + c + "/" + std::string(5000, 'x'), .about = "too long"},
        {.drives = "C=" + c + "\x1b[2J\x07", .about = "not found"},
        {.drives = "C=" + inst.tree.path("loop"), .about = "LOFTEX_DRIVES: folder of C:"},
        {.drives = repeated, .about = "drive C: is given twice"},
        {.drives = "B=" + inst.tree.path("B"), .about = "is on no drive"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::PrintToString(k.drives));
        Invocation run = inst.typical();
        // The list is emptied so that the table under test is the raw string set below, including
        // forms that are not pairs of a letter and a folder.
        run.drives.clear();
        run.env["LOFTEX_DRIVES"] = k.drives;
        EXPECT_TRUE(refused_before_the_screen(run_loftex(inst.tree, run), k.about));
    }
}

// Raw C1 bytes, which a terminal reading eight-bit controls obeys (0x9B
// starts a control sequence there, 0x85 is a line break), are shown as
// \xNN like the C0 controls; a UTF-8 letter whose second byte lies in the
// same range stays a letter.
TEST(HostileEnvironment, EightBitControlsInTheDriveTableAreShownNotSent) {
    FencedInstallation inst;
    const std::string c = inst.tree.path("C");
    struct Case {
        std::string drives;
        std::string shown; // in the message
        std::string raw;   // not in it
    };
    // Kept apart from the text that follows it, because a hex escape takes in every hex digit
    // after it: "\x9B2J" would be read as \x9B2, and "\x9BC=" as \x9BC.
    const std::string csi = "\x9B";
    // In the last case raw is the escaped text, not a byte: it checks that the second byte of the
    // letter was not turned into \x89. In the case before it, 0xE2 announces a three-byte sequence
    // that never comes, so the 0x9B after it counts as a control of its own.
    const Case cases[] = {
        {.drives = "C=" + c + "/" + csi + "2J", .shown = "/\\x9B2J: not found", .raw = csi},
        {.drives = "C=" + c + "/\x85x\x9F", .shown = "/\\x85x\\x9F: not found", .raw = "\x85"},
        {.drives = csi + "C=" + c, .shown = "\\x9BC=", .raw = csi},
        // a UTF-8 sequence cut short
        {.drives = "C=" + c + "/\xE2" + csi, .shown = "/\xE2\\x9B: not found", .raw = csi},
        // a letter whose second byte lies in the C1 range
        {.drives = "C=" + c + "/caf\xC3\x89", .shown = "/caf\xC3\x89: not found", .raw = "\\x89"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::PrintToString(k.drives));
        Invocation run = inst.typical();
        run.drives.clear();
        run.env["LOFTEX_DRIVES"] = k.drives;
        Outcome o = run_loftex(inst.tree, run);
        EXPECT_TRUE(refused_before_the_screen(o, k.shown));
        // The helper above lets bytes from 0x80 up through, so this search is what catches a
        // control sent raw.
        EXPECT_EQ(o.err.find(k.raw), std::string::npos) << testing::PrintToString(o.err);
    }
}

TEST(HostileEnvironment, CurrentDirectoriesDosCannotName) {
    FencedInstallation inst;
    // A directory string of 67 characters, the longest there is: C:\ and
    // 63 characters below the root, and one character more.
    std::string longest = "C/KAVORN";
    while (longest.size() - 2 + 9 <= 63) longest += "/DIRECTRY";
    // Less the "C/", the string starts at 6 characters and grows by 9 a turn to 60, where another
    // turn would give 69. A slash and 63 - 60 - 1 = 2 letters fill it to 63. A starting name that
    // let the loop end on 63 itself would make this unsigned count wrap, so check the sum when
    // changing either name.
    longest += "/" + std::string(63 - (longest.size() - 2) - 1, 'L');
    ASSERT_EQ(longest.size() - 2, 63u);
    inst.tree.folder(longest);
    inst.tree.folder(longest + "X");
    inst.tree.folder("C/MY DIR");
    // Two folders that differ only by case need a host file system that tells case apart; DOS
    // would see one name for both.
    inst.tree.folder("C/Twin");
    inst.tree.folder("C/TWIN");
    inst.tree.folder("C/ESC\x1b[2J");

    struct Case {
        std::string cwd; // below the tree
        const char* about;
    };
    const Case cases[] = {
        {.cwd = longest + "X", .about = "is too long for DOS"},
        {.cwd = "C/MY DIR", .about = "has no DOS form"},
        {.cwd = "C/Twin", .about = "cannot tell from another's by case"},
        {.cwd = "outside", .about = "is on no drive"},
        {.cwd = "C/ESC\x1b[2J", .about = "has no DOS form"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.cwd));
        Invocation run = inst.typical();
        run.cwd = inst.tree.path(c.cwd);
        EXPECT_TRUE(refused_before_the_screen(run_loftex(inst.tree, run), c.about));
    }

    // The longest that DOS can name still works.
    inst.tree.file(longest + "/KAVORN.EXE");
    // The current directory now holds these two files but no install program, so PATH has to lead
    // to the one in C/KAVORN.
    inst.tree.file(longest + "/DRVL300.KVL");
    Invocation run = inst.typical();
    run.cwd = inst.tree.path(longest);
    run.path = inst.tree.path("C/KAVORN") + ":/usr/bin:/bin";
    Outcome o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 0) << o.err;
    ASSERT_EQ(o.received.size(), 8u);
    EXPECT_EQ(o.received[4].size(), 67u);
}

TEST(HostileEnvironment, PathEmptyUnsetHoledOrLong) {
    FencedInstallation inst;
    // The current directory is C/KAVORN, and a copy left there would be found whatever PATH says,
    // so the cases that expect no program would fail.
    std::remove(inst.tree.path("C/KAVORN/BRASKO.EXE").c_str());
    inst.tree.recording_install_program("C/BIN/BRASKO.EXE");
    inst.tree.recording_install_program("C/KAVORN/BIN/BRASKO.EXE");
    // A program really stands in this folder, so the case that names it fails to find one because
    // of the blank in the folder's name, not because the folder is empty.
    inst.tree.recording_install_program("C/MY BIN/BRASKO.EXE");
    inst.tree.link("C/OUTLINK", "../outside");
    const std::string bin = inst.tree.path("C/BIN");

    struct Case {
        const char* name;
        std::string path{};
        bool unset = false;
        const char* place = nullptr; // where the install program is run from; nullptr: not found
    };
    std::string many;
    // Each element takes 17 to 20 bytes with its colon, about 39 KB in all, before the one folder
    // that counts.
    for (int i = 0; i < 2000; ++i) many += "/no/such/folder" + std::to_string(i) + ":";
    const Case cases[] = {
        {.name = "unset", .unset = true},
        {.name = "empty"},
        {.name = "only separators", .path = ":::"},
        {.name = "empty elements around", .path = "::" + bin + "::", .place = "C:\\BIN\\"},
        {.name = "relative to the current directory", .path = "BIN", .place = "C:\\KAVORN\\BIN\\"},
        {.name = "outside every drive", .path = inst.tree.path("outside")},
        {.name = "linked out of every drive", .path = inst.tree.path("C/OUTLINK")},
        {.name = "a file", .path = inst.tree.path("C/KAVORN/KAVORN.EXE")},
        {.name = "a folder without a DOS name", .path = inst.tree.path("C/MY BIN")},
        {.name = "an element longer than any folder",
         .path = "/" + std::string(5000, 'p') + ":" + bin,
         .place = "C:\\BIN\\"},
        {.name = "two thousand elements first", .path = many + bin, .place = "C:\\BIN\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Invocation run = inst.typical();
        // Unset and empty are different states: the first leaves no PATH in the environment, the
        // second leaves one with no text.
        if (c.unset)
            run.unset_path = true;
        else if (c.path.empty())
            run.env["PATH"] = "";
        else
            run.path = c.path;
        Outcome o = run_loftex(inst.tree, run);
        // Unlike a broken drive table, a missing install program is reported on the drawn screen,
        // so the frame must stand in both outcomes.
        EXPECT_TRUE(frame_intact(o));
        if (c.place) {
            EXPECT_EQ(o.status, 0) << o.err;
            ASSERT_TRUE(o.install_program_ran);
        } else {
            EXPECT_EQ(o.status, 1) << o.err;
            EXPECT_EQ(o.row(4), program_missing);
            EXPECT_FALSE(o.install_program_ran);
        }
    }
}

TEST(HostileEnvironment, AnEnvironmentOverEightKilobytes) {
    FencedInstallation inst;
    Invocation run = inst.typical();
    // Each variable takes about 110 bytes with its name, so these alone come to some 11 KB; the
    // single 64 KiB value below then tests one long string rather than many short ones. It stays
    // under the 128 KiB that Linux allows for one string.
    for (int i = 0; i < 100; ++i) run.env["FILLER" + std::to_string(i)] = std::string(100, 'f');
    run.env["HUGE"] = std::string(64 * 1024, 'h');
    Outcome o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(frame_intact(o));
    EXPECT_TRUE(o.install_program_ran);

    // A value that long in DEBUG still only turns debug mode on.
    run.env["DEBUG"] = std::string(16 * 1024, 'd');
    // Debug mode waits for a key before the launch, and a small g has to do as well as the capital
    // in the prompt. The fillers are still set, as the same run is used again.
    run.input = "g";
    o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.row(10), "Press \"G\" to GO, any other key to exit.");
    EXPECT_TRUE(o.install_program_ran);
}
