// Places and files that are not what they seem: drives with no folder,
// files where folders should be, folders the program may not read, links
// that lead out of their drive, ".." chains, names that differ only in case
// or do not fit 8.3, module files with odd versions, libraries that are
// folders.
#include <gtest/gtest.h>

#include "support/expected_text.h"
#include "support/hostile.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace testing_support;
using expected::library_missing;
using expected::product_missing;
using expected::program_missing;
using expected::update_missing;

namespace {

// Default of Case::prepare, so run_cases can call through the pointer without testing it for null,
// and a case that changes nothing leaves the field out.
void none(const FixtureTree&) {}

// The typical installation changed by prepare, and the typical command line
// with args in place of "B:".
struct Case {
    const char* name;
    void (*prepare)(const FixtureTree&) = none;
    std::vector<std::string> args = {"B:"};
    // Also decides what run_cases checks: with 0 the install program must have run and
    // update_place is compared, with any other value it must not have run and update_place is
    // ignored.
    int status = 0;
    const char* row4 = "";         // "" when the install program ran
    const char* update_place = ""; // word 4 of the tail, when it ran
};

// The result of std::remove is dropped, so a misspelt or absent name goes unnoticed here and can
// only show up as a case that ends differently than its table entry says.
void remove(const FixtureTree& t, const char* relative) {
    std::remove(t.path(relative).c_str());
}

// The update library moved from B:\ to the folder below B given.
void update_library_in(const FixtureTree& t, const std::string& folder) {
    // With the copy at the root gone, a run that succeeds must have found the library in the given
    // folder. The folder may be several levels deep, as in "MY DIR/SUB".
    remove(t, "B/DRVL300U.UPK");
    t.file("B/" + folder + "/DRVL300U.UPK");
}

// Runs each case in an installation of its own, so what one prepare removes or links cannot reach
// the next. The checks follow from the table entry alone; SCOPED_TRACE adds the case's name to a
// failure.
void run_cases(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        FencedInstallation inst;
        // The tree has to be in its final state before the program starts, as the run looks at the
        // files prepare has put in place.
        c->prepare(inst.tree);
        Outcome o = run_loftex(inst.tree, inst.typical(c->args));
        EXPECT_EQ(o.status, c->status) << o.err;
        EXPECT_TRUE(frame_intact(o));
        // A successful case leaves row4 at "", so this also demands that row 4 is blank whenever
        // the install program ran.
        EXPECT_EQ(o.row(4), c->row4);
        EXPECT_EQ(o.install_program_ran, c->status == 0);
        if (c->status != 0) continue;
        // Guards the index below. Being an ASSERT, it returns from run_cases on failure, so the
        // cases after this one are not run; the EXPECT checks above let the loop go on.
        ASSERT_EQ(o.received.size(), 8u);
        EXPECT_EQ(o.received[3], c->update_place);
    }
}

} // namespace

TEST(HostilePlaces, PlacesThatNameNothing) {
    const Case cases[] = {
        {.name = "unmapped drive", .args = {"Q:\\"}, .status = fails, .row4 = update_missing},
        {.name = "unmapped drive alone", .args = {"Q:"}, .status = fails, .row4 = update_missing},
        {.name = "a drive that is no letter",
         .args = {"1:\\B"},
         .status = fails,
         .row4 = update_missing},
        {.name = "a file as a folder",
         .args = {"B:\\DRVL300U.UPK\\"},
         .status = fails,
         .row4 = update_missing},
        {.name = "a file on the way",
         .args = {"C:\\KAVORN\\KAVORN.EXE\\B\\"},
         .status = fails,
         .row4 = update_missing},
        {.name = "the product's file as a folder",
         .prepare = [](const FixtureTree& t) { t.file("B/FILE/DRVL300U.UPK"); },
         .args = {"B:\\DRVL300U.UPK\\FILE"},
         .status = fails,
         .row4 = update_missing},
    };
    run_cases(std::begin(cases), std::end(cases));
}

// Relative link targets are resolved by the host from the folder holding the link: from B,
// "../outside" is the folder beside the drives, while from C/KAVORN it takes "../../outside". Only
// the link from B/NEW to B/OLD stays within one drive, and only that case succeeds.
TEST(HostilePlaces, LinksAreFollowedOnlyInsideTheirDrive) {
    const Case cases[] = {
        {.name = "a folder link out of every drive",
         .prepare =
             [](const FixtureTree& t) {
                 remove(t, "B/DRVL300U.UPK");
                 t.link("B/ESCAPE", "../outside");
             },
         .args = {"B:\\ESCAPE"},
         .status = fails,
         .row4 = update_missing},
        {.name = "a file link out of every drive",
         .prepare =
             [](const FixtureTree& t) {
                 // The link takes the very name of the library, so the file has to go first; a
                 // link cannot be created over an existing name.
                 remove(t, "B/DRVL300U.UPK");
                 t.link("B/DRVL300U.UPK", "../outside/DRVL300U.UPK");
             },
         .status = fails,
         .row4 = update_missing},
        {.name = "an absolute link out of every drive",
         .prepare =
             [](const FixtureTree& t) {
                 remove(t, "B/DRVL300U.UPK");
                 // The full host path as target, where the cases above climb with "..": both ways
                 // of leaving the drive must end alike.
                 t.link("B/ABS", t.path("outside").c_str());
             },
         .args = {"B:\\ABS\\"},
         .status = fails,
         .row4 = update_missing},
        {.name = "a link into another drive",
         .prepare =
             [](const FixtureTree& t) {
                 remove(t, "B/DRVL300U.UPK");
                 // The library really exists at the end of the link, and C: is a mapped drive too.
                 // The case still fails, because a link has to stay in the drive it started from,
                 // not just in some drive.
                 t.file("C/LIB/DRVL300U.UPK");
                 t.link("B/LIBLINK", "../C/LIB");
             },
         .args = {"B:\\LIBLINK"},
         .status = fails,
         .row4 = update_missing},
        {.name = "a link that loops",
         .prepare =
             [](const FixtureTree& t) {
                 remove(t, "B/DRVL300U.UPK");
                 // The link names itself, so following it never arrives at a folder. The run must
                 // end with the ordinary guidance instead of hanging.
                 t.link("B/LOOP", "LOOP");
             },
         .args = {"B:\\LOOP\\"},
         .status = fails,
         .row4 = update_missing},
        {.name = "a link inside the drive",
         .prepare =
             [](const FixtureTree& t) {
                 // The library sits in OLD and is reached through NEW. The install program is
                 // given B:\NEW\, the place as named on the command line, not the folder the link
                 // leads to.
                 update_library_in(t, "OLD");
                 t.link("B/NEW", "OLD");
             },
         .args = {"B:\\NEW"},
         .update_place = "B:\\NEW\\"},
        {.name = "the install program linked out of every drive",
         .prepare =
             [](const FixtureTree& t) {
                 // The rule for links holds for the program's own files too: a BRASKO.EXE reached
                 // outside the drive counts as not there, and nothing is started.
                 remove(t, "C/KAVORN/BRASKO.EXE");
                 t.link("C/KAVORN/BRASKO.EXE", "../../outside/BRASKO.EXE");
             },
         .status = fails,
         .row4 = program_missing},
        {.name = "the product linked out of every drive",
         .prepare =
             [](const FixtureTree& t) {
                 // Same for the product, which has a message of its own; the update library is
                 // still on B:, so row 4 can only be about the product.
                 remove(t, "C/KAVORN/KAVORN.EXE");
                 t.link("C/KAVORN/KAVORN.EXE", "../../outside/KAVORN.EXE");
             },
         .status = fails,
         .row4 = product_missing},
    };
    run_cases(std::begin(cases), std::end(cases));
}

// A ".." at the root stays at the root, so a chain of any length cannot reach the host folders
// above a drive. Folder names match without regard to case, which is why OUTSIDE in the arguments
// would fit the host's "outside" if the climb got that far.
TEST(HostilePlaces, DotDotStopsAtTheRootOfItsDrive) {
    const Case cases[] = {
        {.name = "up from the root",
         .prepare = [](const FixtureTree& t) { remove(t, "B/DRVL300U.UPK"); },
         .args = {"B:\\..\\..\\..\\OUTSIDE"},
         .status = fails,
         .row4 = update_missing},
        {.name = "up from the current directory",
         .prepare = [](const FixtureTree& t) { remove(t, "B/DRVL300U.UPK"); },
         .args = {"B:..\\..\\..\\OUTSIDE\\X.Y"},
         .status = fails,
         .row4 = update_missing},
        {.name = "a relative chain is a name",
         .prepare = [](const FixtureTree& t) { remove(t, "B/DRVL300U.UPK"); },
         .args = {"..\\..\\..\\..\\..\\..\\OUTSIDE\\"},
         .status = fails,
         .row4 = update_missing},
        {.name = "over to a sibling of the drive's folder",
         .prepare =
             [](const FixtureTree& t) {
                 remove(t, "B/DRVL300U.UPK");
                 t.file("C/DRVL300U.UPK");
             },
         .args = {"C:\\..\\B"},
         .status = fails,
         .row4 = update_missing},
        {.name = "down and up again inside the drive",
         .prepare =
             [](const FixtureTree& t) {
                 remove(t, "B/DRVL300U.UPK");
                 t.file("C/LIB/DRVL300U.UPK");
             },
         .args = {"C:\\KAVORN\\..\\LIB"},
         .update_place = "C:\\KAVORN\\..\\LIB\\"},
    };
    run_cases(std::begin(cases), std::end(cases));
}

// The tables below need a host file system that tells case apart; otherwise Lib and lib would be
// one folder and the second case would find its library.
TEST(HostilePlaces, NamesThatDifferOnlyInCase) {
    const Case cases[] = {
        // Of folders equal but for case, the first in byte order is taken.
        {.name = "the library in the first of two folders",
         .prepare =
             [](const FixtureTree& t) {
                 // Capital letters come before small ones in byte order, 'L' being 0x4C and 'l'
                 // 0x6C, so Lib is taken and holds the library.
                 update_library_in(t, "Lib");
                 t.folder("B/lib");
             },
         .args = {"b:\\lib"},
         .update_place = "B:\\LIB\\"},
        {.name = "the library in the second of two folders",
         .prepare =
             [](const FixtureTree& t) {
                 // Now the empty Lib comes first and is taken. The search does not go on to lib,
                 // so the library there stays unfound.
                 update_library_in(t, "lib");
                 t.folder("B/Lib");
             },
         .args = {"b:\\lib"},
         .status = fails,
         .row4 = update_missing},
        {.name = "the same file twice",
         .prepare = [](const FixtureTree& t) { t.file("B/drvl300u.upk"); },
         .update_place = "B:\\"},
        {.name = "a file in lower case",
         .prepare =
             [](const FixtureTree& t) {
                 remove(t, "B/DRVL300U.UPK");
                 t.file("B/drvl300u.upk");
             },
         .update_place = "B:\\"},
    };
    run_cases(std::begin(cases), std::end(cases));
}

TEST(HostilePlaces, NamesLongerThanEightDotThree) {
    const Case cases[] = {
        {.name = "an extension of four",
         .prepare =
             [](const FixtureTree& t) {
                 // Cutting the extension to three characters would turn UPKX into UPK and find the
                 // file; a name that does not fit must be passed over, not shortened.
                 remove(t, "B/DRVL300U.UPK");
                 t.file("B/DRVL300U.UPKX");
             },
         .status = fails,
         .row4 = update_missing},
        {.name = "a name of nine",
         .prepare =
             [](const FixtureTree& t) {
                 // DRVL300UU cut to eight characters would be DRVL300U, the name looked for, so
                 // this tells skipping from shortening for the first part of the name.
                 remove(t, "B/DRVL300U.UPK");
                 t.file("B/DRVL300UU.UPK");
             },
         .status = fails,
         .row4 = update_missing},
        {.name = "a long folder name",
         .prepare = [](const FixtureTree& t) { update_library_in(t, "LongFolderName"); },
         .args = {"B:\\LONGFOLDERNAME"},
         .update_place = "B:\\LONGFOLDERNAME\\"},
        {.name = "a long module file is not seen",
         .prepare =
             [](const FixtureTree& t) {
                 remove(t, "C/KAVORN/QMD300.KVL");
                 // QMD299000 has nine characters before the dot. Shortened or matched by its
                 // beginning it would pass for version 299; instead it is ignored and the update
                 // runs.
                 t.file("C/KAVORN/QMD299000.KVL");
             },
         .update_place = "B:\\"},
    };
    run_cases(std::begin(cases), std::end(cases));
}

// The version is the three characters after QMD, whatever they are: QMD.KVL gives ".KV" and
// QMD31.KVL gives "31.", dot included. All three must be digits; "-12" is refused although it
// would convert to a number. Each prepare removes QMD300.KVL so that its valid version cannot be
// taken instead.
TEST(HostilePlaces, ModuleFilesWithOddVersions) {
    const Case cases[] = {
        {.name = "QMD.KVL",
         .prepare =
             [](const FixtureTree& t) {
                 remove(t, "C/KAVORN/QMD300.KVL");
                 t.file("C/KAVORN/QMD.KVL");
             },
         .status = fails,
         .row4 = "The .KV version of KAVORN residing in C:\\KAVORN\\ is not a version"},
        {.name = "QMD31.KVL",
         .prepare =
             [](const FixtureTree& t) {
                 remove(t, "C/KAVORN/QMD300.KVL");
                 t.file("C/KAVORN/QMD31.KVL");
             },
         .status = fails,
         .row4 = "The 31. version of KAVORN residing in C:\\KAVORN\\ is not a version"},
        {.name = "QMDABC.KVL",
         .prepare =
             [](const FixtureTree& t) {
                 remove(t, "C/KAVORN/QMD300.KVL");
                 t.file("C/KAVORN/QMDABC.KVL");
             },
         .status = fails,
         .row4 = "The ABC version of KAVORN residing in C:\\KAVORN\\ is not a version"},
        {.name = "QMD-12.KVL",
         .prepare =
             [](const FixtureTree& t) {
                 remove(t, "C/KAVORN/QMD300.KVL");
                 t.file("C/KAVORN/QMD-12.KVL");
             },
         .status = fails,
         .row4 = "The -12 version of KAVORN residing in C:\\KAVORN\\ is not a version"},
        {.name = "QMD30000.KVL",
         .prepare =
             [](const FixtureTree& t) {
                 remove(t, "C/KAVORN/QMD300.KVL");
                 // Eight characters fit 8.3, so this file is seen, and the three after QMD read
                 // 300. The digits behind them are ignored and the run goes on as version 300.
                 t.file("C/KAVORN/QMD30000.KVL");
                 t.file("C/KAVORN/DRVL300.KVL");
             },
         .update_place = "B:\\"},
        {.name = "a module file that is a folder",
         .prepare =
             [](const FixtureTree& t) {
                 remove(t, "C/KAVORN/QMD300.KVL");
                 // The name alone would give version 299. As a folder it does not count as a
                 // module file, and the update runs.
                 t.folder("C/KAVORN/QMD299.KVL");
             },
         .update_place = "B:\\"},
    };
    run_cases(std::begin(cases), std::end(cases));
}

// Existence under the right name is not enough, the entry has to be a file. Each prepare removes
// the file first, as a folder cannot be created under a name in use, and each of the three has its
// own message in row 4.
TEST(HostilePlaces, FilesThatAreFolders) {
    const Case cases[] = {
        {.name = "the installed library",
         .prepare =
             [](const FixtureTree& t) {
                 remove(t, "C/KAVORN/DRVL300.KVL");
                 t.folder("C/KAVORN/DRVL300.KVL");
             },
         .status = fails,
         .row4 = library_missing},
        {.name = "the update library",
         .prepare =
             [](const FixtureTree& t) {
                 remove(t, "B/DRVL300U.UPK");
                 t.folder("B/DRVL300U.UPK");
             },
         .status = fails,
         .row4 = update_missing},
        {.name = "the product",
         .prepare =
             [](const FixtureTree& t) {
                 remove(t, "C/KAVORN/KAVORN.EXE");
                 t.folder("C/KAVORN/KAVORN.EXE");
             },
         .status = fails,
         .row4 = product_missing},
    };
    run_cases(std::begin(cases), std::end(cases));
}

// A host folder may hold characters no DOS name can: DOS would not find a
// path through it, and a directory string holding a blank or a quote would
// reach the install program as other words than the ones composed.
TEST(HostilePlaces, FolderNamesNoDosNameHolds) {
    // In each case the library really is in the folder named, so a failure can only come from the
    // characters of the name. "MY DIR\SUB" shows that every folder on the way is held to this, not
    // just the last. The last case is the counterpart: parentheses, dots, tilde and the like go
    // through unchanged.
    const Case cases[] = {
        {.name = "a blank",
         .prepare = [](const FixtureTree& t) { update_library_in(t, "MY DIR"); },
         .args = {"B:\\MY DIR"},
         .status = fails,
         .row4 = update_missing},
        {.name = "a double quote",
         .prepare = [](const FixtureTree& t) { update_library_in(t, "A\"B"); },
         .args = {"B:\\A\"B"},
         .status = fails,
         .row4 = update_missing},
        {.name = "a tab",
         .prepare = [](const FixtureTree& t) { update_library_in(t, "A\tB"); },
         .args = {"B:\\A\tB"},
         .status = fails,
         .row4 = update_missing},
        {.name = "a plus",
         .prepare = [](const FixtureTree& t) { update_library_in(t, "A+B"); },
         .args = {"B:\\A+B"},
         .status = fails,
         .row4 = update_missing},
        {.name = "bytes above 127",
         .prepare = [](const FixtureTree& t) { update_library_in(t, "M\xC3\x9CLLER"); },
         .args = {"B:\\M\xC3\x9CLLER"},
         .status = fails,
         .row4 = update_missing},
        {.name = "a folder on the way",
         .prepare = [](const FixtureTree& t) { update_library_in(t, "MY DIR/SUB"); },
         .args = {"B:\\MY DIR\\SUB"},
         .status = fails,
         .row4 = update_missing},
        {.name = "dots and DOS characters are fine",
         .prepare = [](const FixtureTree& t) { update_library_in(t, "V1.2_(NEW)-~!"); },
         .args = {"B:\\V1.2_(NEW)-~!\\"},
         .update_place = "B:\\V1.2_(NEW)-~!\\"},
    };
    run_cases(std::begin(cases), std::end(cases));
}

// As root every folder is readable; the program then runs as another user.
TEST(HostilePlaces, FoldersThatCannotBeRead) {
    // A table type of its own, since these runs all fail with status 1 and differ in which folder
    // is locked and how. The folder is used twice: for chmod and for the host path expected in the
    // note on standard error.
    struct Locked {
        const char* name;
        const char* folder = "B/LOCKED"; // below the tree
        unsigned mode = 0;
        std::vector<std::string> args = {"B:\\LOCKED"};
        const char* row4 = update_missing;
    };
    // Listing a folder needs the read bit and reaching its entries the search bit, so 0111 and
    // 0444 each lack one of the two; both must give the same guidance and note as no permission at
    // all. The current directory gets 0111 because entering a directory takes search permission.
    const Locked cases[] = {
        {.name = "no permission at all"},
        {.name = "searchable, not readable", .mode = 0111},
        {.name = "readable, not searchable", .mode = 0444},
        {.name = "a locked folder on the way", .args = {"B:\\LOCKED\\SUB"}},
        {.name = "the current directory",
         .folder = "C/KAVORN",
         .mode = 0111,
         .args = {"B:"},
         .row4 = product_missing},
    };
    // Permission bits do not hold root back, so without another user to run as, the locked folders
    // would be readable and the cases below would fail for no fault of the program.
    if (!permissions_bind(FencedInstallation().tree))
        GTEST_SKIP() << "running as root, and no other user can reach the program";
    for (const Locked& c : cases) {
        SCOPED_TRACE(c.name);
        FencedInstallation inst;
        remove(inst.tree, "B/DRVL300U.UPK");
        // One library in LOCKED and one in SUB, so either place used in the table would succeed if
        // the folder could be read.
        inst.tree.file("B/LOCKED/DRVL300U.UPK");
        inst.tree.file("B/LOCKED/SUB/DRVL300U.UPK");
        // Only after the files are in place: an ordinary user could not create them in a folder
        // already locked.
        chmod(inst.tree.path(c.folder).c_str(), c.mode);
        Invocation run = inst.typical(c.args);
        run.as_other_user = true;
        Outcome o = run_loftex(inst.tree, run);
        // Deleting what is in a folder takes write and search permission on it, so they are given
        // back right after the run, before any check.
        chmod(inst.tree.path(c.folder).c_str(), 0755);
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_TRUE(frame_intact(o));
        EXPECT_EQ(o.row(4), c.row4);
        EXPECT_FALSE(o.install_program_ran);
        // The note names the locked folder by its host path, also when the place given lies below
        // it, as with B:\LOCKED\SUB.
        std::string note = "loftex: the folder " + inst.tree.path(c.folder) +
                           " cannot be read (Permission denied): nothing in it was found\n";
        EXPECT_NE(o.err.find(note), std::string::npos) << o.err; // told at the end
    }
}

// Few descriptors (ulimit -n). With none beyond the standard streams the
// drive table cannot be opened, which is told before the screen. With the
// drives open but none left to read a folder by, the screen is the guidance
// a missing file gets, and standard error says why each folder was not read
// (and why the dump could not be written).
TEST(HostilePlaces, NoDescriptorLeftToReadAFolder) {
    // One Invocation is reused for all three runs, so what is set for one stays set for the next:
    // the limit of 3 holds for the second run, the dump path for the third.
    FencedInstallation inst;
    // A trial run: --version needs no drive, so if it fails at this limit the program cannot even
    // be loaded, and the runs below would say nothing about folders.
    Invocation run = inst.typical({"--version"});
    run.open_files_limit = 3;
    if (run_loftex(inst.tree, run).status != 0)
        GTEST_SKIP() << "this build of loftex loads shared libraries, for which 3 descriptors "
                        "are too few";
    run.args = {"B:"};
    run.dump_to = inst.tree.path("dump");
    Outcome o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(o.out, "");
    // Compared whole, not searched: the run stops at the first drive, C:, and says nothing about
    // B: or the dump.
    EXPECT_EQ(o.err, "loftex: LOFTEX_DRIVES: folder of C: " + inst.tree.path("C") +
                         ": Too many open files\n");

    run.open_files_limit = 6; // the two drives' folders, the current one's lookup
    o = run_loftex(inst.tree, run);
    EXPECT_EQ(o.status, 1) << o.err;
    // The dump cannot be written at this limit, so the guidance is looked for in standard output
    // itself.
    EXPECT_NE(o.out.find(product_missing), std::string::npos) << o.out;
    EXPECT_FALSE(o.install_program_ran);
    std::string notes;
    for (const char* folder : {"C/KAVORN", "B"}) // each place searched
        notes += "loftex: the folder " + inst.tree.path(folder) +
                 " cannot be read (Too many open files): nothing in it was found\n";
    // rfind from position 0 can only match at the start, so this demands that standard error
    // begins with both notes, in the order of the search: the current directory first, then B:.
    EXPECT_EQ(o.err.rfind(notes, 0), 0u) << o.err;
    EXPECT_NE(o.err.find("loftex: LOFTEX_DUMP: the screen could not be written to " + run.dump_to +
                         ": Too many open files\n"),
              std::string::npos)
        << o.err;
}
