/*
 * Checks that the mount lines of a DOSBox configuration become a table of drives with a list of
 * problems, and that the other sections can be taken out as settings. drives_of turns a parsed
 * text into one string, so a single comparison covers letters, folders, order and reasons. The
 * first two tests work on literal texts; the last has DOSBox write a configuration, appends mounts
 * to it and passes the result through both functions, and is skipped where DOS tests cannot run.
 */
#include <gtest/gtest.h>

#include "host/dosview/dosbox_conf.h"
#include "support/dos_fixture.h"
#include "support/dosbox.h"
#include "support/loftex_run.h"

#include <string>

namespace {

// The table as "C=/x B=/y", then each problem as " | 3: reason".
std::string drives_of(const std::string& text, const char* home = "/home/u") {
    host::ConfDrives drives = host::dosbox_conf_drives(text, home);
    std::string out;
    // Nothing is sorted here, so the expected strings also fix the order of the table: mounting c
    // before b must still give "B=/dos/b C=/dos/c".
    for (const host::ConfMount& m : drives.mounts) {
        if (!out.empty()) out += ' ';
        // Drives count from 0 for A, so drive 2 prints as C.
        out += static_cast<char>('A' + m.drive);
        out += '=' + m.folder;
    }
    // Each problem brings its own leading blank, so a text with problems and no drive gives a
    // string that starts with " | ".
    for (const host::ConfProblem& p : drives.problems)
        out += " | " + std::to_string(p.line) + ": " + p.reason;
    return out;
}

TEST(DosboxConf, DrivesFromTheAutoexecSection) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"plain", "[autoexec]\nmount c /dos/c\nmount b /dos/b\n", "B=/dos/b C=/dos/c"},
        {"letters in either case, with a colon", "[AutoExec]\nMOUNT C: /x\nMount d /y\n",
         "C=/x D=/y"},
        {"quotes hold blanks", "[autoexec]\nmount c \"/home/u/my dos\"\n", "C=/home/u/my dos"},
        {"tabs and blanks around", "[autoexec]\n\t mount\tc\t/x  \n", "C=/x"},
        {"CR LF line ends", "[sdl]\r\nfullscreen=false\r\n[autoexec]\r\nmount c /x\r\nc:\r\n",
         "C=/x"},
        {"the home folder", "[autoexec]\nmount c ~/dos\nmount d ~\nmount e ~x/dos\n",
         "C=/home/u/dos D=/home/u E=~x/dos"},
        {"options taken and left aside",
         "[autoexec]\nmount a /fl -t floppy\nmount -t cdrom d /cd -label DISC\n"
         "mount c /x -freesize 1024\n",
         "A=/fl C=/x D=/cd"},
        {"comments and other commands",
         "[autoexec]\n# mount c /no\n% mount d /no\n@echo off\nc:\ncd \\kavorn\n"
         "@mount c /yes\n",
         "C=/yes"},
        {"mount alone lists", "[autoexec]\nmount\nmount c /x\n", "C=/x"},
        {"a later line replaces", "[autoexec]\nmount c /first\nmount C /second\n", "C=/second"},
        {"unmounted", "[autoexec]\nmount c /x\nmount b /y\nmount -u c\n", "B=/y"},
        {"mounted again after -u", "[autoexec]\nmount c /x\nmount -u C:\nmount c /z\n", "C=/z"},
        {"sections in any order, autoexec twice",
         "[autoexec]\nmount c /x\n[cpu]\ncore=auto\n[dos]\nmount b /in-dos-section\n"
         "[autoexec]\nmount b /y\n",
         "B=/y C=/x"},
        {"only the autoexec section", "mount c /before\n[sdl]\nmount d /sdl\n", ""},
        {"the program by its full name", "[autoexec]\nZ:\\MOUNT.COM c /x\n", "C=/x"},
        {"imgmount", "[autoexec]\nimgmount d /cd.iso -t iso\nmount c /x\n",
         "C=/x | 2: imgmount is not supported (disk images cannot be drives)"},
        {"overlay", "[autoexec]\nmount c /x\nmount c /ov -t overlay\n",
         "C=/x | 3: mount C: -t overlay is not supported (an overlay is no folder)"},
        {"no folder", "[autoexec]\nmount c\n", " | 2: mount C: names no folder"},
        {"no letter", "[autoexec]\nmount cd /x\nmount 1 /y\n",
         " | 2: mount names no drive letter | 3: mount names no drive letter"},
        {"DOSBox's own drive", "[autoexec]\nmount z /x\n",
         " | 2: mount Z: is not supported (Z: is DOSBox's own drive)"},
        {"no line end at the end", "[autoexec]\nmount c /x", "C=/x"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(drives_of(c.text), c.expected) << c.name;
    EXPECT_EQ(drives_of("[autoexec]\nmount c ~/dos\nmount d ~\nmount e ~x/dos\nmount f /f\n", ""),
              "E=~x/dos F=/f | 2: mount C: ~/dos: ~ is the home folder, and HOME is not "
              "set | 3: mount D: ~: ~ is the home folder, and HOME is not set")
        << "without a home folder";
}

TEST(DosboxConf, SettingsKeepEverySectionButAutoexec) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    // A section runs up to the next header, so the blank line before [cpu] goes away with
    // [autoexec]. A last line without a line end is given one.
    const Case cases[] = {
        {"autoexec last", "[dos]\nxms=false\n[autoexec]\nmount c /x\nc:\n", "[dos]\nxms=false\n"},
        {"autoexec first", "# top\n[autoexec]\nmount c /x\n\n[cpu]\ncycles=max\n",
         "# top\n[cpu]\ncycles=max\n"},
        {"two of them", "[autoexec]\na\n[sdl]\nb=1\n[AUTOEXEC]\nc\n[dos]\nd=2\n",
         "[sdl]\nb=1\n[dos]\nd=2\n"},
        {"none", "[dos]\numb=true", "[dos]\numb=true\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(host::dosbox_conf_settings(c.text), c.expected) << c.name;
}

// The file DOSBox writes for a user on its first start, with mount lines
// added to its [autoexec] section as a user adds them.
TEST(DosboxConf, TheFileDosboxWrites) {
    std::string why = testing_support::dos_tests_unavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    dos_test::Tree home;
    std::string written = testing_support::first_dosbox_conf(home.root());
    ASSERT_FALSE(written.empty()) << "DOSBox wrote no configuration in " << home.root();
    // Appending works because [autoexec] is the last section written; the quotes keep the blank in
    // "dos b" within one folder name.
    std::string text = written + "mount c ~/dos/c\nmount B \"" + home.root() + "/dos b\"\nc:\n";
    // ~ becomes the default home of drives_of, /home/u, and not the folder DOSBox was started
    // with.
    EXPECT_EQ(drives_of(text), "B=" + home.root() + "/dos b C=/home/u/dos/c");
    std::string settings = host::dosbox_conf_settings(text);
    // The two sections that must remain are looked for first, since an empty result would pass the
    // two checks for absence.
    EXPECT_NE(settings.find("[dos]"), std::string::npos);
    EXPECT_NE(settings.find("[cpu]"), std::string::npos);
    EXPECT_EQ(settings.find("[autoexec]"), std::string::npos);
    EXPECT_EQ(settings.find("mount c"), std::string::npos);
}

} // namespace
