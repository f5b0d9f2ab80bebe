// Opening beneath a drive's folder: links that stay inside are followed,
// those that lead out are not, and a FIFO opens without a wait. The kernel's
// walk and ours must agree on every layout.
#include <gtest/gtest.h>

#include "host/driveview/drive_open.h"
#include "support/drive_fixture.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using drive_test::Tree;

class OpenBeneath : public ::testing::Test {
  protected:
    void SetUp() override {
        tree.file("drive/dir/file.txt", "inside");
        tree.file("outside/file.txt", "outside");
        tree.link("drive/near", "dir/file.txt");
        tree.link("drive/dir/up", "../dir/file.txt");
        tree.link("drive/dirlink", "dir");
        tree.link("drive/absolute", tree.at("drive/dir/file.txt"));
        tree.link("drive/absdir", tree.at("drive/dir"));
        tree.link("drive/chain", "near");
        // Absolute links in a subfolder to another place in the drive: read
        // from the drive's root, never from the subfolder, which has a
        // folder of the same name.
        tree.file("drive/other/file.txt", "other");
        tree.file("drive/dir/other/file.txt", "the subfolder's");
        tree.link("drive/dir/absother", tree.at("drive/other/file.txt"));
        tree.link("drive/dir/absotherdir", tree.at("drive/other"));
        tree.link("drive/out", "../outside/file.txt");
        tree.link("drive/dir/deepout", "../../outside/file.txt");
        tree.link("drive/absout", tree.at("outside/file.txt"));
        tree.link("drive/outdir", "../outside");
        tree.link("drive/climb", tree.at("drive/../outside/file.txt"));
        tree.link("drive/loop", "loop");
        tree.link("drive/dangling", "nowhere");
        ASSERT_EQ(mkfifo(tree.at("drive/fifo").c_str(), 0644), 0);
    }

    // What the entry opened holds, or "errno N" when it could not be.
    std::string open_with(int (*opener)(int, const char*, const char*, int), const char* relative) {
        int root = open(tree.at("drive").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        int fd = opener(root, tree.at("drive").c_str(), relative, O_RDONLY | O_NONBLOCK);
        int error = errno;
        close(root);
        if (fd < 0) return "errno " + std::to_string(error);
        struct stat st;
        fstat(fd, &st);
        std::string text = S_ISFIFO(st.st_mode) ? "fifo" : S_ISDIR(st.st_mode) ? "dir" : "";
        char buffer[32];
        ssize_t n = S_ISREG(st.st_mode) ? read(fd, buffer, sizeof buffer) : 0;
        if (n > 0) text.assign(buffer, static_cast<std::size_t>(n));
        close(fd);
        return text;
    }

    Tree tree;
};

TEST_F(OpenBeneath, LinksInsideAreFollowedAndNoneThatLeadsOut) {
    const std::string exdev = "errno " + std::to_string(EXDEV);
    const std::string eloop = "errno " + std::to_string(ELOOP);
    struct Case {
        const char* relative;
        std::string expected;
    };
    const Case cases[] = {
        {"dir/file.txt", "inside"},
        {"near", "inside"},
        {"dir/up", "inside"},
        {"dirlink/file.txt", "inside"},
        {"absolute", "inside"},
        {"absdir/file.txt", "inside"},
        {"chain", "inside"},
        {"dir/absother", "other"},
        {"dir/absotherdir/file.txt", "other"},
        {"dir/absotherdir/../dir/file.txt", "inside"},
        {"dir/../dir/file.txt", "inside"},
        {"", "dir"},
        {"fifo", "fifo"},
        {"out", exdev},
        {"dir/deepout", exdev},
        {"absout", exdev},
        {"outdir/file.txt", exdev},
        {"climb", exdev},
        {"../outside/file.txt", exdev},
        {"dir/../../outside/file.txt", exdev},
        {"loop", eloop},
        {"dangling", "errno " + std::to_string(ENOENT)},
        {"dir/file.txt/more", "errno " + std::to_string(ENOTDIR)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(open_with(host::open_beneath, c.relative), c.expected) << c.relative;
        EXPECT_EQ(open_with(host::open_beneath_by_walk, c.relative), c.expected)
            << c.relative << " (walk)";
    }
}

} // namespace
