// Tests of find-first over the drive view: 8.3 names only, dot files hidden, a stable order.
#include <gtest/gtest.h>

#include "os/os.h"
#include "support/drive_fixture.h"

#include <cstdio>
#include <cstring>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using drive_test::Tree;

class DriveFind : public ::testing::Test {
  protected:
    void SetUp() override {
        tree.file("c/Kavorn/kavorn.exe");
        tree.file("c/Kavorn/qmd310.kvl");
        tree.file("c/Kavorn/QMD300.kvl");
        tree.file("c/Kavorn/qmd305.KVL");
        tree.file("c/Kavorn/Zeta");
        tree.file("c/Kavorn/alpha");
        tree.file("c/Kavorn/.kvl");
        tree.file("c/Kavorn/.profile");
        tree.file("c/hidden/.kvl");
        tree.folder("c/Kavorn/BRASKO.EXE");
        tree.folder("c/Kavorn/TWIN.TXT");
        tree.file("c/Kavorn/twin.txt");
        tree.file("c/Kavorn/longfilename.exe");
        tree.file("c/Kavorn/my file.txt");
        tree.file("c/a-very-long-folder-name/Drvl300.kvl");
        tree.file("c/links/real.txt");
        tree.link("c/links/inside.txt", "real.txt");
        tree.link("c/links/outside.txt", "../../outside/secret.txt");
        tree.link("c/links/dangling.txt", "nowhere");
        tree.link("c/links/folder.txt", "../Kavorn");
        tree.file("outside/secret.txt");
        ::mkfifo(tree.at("c/links/pipe.txt").c_str(), 0644);
        tree.file("b/setup.exe");
        ASSERT_EQ(drive_test::configure(tree, "C={root}/c;B={root}/b", "c/Kavorn"), "");
    }

    // The name found, or "" when the find fails.
    static std::string find(const char* pattern, std::uint16_t mask = 0) {
        FindRecord record;
        std::memset(&record, 'x', sizeof record);
        if (os_find_first(pattern, mask, &record) != 0) return "";
        EXPECT_EQ(record.attribute, mask ? record.attribute : 0x20) << pattern;
        return record.name;
    }

    Tree tree;
};

TEST_F(DriveFind, FindsThePlainFilesThatMatch) {
    struct Case {
        const char* pattern;
        const char* expected; // "" when nothing matches
    };
    const Case cases[] = {
        {"KAVORN.EXE", "KAVORN.EXE"},
        {"kavorn.exe", "KAVORN.EXE"},
        {"C:\\KAVORN\\KAVORN.EXE", "KAVORN.EXE"},
        {"\\kavorn\\*.EXE", "KAVORN.EXE"},
        // the first in order of the upper-case names, whatever the folder's order
        {"QMD*.KVL", "QMD300.KVL"},
        {"QMD31?.KVL", "QMD310.KVL"},
        {"*", "ALPHA"},
        {"*.*", "ALPHA"},
        // directories, dot files, long and blank-holding names are not seen
        {"BRASKO.EXE", ""},
        // of names equal but for case, the folder comes first in byte order
        {"TWIN.TXT", "TWIN.TXT"},
        {"TW*.*", "TWIN.TXT"},
        {"*.KVL", "QMD300.KVL"},
        {"\\HIDDEN\\*.KVL", ""},
        {"\\HIDDEN\\*.*", ""},
        {"LONGFILE.EXE", ""},
        {"MY*.TXT", ""},
        // a long folder name is a place like any other
        {"C:\\A-VERY-LONG-FOLDER-NAME\\DRVL300.KVL", "DRVL300.KVL"},
        {"\\a-very-long-folder-name\\DRVL???.KVL", "DRVL300.KVL"},
        {"B:SETUP.EXE", "SETUP.EXE"},
        {"B:KAVORN.EXE", ""},
        {"A:*.*", ""},
        {"C:\\NONE\\*.*", ""},
        {"C:\\KAVORN\\", ""},
        // links count when they lead to a plain file inside the drive
        {"\\LINKS\\INSIDE.TXT", "INSIDE.TXT"},
        {"\\LINKS\\OUTSIDE.TXT", ""},
        {"\\LINKS\\DANGLING.TXT", ""},
        {"\\LINKS\\FOLDER.TXT", ""},
        {"\\LINKS\\PIPE.TXT", ""},
        {"\\LINKS\\*.TXT", "INSIDE.TXT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find(c.pattern), c.expected) << "pattern \"" << c.pattern << "\"";
}

TEST_F(DriveFind, DirectoryBitAlsoFindsFolders) {
    FindRecord record;
    ASSERT_EQ(os_find_first("BRASKO.EXE", 0x10, &record), 0);
    EXPECT_STREQ(record.name, "BRASKO.EXE");
    EXPECT_EQ(record.attribute, 0x10);
}

TEST_F(DriveFind, TooLongPatternFailsAndLeavesTheRecord) {
    std::string pattern = "C:\\" + std::string(72, 'A') + "\\*.*"; // 79 characters
    tree.file("c/" + std::string(72, 'a') + "/x");
    EXPECT_EQ(find(pattern.c_str()), "X");
    pattern.insert(3, "B");
    FindRecord record;
    std::memset(&record, 'x', sizeof record);
    EXPECT_EQ(os_find_first(pattern.c_str(), 0, &record), -1);
    EXPECT_EQ(record.name[0], 'x');
}

// A run reads each folder once: what it lists is kept for the run, while
// each name is looked at anew when it matches; the next run sees the
// folder as it is then.
TEST_F(DriveFind, FoldersAreReadOncePerRun) {
    EXPECT_EQ(find("QMD*.KVL"), "QMD300.KVL");
    tree.file("c/Kavorn/drvl300u.upk");
    tree.file("c/Kavorn/qmd100.kvl");
    std::remove(tree.at("c/Kavorn/QMD300.kvl").c_str());
    EXPECT_EQ(find("DRVL300U.UPK"), "") << "a file made after the folder was read";
    EXPECT_EQ(find("QMD*.KVL"), "QMD305.KVL") << "a file removed after the folder was read";
    tree.file("b/later.txt");
    EXPECT_EQ(find("B:LATER.TXT"), "LATER.TXT") << "a folder not read before";

    ASSERT_EQ(drive_test::configure(tree, "C={root}/c;B={root}/b", "c/Kavorn"), "");
    EXPECT_EQ(find("DRVL300U.UPK"), "DRVL300U.UPK");
    EXPECT_EQ(find("QMD*.KVL"), "QMD100.KVL");
}

// What a run has read never stands in for what a folder is now: a folder
// read once and then swapped for a link out of the drive leads nowhere. A
// drive's folder is the folder the table opened, wherever it is moved and
// whatever is put at its path afterwards.
TEST_F(DriveFind, ASwappedFolderLeadsNowhere) {
    tree.file("c/sub/secret.txt");
    tree.file("outside/sub/secret.txt");
    tree.file("outside/sub/other.exe");
    ASSERT_EQ(drive_test::configure(tree, "C={root}/c;B={root}/b", "c/Kavorn"), "");
    EXPECT_EQ(find("\\SUB\\*.TXT"), "SECRET.TXT");
    ASSERT_EQ(std::rename(tree.at("c/sub").c_str(), tree.at("c/old").c_str()), 0);
    tree.link("c/sub", "../outside/sub");
    EXPECT_EQ(find("\\SUB\\*.TXT"), "") << "a folder swapped for a link out of the drive";
    EXPECT_EQ(find("\\SUB\\SECRET.TXT"), "");

    EXPECT_EQ(find("B:SETUP.EXE"), "SETUP.EXE");
    ASSERT_EQ(std::rename(tree.at("b").c_str(), tree.at("b-old").c_str()), 0);
    tree.link("b", "outside/sub");
    EXPECT_EQ(find("B:OTHER.EXE"), "") << "the folder a link at the drive's path names";
    EXPECT_EQ(find("B:SETUP.EXE"), "SETUP.EXE") << "the drive's own folder, moved";
    ::unlink(tree.at("b").c_str());
    tree.file("b/new.exe");
    EXPECT_EQ(find("B:NEW.EXE"), "") << "a folder made at the drive's path";
    EXPECT_EQ(find("B:SETUP.EXE"), "SETUP.EXE");
}

TEST_F(DriveFind, UnreadableFolderFails) {
    tree.file("c/locked/x.txt");
    tree.file("c/open/x.txt");
    ::chmod(tree.at("c/locked").c_str(), 0);
    // A new run, which sees the folders just made.
    ASSERT_EQ(drive_test::configure(tree, "C={root}/c;B={root}/b", "c/Kavorn"), "");
    if (::geteuid() != 0) {
        EXPECT_EQ(find("\\OPEN\\X.TXT"), "X.TXT");
        EXPECT_EQ(find("\\LOCKED\\X.TXT"), "");
        EXPECT_EQ(find("\\LOCKED\\*.*"), "");
        return;
    }
    // Root reads any folder, so the search runs as an ordinary user in a
    // child process.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        FindRecord record;
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        if (os_find_first("\\OPEN\\X.TXT", 0, &record) != 0) ::_exit(2);
        bool locked_found = os_find_first("\\LOCKED\\X.TXT", 0, &record) == 0 ||
                            os_find_first("\\LOCKED\\*.*", 0, &record) == 0;
        ::_exit(locked_found ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) >= 2)
        GTEST_SKIP() << "cannot search as an ordinary user here (setuid failed or the tree is "
                        "not readable by others)";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a folder that cannot be read was searched";
}

// Two drives at the roots of two file systems, whose folders have the same
// inode number (each tmpfs numbers its root 1): each is listed as itself,
// not as the other. The file systems are mounted in a mount namespace of a
// child's own, which needs root.
TEST_F(DriveFind, DrivesOnTwoFileSystemsWithOneInodeNumberAreTwoDrives) {
    tree.folder("one");
    tree.folder("two");
    enum {
        listed_apart = 0,
        listed_as_one = 1,
        no_namespace = 2,
        root_not_private = 3,
        no_mount = 4,
        other_inodes = 5
    };
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0) ::_exit(no_namespace);
        // Else the mounts would reach the namespace the tests run in.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(root_not_private);
        for (const char* folder : {"one", "two"})
            if (::mount("loftex-test", tree.at(folder).c_str(), "tmpfs", 0, "size=64k") != 0)
                ::_exit(no_mount);
        struct stat one, two;
        if (::stat(tree.at("one").c_str(), &one) != 0 ||
            ::stat(tree.at("two").c_str(), &two) != 0 || one.st_ino != two.st_ino ||
            one.st_dev == two.st_dev)
            ::_exit(other_inodes);
        tree.file("one/first.txt");
        tree.file("two/second.txt");
        if (!drive_test::configure(tree, "C={root}/one;D={root}/two", "one").empty())
            ::_exit(listed_as_one);
        bool apart = find("C:\\*.TXT") == "FIRST.TXT" && find("D:\\*.TXT") == "SECOND.TXT" &&
                     find("D:\\FIRST.TXT").empty();
        ::_exit(apart ? listed_apart : listed_as_one);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    switch (WEXITSTATUS(status)) {
    case no_namespace:
        GTEST_SKIP() << "no mount namespace of its own here (needs root)";
    case root_not_private:
        GTEST_SKIP() << "\"/\" is no mount point here (a chroot?), so the mounts cannot be kept "
                        "apart";
    case no_mount:
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    case other_inodes:
        GTEST_SKIP() << "the two tmpfs roots have different inode numbers here";
    default:
        EXPECT_EQ(WEXITSTATUS(status), listed_apart) << "one drive listed as the other";
    }
}

} // namespace
