// A tree of folders and files under a fresh temporary folder, removed
// again at the end, and helpers to point the drive view at it.
#pragma once

#include <string>

namespace drive_test {

class Tree {
  public:
    Tree();
    ~Tree();
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    // The real path of the tree's root, and of a path below it.
    const std::string& root() const { return root_; }
    std::string at(const std::string& relative) const { return root_ + "/" + relative; }

    // Folders along the way are made as needed.
    void folder(const std::string& relative) const;
    void file(const std::string& relative, const std::string& content = "",
              unsigned mode = 0644) const;
    void link(const std::string& relative, const std::string& target) const;

  private:
    std::string root_;
};

// Every "{root}" in text replaced by the tree's root.
std::string with_root(const Tree& tree, std::string text);

// Configures the drive view; "" on success, else its message.
std::string configure(const char* drives, const std::string& host_cwd);

// The same over the tree: "{root}" in drives stands for its root, and cwd
// is a path below it.
std::string configure(const Tree& tree, const char* drives, const std::string& cwd);

// The DOS form of a host path below "/": "/tmp/x" gives "TMP\X".
std::string dos_form(const std::string& host_path);

// Sets or unsets an environment variable for the life of the guard.
class EnvGuard {
  public:
    EnvGuard(const char* name, const char* value);
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

  private:
    std::string name_, saved_;
    bool had_;
};

} // namespace drive_test
