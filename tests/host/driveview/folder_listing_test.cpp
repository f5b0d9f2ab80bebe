// A folder's listing as one run reads it: the valid 8.3 names in find-first's
// order, the names that begin with a text, and the case-twin verdict the
// DOSBox route asks of the folders on a program's path.
#include <gtest/gtest.h>

#include "host/driveview/drive_case_twin.h"
#include "host/driveview/folder_listing.h"
#include "support/drive_fixture.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using drive_test::Tree;

// The names of the folder's listing, in order.
std::vector<std::string> listed(const host::FolderListing& listing, host::ListingRange range) {
    std::vector<std::string> names;
    for (std::size_t i = range.first; i < range.last; ++i) {
        char name[host::dos_name_longest + 1];
        listing.name(i, name);
        names.push_back(name);
    }
    return names;
}

class FolderListings : public ::testing::Test {
  protected:
    void SetUp() override {
        // Made out of order, so that the folder's own order is not the one.
        for (const char* name : {"qmd305.KVL", "QMD300.kvl", "Dup", "dup", "DUP", "dUP", "A.B",
                                 "A!", "A", "a1", "_A", "~", "ABCDEFGH.IJK", "ABCDEFGH.IJk",
                                 "long-name.text", ".profile", "my file.txt", "A.", "QMD310.KVL"})
            tree.file("c/" + std::string(name));
        tree.folder("c/SUB");
        ASSERT_EQ(drive_test::configure(tree, "C={root}/c", "c"), "");
        int folder = open(tree.at("c").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        struct stat st;
        ASSERT_EQ(fstat(folder, &st), 0);
        listing = host::folder_listing(folder, {st.st_dev, st.st_ino});
        close(folder);
        ASSERT_NE(listing, nullptr);
    }

    Tree tree;
    const host::FolderListing* listing = nullptr;
};

TEST_F(FolderListings, HoldsTheValidNamesInFindFirstOrder) {
    // By the upper-case forms, of names equal but for case by their bytes.
    const std::vector<std::string> expected = {
        "A",   "A!",  "A.B",        "a1",         "ABCDEFGH.IJK", "ABCDEFGH.IJk", "DUP", "Dup",
        "dUP", "dup", "QMD300.kvl", "qmd305.KVL", "QMD310.KVL",   "SUB",          "_A",  "~"};
    EXPECT_EQ(listed(*listing, {0, listing->count}), expected);
}

TEST_F(FolderListings, FindsTheNamesThatBeginWithAText) {
    struct Case {
        const char* text;
        std::size_t length;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"QMD", 3, {"QMD300.kvl", "qmd305.KVL", "QMD310.KVL"}},
        {"qmd30", 5, {"QMD300.kvl", "qmd305.KVL"}},
        // a whole name and its terminator: the names equal to it without case
        {"dup", 4, {"DUP", "Dup", "dUP", "dup"}},
        {"a", 2, {"A"}},
        {"abcdefgh.ijk", 13, {"ABCDEFGH.IJK", "ABCDEFGH.IJk"}},
        {"abcdefgh.ijk", 12, {"ABCDEFGH.IJK", "ABCDEFGH.IJk"}},
        {"A", 1, {"A", "A!", "A.B", "a1", "ABCDEFGH.IJK", "ABCDEFGH.IJk"}},
        {"",
         0,
         {"A", "A!", "A.B", "a1", "ABCDEFGH.IJK", "ABCDEFGH.IJk", "DUP", "Dup", "dUP", "dup",
          "QMD300.kvl", "qmd305.KVL", "QMD310.KVL", "SUB", "_A", "~"}},
        // nothing a valid 8.3 name could begin with
        {"DUP", 3, {"DUP", "Dup", "dUP", "dup"}},
        {"A+", 2, {}},
        {"MY FILE", 7, {}},
        {"\xC4", 1, {}},
        {"ABCDEFGH.IJKL", 14, {}},
        {"LONG-NAME.TEXT", 15, {}},
        {"B", 1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listed(*listing, host::listing_names_beginning(*listing, c.text, c.length)),
                  c.expected)
            << "\"" << c.text << "\", " << c.length;
}

// The verdict on a program's path, its folders searched through the run's
// listings: a twin is a second host name still there for one DOS name.
// Folders of every size the listing's buffer passes through as it grows:
// a few names, more than its first heap block holds, more than its first
// pages, several times that; each listing holds every name, in order.
TEST(FolderListingSizes, EveryNameOfFoldersOfEverySize) {
    for (int count : {1, 341, 342, 6000, 12000}) {
        SCOPED_TRACE(std::to_string(count) + " names");
        Tree tree;
        std::vector<std::string> expected(static_cast<std::size_t>(count));
        for (int i = count - 1; i >= 0; --i) { // made out of order
            char name[16];
            std::snprintf(name, sizeof name, "F%07d.DAT", i);
            tree.file("c/" + std::string(name));
            expected[static_cast<std::size_t>(i)] = name;
        }
        ASSERT_EQ(drive_test::configure(tree, "C={root}/c", "c"), "");
        int folder = open(tree.at("c").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        struct stat st;
        ASSERT_EQ(fstat(folder, &st), 0);
        const host::FolderListing* listing = host::folder_listing(folder, {st.st_dev, st.st_ino});
        close(folder);
        ASSERT_NE(listing, nullptr);
        EXPECT_EQ(listed(*listing, {0, listing->count}), expected);
    }
}

TEST(DriveCaseTwin, NamesTheFirstNameWithTwoHostNames) {
    struct Case {
        const char* about;
        std::vector<std::string> files;
        const char* path;
        const char* twin;
        std::vector<std::string> removed; // after the folders were read
        const char* twin_after;           // the verdict then
    };
    const char* brasko = "C:\\KAVORN\\BRASKO.EXE";
    const Case cases[] = {
        {"one host name each", {"c/Kavorn/Brasko.exe"}, brasko, "", {}, ""},
        {"the program",
         {"c/KAVORN/BRASKO.EXE", "c/KAVORN/brasko.exe"},
         brasko,
         "BRASKO.EXE",
         {},
         "BRASKO.EXE"},
        {"a folder on the way",
         {"c/KAVORN/BRASKO.EXE", "c/kavorn/x"},
         brasko,
         "KAVORN",
         {},
         "KAVORN"},
        {"the first on the way",
         {"c/KAVORN/BRASKO.EXE", "c/KAVORN/Brasko.Exe", "c/Kavorn/x"},
         brasko,
         "KAVORN",
         {},
         "KAVORN"},
        {"names only like it",
         {"c/KAVORN/BRASKO.EXE", "c/KAVORN/BRASKO.EX", "c/KAVORN/BRASK.EXE"},
         brasko,
         "",
         {},
         ""},
        {"a twin gone since the folder was read",
         {"c/KAVORN/BRASKO.EXE", "c/KAVORN/brasko.exe"},
         brasko,
         "BRASKO.EXE",
         {"c/KAVORN/brasko.exe"},
         ""},
        {"a way that stops", {"c/KAVORN/BRASKO.EXE"}, "C:\\NONE\\BRASKO.EXE", "", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.about);
        Tree tree;
        for (const std::string& f : c.files) tree.file(f);
        ASSERT_EQ(drive_test::configure(tree, "C={root}/c", "c"), "");
        EXPECT_EQ(host::drive_case_twin(c.path), c.twin);
        for (const std::string& f : c.removed) std::remove(tree.at(f).c_str());
        EXPECT_EQ(host::drive_case_twin(c.path), c.twin_after);
    }
}

} // namespace
