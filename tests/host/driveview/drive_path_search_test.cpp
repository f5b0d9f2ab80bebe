// The current directory as DOS names it, and the search for a program in
// it and along PATH.
#include <gtest/gtest.h>

#include "os/os.h"
#include "support/drive_fixture.h"

#include <cstring>
#include <string>

namespace {

using drive_test::EnvGuard;
using drive_test::Tree;

// One 16-byte buffer serves both halves: first the root, which is written with its closing
// backslash, then a folder below it, tried at sizes on both sides of the exact fit.
TEST(DriveCurrentDir, WritesOnlyWhatFits) {
    Tree tree;
    tree.folder("c/Kavorn");
    ASSERT_EQ(drive_test::configure(tree, "C={root}/c", "c"), "");
    char buffer[16];
    ASSERT_EQ(os_current_dir(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "C:\\");

    // Configuring again makes a new table, so the current directory moves from the root of C: to
    // C:\KAVORN.
    ASSERT_EQ(drive_test::configure(tree, "C={root}/c", "c/Kavorn"), "");
    struct Case {
        int size;
        bool fits;
    };
    // "C:\KAVORN" is 9 characters and needs 10 with its terminator.
    const Case cases[] = {{10, true}, {16, true}, {9, false}, {1, false}, {0, false}, {-1, false}};
    for (const Case& c : cases) {
        // Refilled for each size, so that a '#' still in front after a refused call shows that
        // nothing was written there, not even a terminator.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(os_current_dir(buffer, static_cast<std::int16_t>(c.size)), c.fits ? 0 : -1)
            << "size " << c.size;
        if (c.fits)
            EXPECT_STREQ(buffer, "C:\\KAVORN") << "size " << c.size;
        else
            EXPECT_EQ(buffer[0], '#') << "size " << c.size;
    }
}

// The same program name lies in several folders, so the path returned tells which folder was
// taken, while only.exe and lonely.exe exist in one place each.
class DrivePathSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        tree.file("c/Kavorn/kavorn.exe");
        tree.file("c/bin/brasko.exe");
        tree.folder("c/bin/Subdir");
        tree.file("c/bin/.rc");
        tree.file("c/tools/BRASKO.EXE");
        tree.file("c/tools/only.exe");
        // "C:\" + 70 + "\BRASKO.EXE" makes 3 + 70 + 11 = 84 characters, over the 79 a try may
        // have.
        tree.file("c/" + std::string(70, 'l') + "/brasko.exe");
        tree.file("c/my tools/brasko.exe");
        tree.file("b/brasko.exe");
        tree.file("outside/brasko.exe");
        tree.file("outside/lonely.exe");
        ASSERT_EQ(drive_test::configure(tree, "C={root}/c;B={root}/b", "c/Kavorn"), "");
    }
    // A null path leaves PATH unset, unlike an empty one. The name found is copied into the
    // returned string before the guard ends.
    std::string search(const char* path, const char* name) {
        std::string text = drive_test::with_root(tree, path ? path : "");
        if (std::size_t at = text.find("{long}"); at != std::string::npos)
            text.replace(at, 6, std::string(70, 'l'));
        // Declared after the text it points into, so it is destroyed first.
        EnvGuard guard("PATH", path ? text.c_str() : nullptr);
        const char* found = os_search_path(name);
        return found ? found : "";
    }
    Tree tree;
};

TEST_F(DrivePathSearch, CurrentDirectoryThenPath) {
    struct Case {
        const char* path;
        const char* name;
        const char* expected;
    };
    // The first row finds the program in the current directory though PATH does not lead there. In
    // "::{root}/c/bin/:" the empty parts are skipped and the closing slash does not double the
    // backslash.
    const Case cases[] = {
        {"{root}/c/bin", "kavorn.exe", "C:\\KAVORN\\KAVORN.EXE"},
        {"{root}/c/bin", "brasko.exe", "C:\\BIN\\BRASKO.EXE"},
        {"{root}/c/tools:{root}/c/bin", "BRASKO.EXE", "C:\\TOOLS\\BRASKO.EXE"},
        {"::{root}/c/bin/:", "brasko.exe", "C:\\BIN\\BRASKO.EXE"},
        {"{root}/c/bin:{root}/c/tools", "only.exe", "C:\\TOOLS\\ONLY.EXE"},
        // a folder on no drive is passed over
        {"{root}/outside:{root}/c/bin", "brasko.exe", "C:\\BIN\\BRASKO.EXE"},
        {"{root}/outside", "lonely.exe", ""},
        {"{root}/b", "brasko.exe", "B:\\BRASKO.EXE"},
        // tries that would not fit 79 characters, and folders without a DOS
        // form, are passed over
        {"{root}/c/{long}:{root}/c/bin", "brasko.exe", "C:\\BIN\\BRASKO.EXE"},
        {"{root}/c/{long}", "brasko.exe", ""},
        {"{root}/c/my tools", "brasko.exe", ""},
        // folders and hidden entries count as found
        {"{root}/c/bin", "subdir", "C:\\BIN\\SUBDIR"},
        {"{root}/c/bin", ".rc", "C:\\BIN\\.RC"},
        {"{root}/c/bin", "none.exe", ""},
        {nullptr, "brasko.exe", ""},
        {"{root}/c/bin", "bin\\brasko.exe", ""},
        {"{root}/c/bin", "brasko.*", ""},
        {"{root}/c/bin", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search(c.path, c.name), c.expected)
            << "PATH " << (c.path ? c.path : "(unset)") << " name " << c.name;
}

} // namespace
