// Tests of the drive table of the drive view.
#include <gtest/gtest.h>

#include "host/driveview/drive_table.h"
#include "host/driveview/drive_view.h"
#include "os/os.h"
#include "support/drive_fixture.h"

#include <fcntl.h>
#include <string>

namespace {

using drive_test::configure;
using drive_test::Tree;

// The entries as "C=/ B=/x", or the message.
std::string parsed(const char* drives) {
    // One slot for each drive letter is enough, since a letter given a second time is refused.
    host::DriveEntry entries[host::dos_drive_count];
    int count = 0;
    std::string reason;
    if (!host::parse_drive_table(drives, entries, count, reason)) return reason;
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += ' ';
        // Drives are numbered from A: as 0, so 2 is written as 'C'.
        out += static_cast<char>('A' + entries[i].drive);
        out += '=';
        // Taken by length, not up to a terminator: in "C=/;B=/media/floppy" the first folder is
        // the single character "/", whatever follows it in memory.
        out.append(entries[i].folder, entries[i].folder_length);
    }
    return out;
}

TEST(DriveTable, ParsesTheConfiguration) {
    struct Case {
        const char* drives;
        const char* expected;
    };
    // Empty parts between semicolons are skipped, but a table with nothing else in it is refused.
    // Only the first '=' divides an entry, so "C=/a=b" names the folder "/a=b". Letters count
    // without case, which makes "C=/;c=/tmp" one drive given twice.
    const Case cases[] = {
        {"C=/;B=/media/floppy", "C=/ B=/media/floppy"},
        {"c=/x;b=rel/dir", "C=/x B=rel/dir"},
        {";;C=/;", "C=/"},
        {"C=/a=b", "C=/a=b"},
        {"C", "LOFTEX_DRIVES: entry \"C\" is not LETTER=FOLDER"},
        {"C=", "LOFTEX_DRIVES: entry \"C=\" is not LETTER=FOLDER"},
        {"C=/;CD=/x", "LOFTEX_DRIVES: entry \"CD=/x\" is not LETTER=FOLDER"},
        {"1=/", "LOFTEX_DRIVES: entry \"1=/\" is not LETTER=FOLDER"},
        {"=/", "LOFTEX_DRIVES: entry \"=/\" is not LETTER=FOLDER"},
        {"C /", "LOFTEX_DRIVES: entry \"C /\" is not LETTER=FOLDER"},
        {"C=/;c=/tmp", "LOFTEX_DRIVES: drive C: is given twice"},
        {"", "LOFTEX_DRIVES: no drive is given"},
        {";", "LOFTEX_DRIVES: no drive is given"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsed(c.drives), c.expected) << "drives \"" << c.drives << "\"";
}

TEST(DriveTable, DosFormOfHostFolders) {
    struct Case {
        const char* rest;
        const char* expected; // nullptr: no DOS form
        const char* bad;
    };
    // On failure the last column is where the first unusable name begins, and it runs on to the
    // end of the text: "home/my dir/x" gives "my dir/x", not just "my dir". Long names and names
    // with several dots or dashes are accepted, as the form is not held to 8.3.
    const Case cases[] = {
        {"", "", nullptr},
        {"kavorn/Sub", "KAVORN\\SUB", nullptr},
        {"a-very-long-folder-name/v1.2", "A-VERY-LONG-FOLDER-NAME\\V1.2", nullptr},
        {"home/my dir/x", nullptr, "my dir/x"},
        {"root/.cache", nullptr, ".cache"},
        {"caf\xc3\xa9", nullptr, "caf\xc3\xa9"},
        {"a+b", nullptr, "a+b"},
    };
    for (const Case& c : cases) {
        char out[host::dos_path_size];
        // Starts as null, so the check below also shows that a successful call names no bad part.
        const char* bad = nullptr;
        bool ok = host::dos_form_of(c.rest, out, sizeof out, &bad);
        std::string got = ok ? out : "(none)";
        EXPECT_EQ(got, c.expected ? c.expected : "(none)") << "rest \"" << c.rest << "\"";
        EXPECT_EQ(bad ? bad : "", std::string(c.bad ? c.bad : "")) << "rest \"" << c.rest << "\"";
    }
}

// Works on a view of its own with folders that need not exist: mapping here only stores the text,
// and the view the os calls use is not touched.
TEST(DriveTable, TheTableHoldsEachDrivesFolderAndDirectory) {
    host::DriveView view;
    host::drive_view_clear(view);
    ASSERT_TRUE(host::drive_view_map(view, 2, "/srv/c"));
    ASSERT_TRUE(host::drive_view_map(view, 3, "/srv/c"));
    ASSERT_TRUE(host::drive_view_map(view, 1, "/media/floppy"));
    ASSERT_TRUE(host::drive_view_set_directory(view, 2, "KAVORN\\SUB"));
    EXPECT_STREQ(view.folder(3), "/srv/c") << "two drives on one folder";
    EXPECT_STREQ(view.folder(1), "/media/floppy");
    EXPECT_STREQ(view.directory(2), "KAVORN\\SUB");
    EXPECT_STREQ(view.directory(3), "") << "each drive has its own directory";
    // One bit for each mapped drive, at the drive's number: B:, C: and D: give bits 1, 2 and 3,
    // which is 14.
    EXPECT_EQ(view.mapped, (1u << 1) | (1u << 2) | (1u << 3));
    EXPECT_STREQ(view.folder(0), "") << "an unmapped drive";

    // Refused calls must change nothing, which the check of drive 2 after them confirms. The
    // numbers tried lie just outside the range on both sides: dos_drive_count is one past the last
    // drive.
    EXPECT_FALSE(host::drive_view_map(view, 2, "/other")) << "a drive mapped twice";
    EXPECT_FALSE(host::drive_view_map(view, host::dos_drive_count, "/x"));
    EXPECT_FALSE(host::drive_view_map(view, -1, "/x"));
    EXPECT_FALSE(host::drive_view_set_directory(view, 0, "X")) << "a directory of no drive";
    EXPECT_STREQ(view.folder(2), "/srv/c");

    // Every drive holds a folder of the longest a real path may be, with a
    // current directory as long: the table has no limit of its own.
    host::drive_view_clear(view);
    // A slash and host_path_size - 2 letters make host_path_size - 1 characters, which leaves room
    // for the terminator in a buffer of host_path_size.
    std::string longest = "/" + std::string(host::host_path_size - 2, 'x');
    std::string directory(host::host_path_size - 1, 'D');
    for (int d = 0; d < host::dos_drive_count; ++d) {
        std::string folder = longest;
        // A letter of its own in each folder makes the paths differ, so a drive that answered with
        // another's folder would be noticed.
        folder[1] = static_cast<char>('a' + d);
        ASSERT_TRUE(host::drive_view_map(view, d, folder.c_str())) << d;
        ASSERT_TRUE(host::drive_view_set_directory(view, d, directory.c_str())) << d;
    }
    // A second loop, run once all drives are filled, so that a later mapping that spoiled an
    // earlier drive's text would show.
    for (int d = 0; d < host::dos_drive_count; ++d) {
        EXPECT_EQ(view.folder(d),
                  "/" + std::string(1, static_cast<char>('a' + d)) + longest.substr(2))
            << d;
        EXPECT_EQ(view.directory(d), directory) << d;
    }
    host::drive_view_clear(view);
    EXPECT_EQ(view.mapped, 0u);
    EXPECT_STREQ(view.directory(0), "");
}

// Asks through the os call, so it reads the table the last configure left. "(none)" stands for a
// failed call, which the tests take to mean that no drive is mapped.
std::string current_dir() {
    char buffer[host::dos_path_size];
    return os_current_dir(buffer, sizeof buffer) == 0 ? buffer : "(none)";
}

// SetUp only builds the tree. Each test configures its own table, since the table and the host's
// current directory are what these tests vary.
class DriveViewConfigure : public ::testing::Test {
  protected:
    void SetUp() override {
        tree.folder("c/Kavorn/Sub");
        tree.file("b/FILE.TXT");
        tree.file("c/plain.txt");
    }
    std::string drives(const char* text) { return drive_test::with_root(tree, text); }
    Tree tree;
};

TEST_F(DriveViewConfigure, WithoutConfigurationCIsTheHostRoot) {
    // A null table text stands for no configuration at all, which differs from an empty text: that
    // one is refused with "no drive is given".
    ASSERT_EQ(configure(nullptr, tree.at("c/Kavorn")), "");
    EXPECT_EQ(current_dir(), "C:\\" + drive_test::dos_form(tree.at("c/Kavorn")));
}

TEST_F(DriveViewConfigure, CurrentDriveIsTheClosestFolder) {
    struct Case {
        const char* drives;
        const char* cwd;
        const char* expected;
    };
    // With C: on {root} and D: on {root}/c, both hold c/Kavorn, and D: wins as the deeper folder
    // in whichever order they are listed. E: and F: on one folder are a tie, which goes to E:.
    const Case cases[] = {
        {"C={root}/c;B={root}/b", "c/Kavorn/Sub", "C:\\KAVORN\\SUB"},
        {"C={root}/c;B={root}/b", "c", "C:\\"},
        {"C={root};D={root}/c", "c/Kavorn", "D:\\KAVORN"},
        {"D={root}/c;C={root}", "c/Kavorn", "D:\\KAVORN"},
        {"c={root}/c/Kavorn/../Kavorn/", "c/Kavorn", "C:\\"},
        {"E={root}/c;F={root}/c", "c/Kavorn", "E:\\KAVORN"},
        // relative folders are taken from the host's current directory
        {"C=.;B=../b", "c", "C:\\"},
    };
    for (const Case& c : cases) {
        std::string text = drives(c.drives);
        ASSERT_EQ(configure(text.c_str(), tree.at(c.cwd)), "") << text;
        EXPECT_EQ(current_dir(), c.expected) << text << " in " << c.cwd;
    }
    // Relies on the last case above, whose table is still in force: "../b" taken from {root}/c
    // must have become {root}/b, where FILE.TXT lies. A case added after it would change what this
    // checks.
    FindRecord record;
    EXPECT_EQ(os_find_first("B:FILE.TXT", 0, &record), 0) << "B: relative to the host cwd";
}

// Each drive keeps its folder's real path, however the folder was written:
// names made plain where no link is on the way, the link's target where
// one is, and "..", as the kernel walks it, only past a folder that is
// there.
TEST_F(DriveViewConfigure, EachDriveKeepsItsFoldersRealPath) {
    // One link beside the drive's folder and one inside it that climbs back to the tree's root, so
    // that c/up/c leads to c again.
    tree.link("to_c", "c");
    tree.link("c/up", "..");
    struct Case {
        const char* drives;
        const char* folder; // of C:, or the message
    };
    // In the second row Sub/.. leads to Kavorn and the next ".." to c, with doubled slashes and
    // "." dropped. The last two rows show that ".." is not simply struck out as text: the name
    // before it must exist and be a folder.
    const Case cases[] = {
        {"C={root}/c", "{root}/c"},
        {"C={root}//c/./Kavorn/Sub/..//../", "{root}/c"},
        {"C={root}/c/Kavorn/.", "{root}/c/Kavorn"},
        {"C={root}/to_c", "{root}/c"},
        {"C={root}/to_c/Kavorn/..", "{root}/c"},
        {"C={root}/c/up/c", "{root}/c"},
        {"C={root}/c/none/..", "LOFTEX_DRIVES: folder of C: {root}/c/none/..: not found"},
        {"C={root}/c/plain.txt/..",
         "LOFTEX_DRIVES: folder of C: {root}/c/plain.txt/..: not a folder"},
    };
    for (const Case& c : cases) {
        std::string text = drives(c.drives);
        std::string said = configure(text.c_str(), tree.at("c/Kavorn"));
        // An empty message means success, and then the folder of C:, drive 2, is compared.
        // Otherwise the message itself is.
        EXPECT_EQ(said.empty() ? host::drive_view().folder(2) : said, drives(c.folder)) << text;
    }
}

TEST_F(DriveViewConfigure, ReportsWhatItCannotUse) {
    tree.folder("c/my dir");
    // Two folders that differ only by case, which needs a host file system that tells them apart.
    // Both would be KAV in DOS, and a lookup of KAV takes the exact name first, so C:\KAV could
    // not stand for c/kav.
    tree.folder("c/KAV");
    tree.folder("c/kav");
    struct Case {
        const char* drives;
        const char* cwd;
        const char* expected;
    };
    // A relative folder is reported in full: "missing" given in c is named as {root}/c/missing. A
    // name without a DOS form is quoted alone, here "my dir".
    const Case cases[] = {
        {"C={root}/c;B={root}/none", "c", "LOFTEX_DRIVES: folder of B: {root}/none: not found"},
        {"C={root}/c;B={root}/c/plain.txt", "c",
         "LOFTEX_DRIVES: folder of B: {root}/c/plain.txt: not a folder"},
        {"C={root}/c;D=missing", "c", "LOFTEX_DRIVES: folder of D: {root}/c/missing: not found"},
        {"C={root}/c", "b",
         "current directory {root}/b is on no drive; the drives mapped from LOFTEX_DRIVES: C: "
         "{root}/c"},
        {"C={root}/c", "c/my dir",
         "current directory {root}/c/my dir: the name \"my dir\" has no DOS form"},
        {"C={root}/c", "c/kav",
         "current directory {root}/c/kav has a name DOS cannot tell from another's by case"},
        {"C={root}/c;x", "c", "LOFTEX_DRIVES: entry \"x\" is not LETTER=FOLDER"},
    };
    for (const Case& c : cases) {
        std::string text = drives(c.drives);
        EXPECT_EQ(configure(text.c_str(), tree.at(c.cwd)), drives(c.expected)) << text;
        EXPECT_EQ(current_dir(), "(none)") << "a failed configuration leaves no drive";
    }
}

// A table built from entries whatever text they came from; messages name
// that text.
TEST_F(DriveViewConfigure, FromEntriesOfAnotherSource) {
    // The entries below point into these strings and do not own the text, so the strings must live
    // as long as the entries are used.
    std::string c = tree.at("c"), none = tree.at("none");
    const host::DriveEntry entries[] = {{2, c.data(), c.size()}, {1, none.data(), none.size()}};
    std::string reason;
    // The first entry is good, yet the bad second one fails the whole table. Passing a count of 1
    // below leaves out B: and the same array is accepted.
    EXPECT_FALSE(host::drive_view_configure(entries, 2, "dosbox.conf", c.c_str(), reason));
    EXPECT_EQ(reason, "dosbox.conf: folder of B: " + none + ": not found");
    ASSERT_TRUE(
        host::drive_view_configure(entries, 1, "dosbox.conf", tree.at("c/Kavorn").c_str(), reason))
        << reason;
    EXPECT_EQ(current_dir(), "C:\\KAVORN");
}

TEST_F(DriveViewConfigure, CurrentDirectoryHoldsAtMostSixtyThreeCharacters) {
    // As on DOS: "C:\" and 63 characters, so that the directory string made
    // of it ("\" + 63 + "\") still fits the path splitter's 65.
    std::string fits(63, 'F');
    // One character over the limit. The folder exists and its name is otherwise usable, so the
    // length alone is what gets it refused.
    std::string over(64, 'O');
    tree.folder("c/" + fits);
    tree.folder("c/" + over);
    std::string text = drives("C={root}/c");
    ASSERT_EQ(configure(text.c_str(), tree.at("c/" + fits)), "");
    EXPECT_EQ(current_dir(), "C:\\" + fits);
    EXPECT_EQ(configure(text.c_str(), tree.at("c/" + over)),
              "current directory " + tree.at("c/" + over) +
                  " is too long for DOS (over 63 characters)");
}

} // namespace

namespace {

// The descriptors this process has open, and how many of them are kept
// across exec.
struct OpenDescriptors {
    int count = 0, inherited = 0;
};
// Probes the numbers 0 to 1023 and opens nothing itself, which would disturb the count. A
// descriptor numbered 1024 or above would be missed.
OpenDescriptors open_descriptors() {
    OpenDescriptors open;
    for (int fd = 0; fd < 1024; ++fd) {
        int flags = fcntl(fd, F_GETFD);
        // F_GETFD fails on a number that is not open.
        if (flags < 0) continue;
        ++open.count;
        if (!(flags & FD_CLOEXEC)) ++open.inherited;
    }
    return open;
}

} // namespace

// Each mapped drive holds its folder open, never passed to a child, until
// the next table is made, and so does each folder below a drive that a
// lookup reached, once however often it is reached again; a table that
// cannot be made holds none, and nothing else stays open.
TEST_F(DriveViewConfigure, EachDriveHoldsItsFolderOpenUntilTheNextTable) {
    // A table that fails comes first, so that drives left from an earlier test are let go and the
    // baseline counts only what the process holds anyway.
    ASSERT_NE(configure("C={root}/none", tree.at("c")), "");
    OpenDescriptors none = open_descriptors();
    struct Case {
        const char* drives;
        int held; // the drives' folders, and C:\KAVORN and C:\KAVORN\SUB
    };
    // C:, B: and D: with the two folders below C: make 5, though C: and D: share one folder, since
    // each drive holds its own descriptor. The failing table follows one that holds 3 and must
    // bring the count down to 0.
    const Case cases[] = {
        {"C={root}/c;B={root}/b;D={root}/c", 5},
        {"C={root}/c", 3},
        {"C={root}/c;B={root}/none", 0},
        {"C={root}/c;B={root}/b", 4},
    };
    for (const Case& c : cases) {
        std::string text = drives(c.drives);
        // The message is not checked, because one of the tables is meant to fail. The descriptor
        // count tells the cases apart.
        configure(text.c_str(), tree.at("c"));
        // The second round repeats the same lookups and must find the same count, so a descriptor
        // leaked or opened again by a lookup would show.
        for (int round = 1; round <= 2; ++round) {
            FindRecord record;
            // Only the walk matters here, so the results are ignored: some tables have no B:, and
            // \NONE does not exist. The last pattern comes back to SUB by way of "..", which must
            // not open it a second time.
            for (const char* pattern : {"B:FILE.TXT", "C:\\KAVORN\\SUB\\*.*", "\\NONE\\X",
                                        "C:\\KAVORN\\SUB\\..\\SUB\\*.*"})
                os_find_first(pattern, 0x10, &record);
            OpenDescriptors now = open_descriptors();
            EXPECT_EQ(now.count, none.count + c.held) << text << ", round " << round;
            // Equal to the baseline, so each descriptor added is one that closes on exec.
            EXPECT_EQ(now.inherited, none.inherited) << text << ", round " << round;
        }
    }
}
