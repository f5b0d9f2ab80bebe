// The searches for the product's files, over real folders seen as DOS drives.
#include <gtest/gtest.h>

#include "os/os.h"
#include "support/loftex_run.h"
#include "support/picture.h"
#include "support/screen_fixture.h"
#include "update/locate.h"
#include "update/state.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using testing_support::FixtureTree;

namespace {

// Arguments as the DOS start-up code hands them over: writable, argument 0
// the program.
struct Arguments {
    // Owns the characters that the pointers refer to, so it must stay unchanged once they are
    // taken. A copy of the struct would still point into the original's strings.
    std::vector<std::string> text;
    std::vector<char*> pointers;
    explicit Arguments(std::vector<std::string> places) : text(std::move(places)) {
        text.insert(text.begin(), "LOFTEX");
        // The pointers are taken after LOFTEX is inserted, because the insertion moves the strings
        // and would leave earlier addresses stale.
        for (auto& t : text) pointers.push_back(t.data());
        // argv ends with a null pointer that argc does not count: for one place argc is 2 and
        // there are three pointers.
        pointers.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(text.size()); }
    char** argv() { return pointers.data(); }
};

// A test first puts files in the tree, then calls start_in to map the drives and fill current_dir,
// and then runs a search with an Arguments. A: is left unmapped, so a test can pass it as a place
// where nothing is found.
class Locate : public UpdateTest {
  protected:
    FixtureTree tree;

    // C: is the tree's C folder, B: its B folder; the current directory is
    // the host folder cwd inside the tree.
    void start_in(const std::string& cwd) { start_in(tree, cwd); }

    // For the tables, whose rows each need a tree of their own.
    static void start_in(const FixtureTree& t, const std::string& cwd) {
        // The drive folders and the current directory are created even when the test put no file
        // there, so a search can start in an empty folder.
        t.folder("C");
        t.folder("B");
        t.folder(cwd);
        std::string drives = "C=" + t.path("C") + ";B=" + t.path("B");
        ASSERT_EQ(drive_test::configure(drives.c_str(), t.path(cwd)), "");
        ASSERT_EQ(os_current_dir(current_dir, sizeof current_dir), 0);
        // Rewrites current_dir in place as a directory string, so a file name can be joined
        // straight on: C:\KAVORN becomes C:\KAVORN\.
        locate_dir_string(current_dir, current_dir);
    }

  private:
    // The search for the install program also goes along PATH. A folder that does not exist keeps
    // the host's own programs out of the result.
    drive_test::EnvGuard path_{"PATH", "/nonexistent"};
};

} // namespace

TEST(DirString, EveryPlaceBecomesADirectoryString) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"B:", "B:\\"},
        {"C:\\KAVORN", "C:\\KAVORN\\"},
        {"C:\\KAVORN\\", "C:\\KAVORN\\"},
        {"c:\\kavorn", "C:\\KAVORN\\"},
        {"C:\\KAVORN\\KAVORN.EXE", "C:\\KAVORN\\"},
        {"C:\\KAVORN.300", "C:\\"},
        {"C:\\KAVORN.300\\", "C:\\KAVORN.300\\"},
        {"KAVORN", "\\"},
        {"B:SUB", "B:\\"},
        {"SUB\\", "\\"},
        {"SUB\\FILE.TXT", "SUB\\"},
        {"\\", "\\"},
        {"", "\\"},
    };
    for (const Case& c : cases) {
        char path[80];
        char out[80];
        std::strcpy(path, c.path);
        locate_dir_string(out, path);
        EXPECT_STREQ(out, c.expected) << "path " << c.path;
        // The path is filled in afresh for a second pass in which source and destination are the
        // same buffer, the way start_in calls the function.
        std::strcpy(path, c.path);
        locate_dir_string(path, path);
        EXPECT_STREQ(path, c.expected) << "in place, path " << c.path;
    }
}

TEST(VersionFromName, TakesTheFourthToSixthCharacters) {
    struct Case {
        const char* name;
        const char version[4];
    };
    // Characters are taken by position, whatever they are: QMD31.KVL gives "31." and QMD.KVL gives
    // ".KV". Where the name ends early the rest becomes null bytes, and a name of three characters
    // or fewer gives four of them.
    const Case cases[] = {
        {"QMD310.KVL", "310"},    {"QMD31.KVL", "31."},  {"QMD.KVL", ".KV"},
        {"QMD3", {'3', 0, 0, 0}}, {"QMD", {0, 0, 0, 0}}, {"ZR", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The old digits make leftovers visible: if QMD3 replaced just the first byte, the result
        // would still read "300".
        std::memcpy(product_version, "300", 4);
        locate_version_from_name(c.name);
        // All four bytes are compared, since a string comparison would stop at the first null and
        // miss digits left behind it.
        EXPECT_EQ(std::memcmp(product_version, c.version, 4), 0) << "name " << c.name;
    }
}

TEST_F(Locate, CurrentDirectoryComesFirst) {
    tree.file("C/KAVORN/KAVORN.EXE");
    tree.file("C/OTHER/KAVORN.EXE");
    start_in("C/KAVORN");
    // C:\OTHER holds the file as well, so the result shows that the current directory is tried
    // before the arguments.
    Arguments args({"C:\\OTHER"});
    ASSERT_EQ(locate_installation(args.argc(), args.argv()), 0);
    EXPECT_STREQ(install_dir, "C:\\KAVORN\\");
}

TEST_F(Locate, EveryFormOfAPlaceRecordsTheSameDirectory) {
    tree.file("C/KAVORN/kavorn.exe"); // host names in any case are found
    start_in("C/ELSEWHERE");
    for (const char* place :
         {"C:\\KAVORN", "C:\\KAVORN\\", "c:\\kavorn", "C:\\KAVORN\\KAVORN.EXE"}) {
        // Emptied on each pass, so a directory recorded for the previous form cannot pass for this
        // one's.
        install_dir[0] = '\0';
        // The unmapped A: comes first to show that a place which fails does not end the search.
        Arguments args({"A:", place});
        EXPECT_EQ(locate_installation(args.argc(), args.argv()), 0) << place;
        EXPECT_STREQ(install_dir, "C:\\KAVORN\\") << place;
    }
    // A dotted place is found through the folders it names, and recorded as
    // typed.
    Arguments dotted({"C:\\ELSEWHERE\\..\\KAVORN"});
    EXPECT_EQ(locate_installation(dotted.argc(), dotted.argv()), 0);
    EXPECT_STREQ(install_dir, "C:\\ELSEWHERE\\..\\KAVORN\\");
}

TEST_F(Locate, ADriveAloneIsItsCurrentDirectory) {
    tree.file("B/KAVORN.EXE");
    start_in("C/KAVORN");
    Arguments args({"B:"});
    ASSERT_EQ(locate_installation(args.argc(), args.argv()), 0);
    EXPECT_STREQ(install_dir, "B:\\");
}

TEST_F(Locate, RelativeAndDottedPlaces) {
    struct Case {
        const char* file;     // host file under the tree
        const char* place;    // argument
        const char* recorded; // nullptr: not found
    };
    const Case cases[] = {
        {"C/KAVORN.300/KAVORN.EXE", "C:\\KAVORN.300", nullptr}, // a file name: the root is searched
        {"C/KAVORN.EXE", "C:\\KAVORN.300", "C:\\"},
        {"C/WORK/SUB/KAVORN.EXE", "SUB\\", nullptr}, // all name: the current directory again
        {"C/WORK/SUB/KAVORN.EXE", "SUB\\X.Y", "SUB\\"},
        {"C/WORK/SUB/KAVORN.EXE", "\\WORK\\SUB", "\\WORK\\SUB\\"},
    };
    for (const Case& c : cases) {
        // A tree per row keeps the files of earlier rows from being found by later ones.
        FixtureTree fresh;
        fresh.file(c.file);
        start_in(fresh, "C/WORK");
        install_dir[0] = '\0';
        Arguments args({c.place});
        std::int16_t result = locate_installation(args.argc(), args.argv());
        if (c.recorded) {
            EXPECT_EQ(result, 0) << c.place;
            EXPECT_STREQ(install_dir, c.recorded) << c.place;
        } else {
            EXPECT_EQ(result, -1) << c.place << " found in " << install_dir;
        }
    }
}

TEST_F(Locate, HiddenFilesAndFoldersOfTheRightNameAreNotFound) {
    // Three near misses: a folder with the right name, and files with one character too many in
    // front or behind. A match has to be a file with the exact name.
    tree.folder("C/A/KAVORN.EXE");
    tree.file("C/B/.KAVORN.EXE");
    tree.file("C/B/KAVORN.EXE~");
    start_in("C");
    Arguments args({"C:\\A", "C:\\B"});
    EXPECT_EQ(locate_installation(args.argc(), args.argv()), -1);
}

TEST_F(Locate, DotDotCannotLeaveTheDrive) {
    tree.file("KAVORN.EXE"); // beside the drive folders, outside every drive
    start_in("C/KAVORN");
    // The file lies in the host folder that holds C and B. Climbing by one or two levels from
    // either drive would reach it if .. were followed past the root.
    Arguments args({"C:\\..", "C:\\..\\..", "B:..\\..\\"});
    EXPECT_EQ(locate_installation(args.argc(), args.argv()), -1);
}

TEST_F(Locate, APlaceTooLongForTheSplitterHoldsNothing) {
    tree.file("C/KAVORN/KAVORN.EXE");
    start_in("C/KAVORN");
    // The three places are 73, 126 and 131 characters long: one long folder, one long last part,
    // and a long folder followed by a file name.
    std::string long_dir = "C:\\" + std::string(70, 'A');
    std::string long_path = "C:\\KAVORN\\" + std::string(116, 'B');
    std::string dotted = std::string(120, 'C') + "\\KAVORN.EXE";
    for (const std::string& place : {long_dir, long_path, dotted}) {
        // The filler shows any write: a search that fails must leave the buffer as it found it.
        std::memset(install_prog_dir, 'x', sizeof install_prog_dir - 1);
        install_prog_dir[sizeof install_prog_dir - 1] = '\0';
        current_dir[0] = 'Q'; // the current directory holds nothing either
        current_dir[1] = ':';
        current_dir[2] = '\\';
        current_dir[3] = '\0';
        Arguments args({place});
        EXPECT_EQ(locate_install_program(args.argc(), args.argv()), -1) << place.size();
        EXPECT_EQ(install_prog_dir[0], 'x');
    }
}

TEST_F(Locate, ProductVersionComesFromTheFirstModulePrefix) {
    struct Case {
        std::vector<const char*> files;
        const char* version;
        std::int16_t result;
    };
    // Read as a chain, the pairs fix the order QMD, ZRT, HKN, FEV, JUC, BIX, NAW. HKN330 with
    // ZRT320 gives 320 although HKN sorts first by name. The last three rows cover a version below
    // 300, a wrong extension with an unknown prefix, and an empty folder; where nothing matches,
    // the version stays at 300.
    const Case cases[] = {
        // Each prefix alone.
        {{"QMD301.KVL"}, "301", 0},
        {{"ZRT302.KVL"}, "302", 0},
        {{"HKN303.KVL"}, "303", 0},
        {{"FEV304.KVL"}, "304", 0},
        {{"JUC305.KVL"}, "305", 0},
        {{"BIX306.KVL"}, "306", 0},
        {{"NAW307.KVL"}, "307", 0},
        // Neighbours together: the earlier prefix wins, whatever the names'
        // own order.
        {{"QMD310.KVL", "ZRT320.KVL"}, "310", 0},
        {{"HKN330.KVL", "ZRT320.KVL"}, "320", 0},
        {{"HKN330.KVL", "FEV340.KVL"}, "330", 0},
        {{"JUC350.KVL", "FEV340.KVL"}, "340", 0},
        {{"JUC350.KVL", "BIX360.KVL"}, "350", 0},
        {{"NAW330.KVL", "BIX320.KVL"}, "320", 0},
        {{"ZRT299.KVL"}, "299", 0},
        {{"QMD310.TXT", "XYZ320.KVL"}, "300", -1},
        {{}, "300", -1},
    };
    for (const Case& c : cases) {
        FixtureTree fresh;
        for (const char* f : c.files) fresh.file(std::string("C/KAVORN/") + f);
        // The current directory is the root of C:, so the modules can be found only through
        // install_dir.
        start_in(fresh, "C");
        std::strcpy(install_dir, "C:\\KAVORN\\");
        std::memcpy(product_version, "300", 4);
        std::string files;
        for (const char* f : c.files) files += std::string(" ") + f;
        EXPECT_EQ(locate_product_version(), c.result) << "files" << files;
        EXPECT_STREQ(product_version, c.version) << "files" << files;
    }
}

// The places are searched in the order given: with the file in two of
// them, every search records the first, whichever it is.
TEST_F(Locate, TheFirstPlaceGivenWins) {
    using Search = std::int16_t (*)(int, char**);
    struct Case {
        const char* search;
        // The four searches share one signature, which lets a single loop run them.
        Search run;
        const char* file;
        // Points at the global buffer itself, so it shows what the latest search wrote.
        const char* recorded_in; // the buffer the search writes
    };
    const Case cases[] = {
        {"installation", locate_installation, "KAVORN.EXE", install_dir},
        {"install program", locate_install_program, "BRASKO.EXE", install_prog_dir},
        {"installed library", locate_installed_library, "DRVL300.KVL", install_dir},
        {"update library", locate_update_library, "DRVL300U.UPK", update_lib_dir},
    };
    for (const Case& c : cases) {
        FixtureTree fresh;
        fresh.file(std::string("C/ONE/") + c.file);
        fresh.file(std::string("B/TWO/") + c.file);
        start_in(fresh, "C/ELSEWHERE");
        // The two library names in the table contain 300, and those searches build the name they
        // look for from this version.
        std::memcpy(product_version, "300", 4);
        // Both orders are run, so a search that favoured one drive would fail in one of them. The
        // buffers need no clearing: the expected directory differs from the one recorded just
        // before.
        for (const auto& [first, second] :
             {std::pair{"C:\\ONE", "B:\\TWO"}, std::pair{"B:\\TWO", "C:\\ONE"}}) {
            Arguments args({"A:", first, second});
            EXPECT_EQ(c.run(args.argc(), args.argv()), 0) << c.search << " in " << first;
            EXPECT_EQ(std::string(c.recorded_in), std::string(first) + "\\")
                << c.search << " given " << first << " then " << second;
        }
    }
}

TEST_F(Locate, LibrariesUseTheVersionAndTheInstalledOneRewritesInstallDir) {
    tree.file("C/KAVORN/KAVORN.EXE");
    tree.file("C/LIBS/DRVL310.KVL");
    tree.file("C/LIBS/DRVL300.KVL");
    tree.file("B/DRVL310U.UPK");
    start_in("C/KAVORN");
    std::strcpy(install_dir, "C:\\KAVORN\\");
    // The version picks the library: with 310 the names sought are DRVL310.KVL and DRVL310U.UPK.
    std::memcpy(product_version, "310", 4);
    Arguments args({"B:", "C:\\LIBS"});
    ASSERT_EQ(locate_installed_library(args.argc(), args.argv()), 0);
    EXPECT_STREQ(install_dir, "C:\\LIBS\\");
    ASSERT_EQ(locate_update_library(args.argc(), args.argv()), 0);
    EXPECT_STREQ(update_lib_dir, "B:\\");
    std::memcpy(product_version, "320", 4);
    EXPECT_EQ(locate_update_library(args.argc(), args.argv()), -1);
    EXPECT_STREQ(update_lib_dir, "B:\\");
}

TEST_F(Locate, InstallProgramAlongPath) {
    tree.file("C/BIN/BRASKO.EXE");
    start_in("C/KAVORN");
    // Replaces the fixture's PATH. The entries are host folders, yet the one that holds the
    // program is recorded in DOS form, as C:\BIN\.
    setenv("PATH", ("/nonexistent:" + tree.path("C/BIN")).c_str(), 1);
    Arguments args({"B:"});
    ASSERT_EQ(locate_install_program(args.argc(), args.argv()), 0);
    EXPECT_STREQ(install_prog_dir, "C:\\BIN\\");
}

TEST_F(Locate, DebugTracesOnlyTheCurrentDirectoryCandidates) {
    tree.file("B/KAVORN.EXE");
    tree.file("B/BRASKO.EXE");
    start_in("C/KAVORN");
    debug_flag = 1;
    Arguments args({"A:", "B:"});
    ASSERT_EQ(locate_installation(args.argc(), args.argv()), 0);
    ASSERT_EQ(locate_install_program(args.argc(), args.argv()), 0);
    // This search fails everywhere and still must print nothing, which the blank third row
    // confirms. The first two searches find their files on B:, but print just the candidate in the
    // current directory.
    ASSERT_EQ(locate_installed_library(args.argc(), args.argv()), -1);
    const auto row = [](int r) { return picture::trimmed_row(r); };
    EXPECT_EQ(row(0), "CHECKING: C:\\KAVORN\\KAVORN.EXE");
    EXPECT_EQ(row(1), "CHECKING: C:\\KAVORN\\BRASKO.EXE");
    EXPECT_EQ(row(2), "");
}
