// Tests of the drives of a DOSBox configuration.
#include <gtest/gtest.h>

#include "host/driveview/dosbox_conf.h"
#include "host/driveview/dosbox_reading.h"
#include "support/dosbox.h"
#include "support/drive_fixture.h"
#include "support/loftex_run.h"

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Every folder is there but those whose name holds "missing".
bool is_folder_unless_missing(const std::string& folder) {
    // Looks at the text alone, so the tables below give the same result whatever folders the
    // machine has.
    return folder.find("missing") == std::string::npos;
}

// The table as "C=/x B=/y", then each problem as " | 3: reason".
std::string drives_of(const std::string& text, const char* home = "/home/u") {
    host::ConfDrives drives = host::dosbox_conf_drives(text, home, is_folder_unless_missing);
    std::string out;
    // The order is the one the parser returns, so a case that mounts c before b also checks that B
    // is listed first.
    for (const host::ConfMount& m : drives.mounts) {
        if (!out.empty()) out += ' ';
        out += static_cast<char>('A' + m.drive);
        out += '=' + m.folder;
    }
    // Problems follow all the drives, in the parser's order. Comparing the whole string means that
    // a problem no case expects fails the test as well.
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
        {"a letter mounted again keeps its first folder",
         "[autoexec]\nmount c /first\nmount C /second\nmount c: /first\n",
         "C=/first | 3: mount C: /second: the drive is already mounted by line 2 | 4: mount C: "
         "/first: the drive is already mounted by line 2"},
        {"unmounted", "[autoexec]\nmount c /x\nmount b /y\nmount -u c\n", "B=/y"},
        {"mounted again after -u", "[autoexec]\nmount c /x\nmount -u C:\nmount c /z\n", "C=/z"},
        {"-u of a letter not mounted", "[autoexec]\nmount -u d\nmount d /y\nmount -u e\n", "D=/y"},
        {"a folder not there leaves the letter free",
         "[autoexec]\nmount c /missing\nmount c /x\nmount d ~/missing\n",
         "C=/x | 2: mount C: /missing: no such folder | 4: mount D: /home/u/missing: no such "
         "folder"},
        {"a refused mount leaves the first",
         "[autoexec]\nmount c /x\nmount c /ov -t overlay\nmount c /missing\nmount c\n",
         "C=/x | 3: mount C: -t overlay is not supported (an overlay is no folder) | 4: mount C: "
         "/missing: no such folder | 5: mount C: names no folder"},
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
    // With no home folder, ~ and ~/dos are refused on their own lines, while ~x/dos is an ordinary
    // name and passes. E and F show that reading goes on after a refusal.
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
    // Header names match without regard to case, so [AUTOEXEC] is dropped like [autoexec]. Text
    // before the first header is kept, as "# top" shows.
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

// Hostile configurations whose start-up DOSBox would still find in what is
// handed to it, were sections told apart otherwise than DOSBox does.
TEST(DosboxConf, SettingsHoldNothingDosboxTakesForAutoexec) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        // A std::string, unlike the other two fields, because some texts hold a NUL: the s suffix
        // keeps the full length, where a plain pointer would end the text at that byte.
        std::string text;
        const char* expected;
    };
    // A name ends at a NUL, so "[autoexec\0]" counts as autoexec. An unknown header does not end
    // the section before it: the mount below [bogus] is still start-up and must go, and only [dos]
    // brings the text back into the settings.
    const Case cases[] = {
        {"a NUL in the name", "[dos]\nxms=false\n[autoexec\0]\nmount c /other\n"s,
         "[dos]\nxms=false\n"},
        {"a NUL and more", "[cpu]\n[AUTOEXEC\0cpu]\nmount c /other\n"s, "[cpu]\n"},
        {"a section DOSBox does not know goes on with autoexec",
         "[autoexec]\nmount c /x\n[bogus]\nmount c /other\n[dos]\nxms=false\n",
         "[dos]\nxms=false\n"},
        {"text after the bracket", "[autoexec]junk\nmount c /other\n", ""},
        {"the first bracket closes", "[autoexec]]\nmount c /other\n", ""},
        {"blanks, tabs and a form feed before", " \t\f[autoexec]\nmount c /other\n", ""},
        {"a bracket not closed is no header", "[autoexec]\n[dos\nmount c /other\n", ""},
        {"blanks inside are part of the name", "[dos]\n[ autoexec ]\na=1\n",
         "[dos]\n[ autoexec ]\na=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string settings = host::dosbox_conf_settings(c.text);
        EXPECT_EQ(settings, c.expected);
        // The settings are read once more by the function that lists the autoexec lines. It must
        // find none, which ties the two functions to one idea of where a section starts.
        EXPECT_EQ(host::dosbox_autoexec_lines(settings), std::vector<int>{});
    }
}

TEST(DosboxConf, ControlBytesAreRefusedByLine) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        int line; // 0: none
        const char* byte;
    };
    const Case cases[] = {
        {"[dos]\r\n\tumb=true\r\n", 0, ""},
        {"caf\xC3\xA9=1\n", 0, ""},
        {"[autoexec\0]\n"s, 1, "0x00"},
        {"a\nb\nc\x01\n\x02", 3, "0x01"},
        {"\n\n\v", 3, "0x0B"},
        {"x\x7F", 1, "0x7F"},
        {"x\x1F", 1, "0x1F"},
    };
    for (const Case& c : cases) {
        // PrintToString shows the control bytes as escapes, so a failing case can be told from the
        // others in the output.
        SCOPED_TRACE(testing::PrintToString(c.text));
        std::optional<host::ConfProblem> refusal = host::dosbox_conf_refusal(c.text);
        // Stops the test when a refusal is wrongly there or wrongly absent, so the checks further
        // down run only when one was expected and given.
        ASSERT_EQ(refusal.has_value(), c.line != 0);
        if (!refusal) continue;
        EXPECT_EQ(refusal->line, c.line);
        EXPECT_EQ(refusal->reason, std::string("holds the control byte ") + c.byte +
                                       ", which DOSBox does not read as text");
    }
}

// DOSBox itself tells which lines belong to [autoexec]: each case's header
// comes after a [dos] section and is followed by a line that makes a file;
// the file is there exactly when the model takes that line for autoexec.
TEST(DosboxConf, SectionsAsDosboxItselfReadsThem) {
    std::string why = testing_support::dosbox_unavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    using namespace std::string_literals;
    // Some entries are two lines long, to see what a second header does to the section opened by
    // the first. The line count below has to allow for them.
    const std::string headers[] = {
        "[autoexec]"s,          "[AutoExec]"s,        "[autoexec\0]"s,
        "[autoexec\0dos]"s,     "[autoexec]junk"s,    "[autoexec]]"s,
        " \t\f\r[autoexec]"s,   "\v[autoexec]"s,      "[ autoexec ]"s,
        "[autoexec ]"s,         "[autoexec"s,         "#[autoexec]"s,
        "[autoexec]\n[bogus]"s, "[autoexec]\n[dos]"s, "[autoexec]\n[autoexec\0]"s,
        "[autoexec\x01]"s,
    };
    drive_test::Tree tree;
    tree.folder("d");
    tree.folder("home");
    // Mounts a folder of the tree and makes it the current drive, so that the echo lines, which
    // name no drive, leave their files where the test can look for them.
    std::string text = "[autoexec]\nmount d \"" + tree.at("d") + "\"\nd:\n";
    std::vector<int> hit_lines;
    // The lines written so far: the header, the mount and "d:".
    int line = 3;
    for (std::size_t i = 0; i < std::size(headers); ++i) {
        // [dos] closes whatever section the case before left open, so each echo depends on its own
        // header alone. The index in the file name ties the file to its case.
        text += "[dos]\n" + headers[i] + "\necho x>H" + std::to_string(i) + ".TXT\n";
        line += 3 + static_cast<int>(std::count(headers[i].begin(), headers[i].end(), '\n'));
        hit_lines.push_back(line);
    }
    // The last case may leave another section open, so exit needs an autoexec header of its own to
    // be run and end DOSBox.
    text += "[autoexec]\nexit\n";
    tree.file("dosbox.conf", text);
    // A run that failed would leave no files, which would look just like DOSBox passing over every
    // line, so the test must stop here.
    ASSERT_TRUE(testing_support::run_dosbox(tree.at("dosbox.conf"), tree.at("home"), 60));
    // The model reads the very text DOSBox was given, so the lines in hit_lines mean the same to
    // both.
    std::vector<int> autoexec = host::dosbox_autoexec_lines(text);
    for (std::size_t i = 0; i < std::size(headers); ++i) {
        SCOPED_TRACE(testing::PrintToString(headers[i]));
        struct stat st;
        bool ran = stat(tree.at("d/H" + std::to_string(i) + ".TXT").c_str(), &st) == 0;
        // True when the line of this case's echo is listed as an autoexec line, and listed once.
        bool model = std::count(autoexec.begin(), autoexec.end(), hit_lines[i]) == 1;
        EXPECT_EQ(model, ran) << (ran ? "DOSBox ran the line" : "DOSBox did not run the line");
    }
}

// DOSBox itself tells which folder each letter has once the mount lines
// have run: after them every letter of the table writes a file of its own
// name, and the file lands in the folder DOSBox gave that letter.
TEST(DosboxConf, MountsAsDosboxItselfMakesThem) {
    std::string why = testing_support::dosbox_unavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    struct Case {
        const char* name;
        char letter;
        const char* lines; // "{1}", "{2}": the two folders; "{file}": a file
    };
    // Each case has a letter of its own, so all of them share one DOSBox run without disturbing
    // each other. For C the first folder must win; for L, the -u frees the letter, the second
    // folder takes it, and the last mount comes too late.
    const Case cases[] = {
        {"mounted twice", 'C', "mount c {1}\nmount c {2}"},
        {"mounted twice, the second in capitals with a colon", 'D', "mount d {1}\nMOUNT D: {2}"},
        {"unmounted, then mounted again", 'E', "mount e {1}\nmount -u e\nmount e {2}"},
        {"unmounted with a colon", 'F', "mount f {1}\nmount -u F:"},
        {"unmounted before any mount", 'G', "mount -u g\nmount g {2}"},
        {"a folder not there first", 'H', "mount h {1}/missing\nmount h {2}"},
        {"a file first", 'I', "mount i {file}\nmount i {2}"},
        {"an overlay on top", 'J', "mount j {1}\nmount j {2} -t overlay"},
        {"a failed image first", 'K', "imgmount k {file} -t iso\nmount k {2}"},
        {"three times, unmounted between the last two", 'L',
         "mount l {1}\nmount l {2}\nmount -u l\nmount l {2}\nmount l {1}"},
    };
    drive_test::Tree tree;
    tree.folder("home");
    tree.folder("one");
    tree.folder("two");
    tree.file("afile", "not a folder");
    auto with_places = [&](std::string text) {
        const std::pair<std::string, std::string> places[] = {
            {"{1}", tree.at("one")}, {"{2}", tree.at("two")}, {"{file}", tree.at("afile")}};
        // Replaces every occurrence of each placeholder, searching again from the start after each
        // one. The loop ends only because the paths put in do not hold the placeholder themselves.
        for (const auto& [name, path] : places)
            for (std::size_t at; (at = text.find(name)) != std::string::npos;)
                text.replace(at, name.size(), path);
        return text;
    };
    std::string text = "[autoexec]\n";
    for (const Case& c : cases) text += with_places(c.lines) + "\n";
    // The letter is part of the path, as in "echo x>C:\C.TXT", so the current drive does not
    // matter. These lines come after the mounts of all cases, and so show the final state of each
    // letter.
    for (const Case& c : cases)
        text += std::string("echo x>") + c.letter + ":\\" + c.letter + ".TXT\n";
    text += "exit\n";
    tree.file("dosbox.conf", text);
    ASSERT_TRUE(testing_support::run_dosbox(tree.at("dosbox.conf"), tree.at("home"), 60));
    // The model is asked about the real disk here, with the same home folder as the run. S_ISDIR
    // is needed for the case that mounts a file: stat succeeds on it, yet it must be refused as a
    // folder.
    host::ConfDrives model =
        host::dosbox_conf_drives(text, tree.at("home"), [](const std::string& f) {
            struct stat st;
            return stat(f.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string mark = std::string(1, c.letter) + ".TXT";
        // Both start as "none", so a letter left without a drive, such as F after its -u, agrees
        // when neither side finds a folder.
        std::string dosbox = "none", ours = "none";
        // All cases write into the same two folders; the letter in the file name keeps their marks
        // apart.
        for (const char* folder : {"one", "two"}) {
            struct stat st;
            if (stat(tree.at(std::string(folder) + "/" + mark).c_str(), &st) == 0) dosbox = folder;
        }
        // A folder that is neither of the two is kept as its full path, so a mismatch shows where
        // the model put the drive.
        for (const host::ConfMount& m : model.mounts)
            if (m.drive == c.letter - 'A')
                ours = m.folder == tree.at("one")   ? "one"
                       : m.folder == tree.at("two") ? "two"
                                                    : m.folder;
        EXPECT_EQ(ours, dosbox) << "the folder of " << c.letter << ": (DOSBox's on the right)";
    }
}

// The file DOSBox writes for a user on its first start, with mount lines
// added to its [autoexec] section as a user adds them.
TEST(DosboxConf, TheFileDosboxWrites) {
    std::string why = testing_support::dos_tests_unavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    drive_test::Tree home;
    std::string written = testing_support::first_dosbox_conf(home.root());
    ASSERT_FALSE(written.empty()) << "DOSBox wrote no configuration in " << home.root();
    // These lines count as autoexec only because DOSBox writes that section last. The path of B is
    // quoted for the blank in "dos b".
    std::string text = written + "mount c ~/dos/c\nmount B \"" + home.root() + "/dos b\"\nc:\n";
    // drives_of is called with its default home, so ~ gives /home/u even though DOSBox ran with
    // another folder. Its folder check looks only for "missing" in the name, so neither folder has
    // to exist.
    EXPECT_EQ(drives_of(text), "B=" + home.root() + "/dos b C=/home/u/dos/c");
    std::string settings = host::dosbox_conf_settings(text);
    // Checks what stays before what goes: an empty string would satisfy both searches that must
    // find nothing.
    EXPECT_NE(settings.find("[dos]"), std::string::npos);
    EXPECT_NE(settings.find("[cpu]"), std::string::npos);
    EXPECT_EQ(settings.find("[autoexec]"), std::string::npos);
    EXPECT_EQ(settings.find("mount c"), std::string::npos);
    // Every section DOSBox writes is one the model knows.
    for (std::size_t at = 0; (at = written.find("\n[", at)) != std::string::npos; ++at) {
        // The search stops at the line end before the bracket, so the header starts one further on
        // and runs to the next line end. In "a\n[dos]\n" the match is at 1 and the next line end
        // at 7, which gives 7 - 1 - 1 = 5 characters, "[dos]".
        std::string header = written.substr(at + 1, written.find('\n', at + 1) - at - 1);
        host::DosboxLine read = host::dosbox_line(header);
        EXPECT_EQ(read.kind, host::DosboxLine::header) << header;
        // A section the model did not know would be read as a continuation of the one before it,
        // as [bogus] is above, and after [autoexec] its settings would be dropped.
        EXPECT_TRUE(host::dosbox_knows_section(read.section)) << header;
    }
}

} // namespace
