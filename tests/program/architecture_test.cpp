// docs/ARCHITECTURE.md is the map of the tree: every folder it names
// exists, and every top folder of the tree is on it.
#include <gtest/gtest.h>

#include "support/loftex_run.h"

#include <dirent.h>
#include <set>
#include <string>
#include <sys/stat.h>

using testing_support::read_file;

namespace {

const std::string root = LOFTEX_SOURCE_DIR;

// Every `name/` or `a/b/` written in backticks in text.
std::set<std::string> named_folders(const std::string& text) {
    std::set<std::string> folders;
    for (std::size_t open = text.find('`'); open != std::string::npos;
         open = text.find('`', open + 1)) {
        std::size_t close = text.find('`', open + 1);
        if (close == std::string::npos) break;
        std::string word = text.substr(open + 1, close - open - 1);
        if (!word.empty() && word.back() == '/' && word.find(' ') == std::string::npos)
            folders.insert(word);
        open = close;
    }
    return folders;
}

bool is_folder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The tree's top folders, less hidden ones and build folders.
std::set<std::string> top_folders() {
    std::set<std::string> folders;
    DIR* dir = opendir(root.c_str());
    if (!dir) return folders;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name[0] == '.' || name.rfind("build", 0) == 0) continue;
        if (is_folder(root + "/" + name)) folders.insert(name + "/");
    }
    closedir(dir);
    return folders;
}

TEST(Architecture, TheMapNamesFoldersThatExistAndEveryTopFolder) {
    std::string map = read_file(root + "/docs/ARCHITECTURE.md");
    ASSERT_FALSE(map.empty());
    std::set<std::string> named = named_folders(map);
    for (const std::string& folder : named)
        EXPECT_TRUE(is_folder(root + "/" + folder))
            << folder << " is on the map but not in the tree";
    std::set<std::string> tops = top_folders();
    EXPECT_GE(tops.size(), 10u);
    for (const std::string& folder : tops)
        EXPECT_TRUE(named.count(folder)) << folder << " is in the tree but not on the map";
}

} // namespace
