// A tree of folders and files under a fresh temporary folder, removed again at the end, and helpers
// to point the drive view at it.
#include "support/drive_fixture.h"

#include "host/driveview/drive_view.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace drive_test {

namespace {

// Builds real folders, files and links for the drive view's tests under a temporary folder of
// their own, and deletes them when the Tree is destroyed. Tests name paths relative to the root,
// which is put in front of them or in place of "{root}" in a drive list before the drive view sees
// them. EnvGuard stands apart from the tree and puts one environment variable back as it was.
int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
}

void make_parents(const std::string& path) {
    // Makes only what stands before a slash: "/t/a/b" makes "/t" and "/t/a". A folder that already
    // exists just makes mkdir fail, which is ignored.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0755);
}

} // namespace

Tree::Tree() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/driveview_XXXXXX";
    // mkdtemp writes the chosen name over the X's in pattern itself.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    char real[PATH_MAX];
    if (!::realpath(pattern.c_str(), real)) throw std::runtime_error("realpath failed");
    root_ = real;
    // Readable by others, so that a test may look at it as another user.
    ::chmod(root_.c_str(), 0755);
}

// FTW_DEPTH removes the contents before their folder, which must be empty by then. FTW_PHYS
// removes a link itself and does not follow it to files outside the tree.
Tree::~Tree() {
    ::nftw(root_.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

void Tree::folder(const std::string& relative) const {
    std::string path = at(relative);
    // The closing slash makes the last component a folder too.
    make_parents(path + "/");
}

void Tree::file(const std::string& relative, const std::string& content, unsigned mode) const {
    std::string path = at(relative);
    make_parents(path);
    // The stream closes at the end of this statement, so the content is written before a mode that
    // may forbid writing is set.
    std::ofstream(path, std::ios::binary) << content;
    ::chmod(path.c_str(), mode);
}

void Tree::link(const std::string& relative, const std::string& target) const {
    std::string path = at(relative);
    make_parents(path);
    if (::symlink(target.c_str(), path.c_str()) != 0) throw std::runtime_error("symlink failed");
}

std::string with_root(const Tree& tree, std::string text) {
    // The search goes on behind the inserted root, so inserted text is not searched again.
    for (std::size_t at = text.find("{root}"); at != std::string::npos;
         at = text.find("{root}", at + tree.root().size()))
        text.replace(at, 6, tree.root());
    return text;
}

std::string configure(const char* drives, const std::string& host_cwd) {
    std::string reason;
    if (host::drive_view_configure(drives, host_cwd.c_str(), reason)) return "";
    // An empty string means success here, so a failure without a reason needs some text.
    return reason.empty() ? "(no message)" : reason;
}

std::string configure(const Tree& tree, const char* drives, const std::string& cwd) {
    return configure(with_root(tree, drives).c_str(), tree.at(cwd));
}

std::string dos_form(const std::string& host_path) {
    std::string out;
    for (std::size_t i = 1; i < host_path.size(); ++i)
        out += host_path[i] == '/' ? '\\' : static_cast<char>(std::toupper(host_path[i]));
    return out;
}

EnvGuard::EnvGuard(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    // The value is copied before the change below, which may invalidate the pointer from getenv.
    // had_ tells an unset variable from an empty one.
    if (had_) saved_ = old;
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

EnvGuard::~EnvGuard() {
    if (had_)
        ::setenv(name_.c_str(), saved_.c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

} // namespace drive_test
