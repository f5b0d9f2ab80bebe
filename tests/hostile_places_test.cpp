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

// One run: prepare changes a fresh installation, args go on the command line, and the last three
// fields are what the run must show. A status of 0 stands for a run that reached the install
// program; only then is update_place compared.
struct Case {
    const char* name;
    void (*prepare)(const FixtureTree&);
    std::vector<std::string> args;
    int status;
    const char* row4;         // "" when the install program ran
    const char* update_place; // word 4 of the tail, when it ran
};

// For cases that need the installation just as it comes.
void none(const FixtureTree&) {}

// Paths are relative to the tree, whose folders B and C are the drives of those letters. The
// result is dropped, so a misspelt path removes nothing and goes unnoticed here.
void remove(const FixtureTree& t, const char* relative) {
    std::remove(t.path(relative).c_str());
}

// The update library moved from B:\ to the folder below B given.
void update_library_in(const FixtureTree& t, const std::string& folder) {
    remove(t, "B/DRVL300U.UPK");
    t.file("B/" + folder + "/DRVL300U.UPK");
}

void run_cases(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        // A new installation for each case, so no link or moved file of one case reaches the next.
        FencedInstallation inst;
        c->prepare(inst.tree);
        Outcome o = run_loftex(inst.tree, inst.typical(c->args));
        EXPECT_EQ(o.status, c->status) << o.err;
        EXPECT_TRUE(frame_intact(o));
        EXPECT_EQ(o.row(4), c->row4);
        EXPECT_EQ(o.install_program_ran, c->status == 0);
        // A failed run has no tail to look at.
        if (c->status != 0) continue;
        // An assertion, not an expectation, because received[3] below would be read past the end
        // of a shorter list. It leaves run_cases, so the cases after this one are not run.
        ASSERT_EQ(o.received.size(), 8u);
        EXPECT_EQ(o.received[3], c->update_place);
    }
}

} // namespace

TEST(HostilePlaces, PlacesThatNameNothing) {
    // The update library stays in the root of B throughout, so update_missing also shows that a
    // bad place is not quietly replaced by B:\. In the last case the library waits in B:\FILE\,
    // where it would be found if the file's name in the middle of the path were merely skipped.
    const Case cases[] = {
        {"unmapped drive", none, {"Q:\\"}, 1, update_missing, ""},
        {"unmapped drive alone", none, {"Q:"}, 1, update_missing, ""},
        {"a drive that is no letter", none, {"1:\\B"}, 1, update_missing, ""},
        {"a file as a folder", none, {"B:\\DRVL300U.UPK\\"}, 1, update_missing, ""},
        {"a file on the way", none, {"C:\\KAVORN\\KAVORN.EXE\\B\\"}, 1, update_missing, ""},
        {"the product's file as a folder",
         [](const FixtureTree& t) { t.file("B/FILE/DRVL300U.UPK"); },
         {"B:\\DRVL300U.UPK\\FILE"},
         1,
         update_missing,
         ""},
    };
    run_cases(std::begin(cases), std::end(cases));
}

TEST(HostilePlaces, LinksAreFollowedOnlyInsideTheirDrive) {
    // The folder outside stands beside the drives' folders in the tree and belongs to no drive. A
    // relative link starts from the folder that holds it, so one step up is enough from B, while
    // links in C/KAVORN need two. The refused links give the same message as a missing file.
    const Case cases[] = {
        {"a folder link out of every drive",
         [](const FixtureTree& t) {
             remove(t, "B/DRVL300U.UPK");
             t.link("B/ESCAPE", "../outside");
         },
         {"B:\\ESCAPE"},
         1,
         update_missing,
         ""},
        {"a file link out of every drive",
         [](const FixtureTree& t) {
             remove(t, "B/DRVL300U.UPK");
             t.link("B/DRVL300U.UPK", "../outside/DRVL300U.UPK");
         },
         {"B:"},
         1,
         update_missing,
         ""},
        {"an absolute link out of every drive",
         [](const FixtureTree& t) {
             remove(t, "B/DRVL300U.UPK");
             // The target has no ".." in it, so the place it leads to must be judged, not the look
             // of the link.
             t.link("B/ABS", t.path("outside").c_str());
         },
         {"B:\\ABS\\"},
         1,
         update_missing,
         ""},
        {"a link into another drive",
         [](const FixtureTree& t) {
             remove(t, "B/DRVL300U.UPK");
             // The target exists, holds the library and lies in a mapped drive, yet it is refused:
             // a link must stay in the drive it starts from.
             t.file("C/LIB/DRVL300U.UPK");
             t.link("B/LIBLINK", "../C/LIB");
         },
         {"B:\\LIBLINK"},
         1,
         update_missing,
         ""},
        {"a link that loops",
         [](const FixtureTree& t) {
             remove(t, "B/DRVL300U.UPK");
             // The link names itself, so following it never ends in a folder. The run must finish
             // with the usual message.
             t.link("B/LOOP", "LOOP");
         },
         {"B:\\LOOP\\"},
         1,
         update_missing,
         ""},
        {"a link inside the drive",
         [](const FixtureTree& t) {
             update_library_in(t, "OLD");
             // The tail must show B:\NEW\, the place as it was given, and not the OLD that the
             // link leads to. The closing backslash is added.
             t.link("B/NEW", "OLD");
         },
         {"B:\\NEW"},
         0,
         "",
         "B:\\NEW\\"},
        {"the install program linked out of every drive",
         [](const FixtureTree& t) {
             remove(t, "C/KAVORN/BRASKO.EXE");
             // The link is there before the run starts, so the search itself refuses it and row 4
             // says that the program is missing.
             t.link("C/KAVORN/BRASKO.EXE", "../../outside/BRASKO.EXE");
         },
         {"B:"},
         1,
         program_missing,
         ""},
        {"the product linked out of every drive",
         [](const FixtureTree& t) {
             remove(t, "C/KAVORN/KAVORN.EXE");
             t.link("C/KAVORN/KAVORN.EXE", "../../outside/KAVORN.EXE");
         },
         {"B:"},
         1,
         product_missing,
         ""},
    };
    run_cases(std::begin(cases), std::end(cases));
}

TEST(HostilePlaces, DotDotStopsAtTheRootOfItsDrive) {
    // A ".." at the root stays at the root, as in DOS. B:\..\..\..\OUTSIDE is thus B:\OUTSIDE,
    // which does not exist, although the tree has a folder of that name, case aside, next to B.
    const Case cases[] = {
        {"up from the root",
         [](const FixtureTree& t) { remove(t, "B/DRVL300U.UPK"); },
         {"B:\\..\\..\\..\\OUTSIDE"},
         1,
         update_missing,
         ""},
        {"up from the current directory",
         [](const FixtureTree& t) { remove(t, "B/DRVL300U.UPK"); },
         {"B:..\\..\\..\\OUTSIDE\\X.Y"},
         1,
         update_missing,
         ""},
        {"a relative chain is a name",
         [](const FixtureTree& t) { remove(t, "B/DRVL300U.UPK"); },
         {"..\\..\\..\\..\\..\\..\\OUTSIDE\\"},
         1,
         update_missing,
         ""},
        {"over to a sibling of the drive's folder",
         [](const FixtureTree& t) {
             remove(t, "B/DRVL300U.UPK");
             // C:\..\B comes to C:\B, and there is no such folder. The library in the root of C
             // would be found if the missing B were dropped from the path.
             t.file("C/DRVL300U.UPK");
         },
         {"C:\\..\\B"},
         1,
         update_missing,
         ""},
        {"down and up again inside the drive",
         [](const FixtureTree& t) {
             remove(t, "B/DRVL300U.UPK");
             // C:\KAVORN\..\LIB comes to C:\LIB, where the library is. The tail keeps the ".." as
             // typed and only gains a backslash.
             t.file("C/LIB/DRVL300U.UPK");
         },
         {"C:\\KAVORN\\..\\LIB"},
         0,
         "",
         "C:\\KAVORN\\..\\LIB\\"},
    };
    run_cases(std::begin(cases), std::end(cases));
}

TEST(HostilePlaces, NamesThatDifferOnlyInCase) {
    // These cases need a host file system that tells Lib from lib. Capitals come first in byte
    // order, L being 4Ch and l 6Ch, so Lib is taken before lib. The tail is in upper case however
    // the argument was typed.
    const Case cases[] = {
        // Of folders equal but for case, the first in byte order is taken.
        {"the library in the first of two folders",
         [](const FixtureTree& t) {
             update_library_in(t, "Lib");
             t.folder("B/lib");
         },
         {"b:\\lib"},
         0,
         "",
         "B:\\LIB\\"},
        {"the library in the second of two folders",
         [](const FixtureTree& t) {
             update_library_in(t, "lib");
             // The empty Lib comes first and is taken. The search does not go on to lib, where the
             // library is.
             t.folder("B/Lib");
         },
         {"b:\\lib"},
         1,
         update_missing,
         ""},
        {"the same file twice",
         [](const FixtureTree& t) { t.file("B/drvl300u.upk"); },
         {"B:"},
         0,
         "",
         "B:\\"},
        {"a file in lower case",
         [](const FixtureTree& t) {
             remove(t, "B/DRVL300U.UPK");
             t.file("B/drvl300u.upk");
         },
         {"B:"},
         0,
         "",
         "B:\\"},
    };
    run_cases(std::begin(cases), std::end(cases));
}

TEST(HostilePlaces, NamesLongerThanEightDotThree) {
    // The limit is on the files looked for, not on the folder given: a folder name of 14 letters
    // is accepted, and its tail is not shortened.
    const Case cases[] = {
        {"an extension of four",
         [](const FixtureTree& t) {
             remove(t, "B/DRVL300U.UPK");
             // DOS would cut the name typed here to DRVL300U.UPK. A host file of this name must
             // not be taken for the library all the same.
             t.file("B/DRVL300U.UPKX");
         },
         {"B:"},
         1,
         update_missing,
         ""},
        {"a name of nine",
         [](const FixtureTree& t) {
             remove(t, "B/DRVL300U.UPK");
             // Nine letters before the dot; cut to eight they would match.
             t.file("B/DRVL300UU.UPK");
         },
         {"B:"},
         1,
         update_missing,
         ""},
        {"a long folder name",
         [](const FixtureTree& t) { update_library_in(t, "LongFolderName"); },
         {"B:\\LONGFOLDERNAME"},
         0,
         "",
         "B:\\LONGFOLDERNAME\\"},
        {"a long module file is not seen",
         [](const FixtureTree& t) {
             remove(t, "C/KAVORN/QMD300.KVL");
             // QMD299000 has nine letters, so the file is passed over. With QMD300.KVL gone no
             // module file is left to see, and the run still goes through.
             t.file("C/KAVORN/QMD299000.KVL");
         },
         {"B:"},
         0,
         "",
         "B:\\"},
    };
    run_cases(std::begin(cases), std::end(cases));
}

TEST(HostilePlaces, ModuleFilesWithOddVersions) {
    // The version is the three characters after QMD, whatever they are. QMD.KVL therefore gives
    // ".KV" and QMD31.KVL gives "31.", with the dot and part of the extension, and the message
    // repeats them as they stand.
    const Case cases[] = {
        {"QMD.KVL",
         [](const FixtureTree& t) {
             remove(t, "C/KAVORN/QMD300.KVL");
             t.file("C/KAVORN/QMD.KVL");
         },
         {"B:"},
         1,
         "The .KV version of KAVORN residing in C:\\KAVORN\\ is not a version",
         ""},
        {"QMD31.KVL",
         [](const FixtureTree& t) {
             remove(t, "C/KAVORN/QMD300.KVL");
             t.file("C/KAVORN/QMD31.KVL");
         },
         {"B:"},
         1,
         "The 31. version of KAVORN residing in C:\\KAVORN\\ is not a version",
         ""},
        {"QMDABC.KVL",
         [](const FixtureTree& t) {
             remove(t, "C/KAVORN/QMD300.KVL");
             t.file("C/KAVORN/QMDABC.KVL");
         },
         {"B:"},
         1,
         "The ABC version of KAVORN residing in C:\\KAVORN\\ is not a version",
         ""},
        {"QMD-12.KVL",
         [](const FixtureTree& t) {
             remove(t, "C/KAVORN/QMD300.KVL");
             t.file("C/KAVORN/QMD-12.KVL");
         },
         {"B:"},
         1,
         "The -12 version of KAVORN residing in C:\\KAVORN\\ is not a version",
         ""},
        {"QMD30000.KVL",
         [](const FixtureTree& t) {
             remove(t, "C/KAVORN/QMD300.KVL");
             // Eight letters, so the name fits. The first three characters after QMD are 300, the
             // number in DRVL300.KVL, and the run succeeds.
             t.file("C/KAVORN/QMD30000.KVL");
             t.file("C/KAVORN/DRVL300.KVL");
         },
         {"B:"},
         0,
         "",
         "B:\\"},
        {"a module file that is a folder",
         [](const FixtureTree& t) {
             remove(t, "C/KAVORN/QMD300.KVL");
             // A folder is no module file, so 299 is not taken as the version and the run ends as
             // if no module file were there.
             t.folder("C/KAVORN/QMD299.KVL");
         },
         {"B:"},
         0,
         "",
         "B:\\"},
    };
    run_cases(std::begin(cases), std::end(cases));
}

TEST(HostilePlaces, FilesThatAreFolders) {
    // Each name is still in its place, so a test for mere existence would pass. The folder must
    // count as missing and bring the message that belongs to that file.
    const Case cases[] = {
        {"the installed library",
         [](const FixtureTree& t) {
             remove(t, "C/KAVORN/DRVL300.KVL");
             t.folder("C/KAVORN/DRVL300.KVL");
         },
         {"B:"},
         1,
         library_missing,
         ""},
        {"the update library",
         [](const FixtureTree& t) {
             remove(t, "B/DRVL300U.UPK");
             t.folder("B/DRVL300U.UPK");
         },
         {"B:"},
         1,
         update_missing,
         ""},
        {"the product",
         [](const FixtureTree& t) {
             remove(t, "C/KAVORN/KAVORN.EXE");
             t.folder("C/KAVORN/KAVORN.EXE");
         },
         {"B:"},
         1,
         product_missing,
         ""},
    };
    run_cases(std::begin(cases), std::end(cases));
}

// A host folder may hold characters no DOS name can: DOS would not find a
// path through it, and a directory string holding a blank or a quote would
// reach the install program as other words than the ones composed.
TEST(HostilePlaces, FolderNamesNoDosNameHolds) {
    // The library really lies in each of these folders on the host, so a message that it is
    // missing can only come from the rule on names. The rule holds for each name on the way, as MY
    // DIR\SUB shows. The last case has 13 characters and two of its signs are brackets; neither
    // its length nor they are a bar.
    const Case cases[] = {
        {"a blank",
         [](const FixtureTree& t) { update_library_in(t, "MY DIR"); },
         {"B:\\MY DIR"},
         1,
         update_missing,
         ""},
        {"a double quote",
         [](const FixtureTree& t) { update_library_in(t, "A\"B"); },
         {"B:\\A\"B"},
         1,
         update_missing,
         ""},
        {"a tab",
         [](const FixtureTree& t) { update_library_in(t, "A\tB"); },
         {"B:\\A\tB"},
         1,
         update_missing,
         ""},
        {"a plus",
         [](const FixtureTree& t) { update_library_in(t, "A+B"); },
         {"B:\\A+B"},
         1,
         update_missing,
         ""},
        {"bytes above 127",
         [](const FixtureTree& t) { update_library_in(t, "M\xC3\x9CLLER"); },
         {"B:\\M\xC3\x9CLLER"},
         1,
         update_missing,
         ""},
        {"a folder on the way",
         [](const FixtureTree& t) { update_library_in(t, "MY DIR/SUB"); },
         {"B:\\MY DIR\\SUB"},
         1,
         update_missing,
         ""},
        {"dots and DOS characters are fine",
         [](const FixtureTree& t) { update_library_in(t, "V1.2_(NEW)-~!"); },
         {"B:\\V1.2_(NEW)-~!\\"},
         0,
         "",
         "B:\\V1.2_(NEW)-~!\\"},
    };
    run_cases(std::begin(cases), std::end(cases));
}

// As root every folder is readable; the program then runs as another user.
TEST(HostilePlaces, FoldersThatCannotBeRead) {
    struct Locked {
        const char* name;
        const char* folder; // below the tree
        unsigned mode;
        std::vector<std::string> args;
        const char* row4;
    };
    // Names are matched without regard to case, which takes a listing of the folder: with 0111 it
    // can be entered but not listed. With 0444 it can be listed, but the files in it cannot be
    // reached. In the last case the current directory itself is shut, so the product is already
    // missing before the update library matters.
    const Locked cases[] = {
        {"no permission at all", "B/LOCKED", 0, {"B:\\LOCKED"}, update_missing},
        {"searchable, not readable", "B/LOCKED", 0111, {"B:\\LOCKED"}, update_missing},
        {"readable, not searchable", "B/LOCKED", 0444, {"B:\\LOCKED"}, update_missing},
        {"a locked folder on the way", "B/LOCKED", 0, {"B:\\LOCKED\\SUB"}, update_missing},
        {"the current directory", "C/KAVORN", 0111, {"B:"}, product_missing},
    };
    // Permissions do not hold root back. Without another user to run as, the locked folders would
    // be open and each case would fail, so the whole test is skipped.
    if (!permissions_bind(FencedInstallation().tree))
        GTEST_SKIP() << "running as root, and no other user can reach the program";
    for (const Locked& c : cases) {
        SCOPED_TRACE(c.name);
        FencedInstallation inst;
        remove(inst.tree, "B/DRVL300U.UPK");
        // A library at both depths, so that the lock alone can be why B:\LOCKED or B:\LOCKED\SUB
        // yields nothing.
        inst.tree.file("B/LOCKED/DRVL300U.UPK");
        inst.tree.file("B/LOCKED/SUB/DRVL300U.UPK");
        // Only after the files are in place: with the folder locked they could not be created.
        chmod(inst.tree.path(c.folder).c_str(), c.mode);
        Invocation run = inst.typical(c.args);
        run.as_other_user = true;
        Outcome o = run_loftex(inst.tree, run);
        // Opened again before the checks, since at mode 0 an ordinary owner can neither list the
        // folder nor empty it.
        chmod(inst.tree.path(c.folder).c_str(), 0755);
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_TRUE(frame_intact(o));
        EXPECT_EQ(o.row(4), c.row4);
        EXPECT_FALSE(o.install_program_ran);
    }
}
