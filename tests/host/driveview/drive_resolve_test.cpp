// Tests of the resolver: from a DOS path to the host entry it names, through the drive table.
#include <gtest/gtest.h>

#include "host/driveview/drive_resolve.h"
#include "support/drive_fixture.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

using drive_test::Tree;

class DriveResolve : public ::testing::Test {
  protected:
    void SetUp() override {
        tree.file("c/Kavorn/Kavorn.exe");
        tree.folder("c/Kavorn/Sub");
        tree.file("c/Dup");
        tree.file("c/dup");
        tree.file("c/.hidden");
        tree.file("b/kavorn.exe");
        tree.file("outside/secret.txt");
        tree.link("c/escape", "../outside");
        tree.link("c/link.txt", "../outside/secret.txt");
        tree.link("c/inner.lnk", "Kavorn/Kavorn.exe");
        tree.link("c/dangling", "nowhere");
        tree.file("c/a-very-long-folder-name/x.txt");
        ASSERT_EQ(drive_test::configure(tree, "C={root}/c;B={root}/b", "c/Kavorn"), "");
    }
    Tree tree;
};

TEST_F(DriveResolve, NamesLeadToHostEntries) {
    struct Case {
        const char* dos;
        const char* host; // below the tree, nullptr when not found
    };
    const std::string too_long = "C:\\" + std::string(77, 'X');
    const Case cases[] = {
        {"KAVORN.EXE", "c/Kavorn/Kavorn.exe"},
        {"kavorn.exe", "c/Kavorn/Kavorn.exe"},
        {"C:\\KAVORN\\KAVORN.EXE", "c/Kavorn/Kavorn.exe"},
        {"c:/kavorn/sub", "c/Kavorn/Sub"},
        {"C:\\KAVORN\\\\SUB\\", "c/Kavorn/Sub"},
        {"", "c/Kavorn"},
        {"C:", "c/Kavorn"},
        {"\\", "c"},
        {"SUB\\..\\.\\KAVORN.EXE", "c/Kavorn/Kavorn.exe"},
        {"..\\KAVORN\\KAVORN.EXE", "c/Kavorn/Kavorn.exe"},
        // ".." at the root stays there, whatever lies above the folder
        {"C:\\..\\..\\KAVORN\\KAVORN.EXE", "c/Kavorn/Kavorn.exe"},
        {"..\\..\\..\\OUTSIDE\\SECRET.TXT", nullptr},
        // each drive has its own current directory: B: is at its root
        {"B:KAVORN.EXE", "b/kavorn.exe"},
        {"b:\\Kavorn.Exe", "b/kavorn.exe"},
        {"B:", "b"},
        {"A:\\KAVORN.EXE", nullptr},
        {"Z:", nullptr},
        {"1:\\X", nullptr},
        // the exact name first, else the first without case in byte order
        {"\\dup", "c/dup"},
        {"\\DUP", "c/Dup"},
        {"\\.HIDDEN", "c/.hidden"},
        {"\\A-VERY-LONG-FOLDER-NAME\\X.TXT", "c/a-very-long-folder-name/x.txt"},
        // links are followed only when they stay inside the drive
        {"\\INNER.LNK", "c/inner.lnk"},
        {"\\ESCAPE\\SECRET.TXT", nullptr},
        {"\\ESCAPE", nullptr},
        {"\\LINK.TXT", nullptr},
        {"\\DANGLING", nullptr},
        {"\\NONE", nullptr},
        {"KAVORN.EXE\\X", nullptr},
        {"KAV*.EXE", nullptr},
        {"KAVORN.EX?", nullptr},
        {too_long.c_str(), nullptr},
    };
    for (const Case& c : cases) {
        host::DriveResolved out;
        std::string got = host::drive_resolve(c.dos, out) ? out.host : "(none)";
        EXPECT_EQ(got, c.host ? tree.at(c.host) : "(none)") << "DOS path \"" << c.dos << "\"";
    }
}

// A folder a lookup reached is reached again only while its name still
// is that folder: moved out of the drive, or out and a link to it put
// back, it is not found; another folder in its place is the one found.
TEST(DriveResolveAgain, AFolderReachedBeforeIsLookedAtAnew) {
    struct Case {
        const char* name;
        void (*change)(const Tree&);
        const char* dos;
        const char* host; // below the tree, nullptr when not found
    };
    const Case cases[] = {
        {"moved out of the drive",
         [](const Tree& t) { std::rename(t.at("c/Kavorn").c_str(), t.at("outside/K").c_str()); },
         "C:\\KAVORN\\SUB", nullptr},
        {"moved out, a link to it in its place",
         [](const Tree& t) {
             std::rename(t.at("c/Kavorn").c_str(), t.at("outside/K").c_str());
             t.link("c/Kavorn", "../outside/K");
         },
         "C:\\KAVORN\\KAVORN.EXE", nullptr},
        {"moved out, another folder in its place",
         [](const Tree& t) {
             std::rename(t.at("c/Kavorn").c_str(), t.at("outside/K").c_str());
             t.file("c/Kavorn/Kavorn.exe", "the new one");
         },
         "C:\\KAVORN\\KAVORN.EXE", "c/Kavorn/Kavorn.exe"},
        {"renamed inside the drive",
         [](const Tree& t) { std::rename(t.at("c/Kavorn").c_str(), t.at("c/MOVED").c_str()); },
         "C:\\MOVED\\SUB", "c/MOVED/Sub"},
        {"renamed inside the drive, by its old name",
         [](const Tree& t) { std::rename(t.at("c/Kavorn").c_str(), t.at("c/MOVED").c_str()); },
         "C:\\KAVORN", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree;
        tree.file("c/Kavorn/Kavorn.exe");
        tree.folder("c/Kavorn/Sub");
        tree.folder("outside");
        // The current directory's lookup holds C:\KAVORN, this one SUB too.
        ASSERT_EQ(drive_test::configure(tree, "C={root}/c", "c/Kavorn"), "");
        host::DriveResolved out;
        ASSERT_TRUE(host::drive_resolve("C:\\KAVORN\\SUB", out));
        c.change(tree);
        bool found = host::drive_resolve(c.dos, out);
        EXPECT_EQ(found ? out.host : "(none)", c.host ? tree.at(c.host) : "(none)");
        struct stat st;
        if (found && c.host && stat(tree.at(c.host).c_str(), &st) == 0) {
            EXPECT_EQ(out.id, host::id_of(st)) << "another entry than the one at that name";
        }
    }
}

TEST(DosNormalize, DotsAreTextAndStopAtTheRoot) {
    struct Case {
        const char* directory;
        const char* rest;
        const char* expected; // nullptr: refused
    };
    const Case cases[] = {
        {"KAVORN\\SUB", "..\\X", "KAVORN\\X"},
        {"KAVORN", "\\BIN", "BIN"},
        {"KAVORN", "/BIN/./TOOLS/", "BIN\\TOOLS"},
        {"", "..\\..\\A", "A"},
        {"A\\B", "..\\..\\..", ""},
        {"A", "B:C", nullptr},
        {"A", "B*", nullptr},
        {"A", "MY DIR\\X", nullptr},
        {"A", "\\SUB\\Q\"UOTE", nullptr},
        {"A", "LONG-FOLDER.NAME.2\\~1", "A\\LONG-FOLDER.NAME.2\\~1"},
    };
    for (const Case& c : cases) {
        char out[host::dos_path_size - 3];
        std::string got =
            host::dos_normalize(c.directory, c.rest, out, sizeof out) ? out : "(none)";
        EXPECT_EQ(got, c.expected ? c.expected : "(none)") << c.directory << " + " << c.rest;
    }
    // Names taken off by ".." do not count against the length.
    std::string deep(70, 'D'), other(70, 'E');
    char out[host::dos_path_size - 3];
    EXPECT_TRUE(host::dos_normalize(deep.c_str(), ("..\\" + other).c_str(), out, sizeof out));
    EXPECT_EQ(std::string(out), other);
    EXPECT_FALSE(host::dos_normalize(deep.c_str(), "X\\YYYYYY", out, sizeof out));
}

} // namespace
