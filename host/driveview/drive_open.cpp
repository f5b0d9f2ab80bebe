// Opening an entry of the drive view in one step that no link swapped in or rename can redirect.
#include "host/driveview/drive_open.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace host {
namespace {

// As many links as the kernel follows in one lookup.
constexpr int max_links = 40;

// The folders the walk stands in, the drive's folder first (the caller's
// descriptor, left open); each one the folder of the last, so ".." is the
// one before.
class Folders {
  public:
    explicit Folders(int root) : fds_{root} {}
    ~Folders() { back_to_root(); }
    Folders(const Folders&) = delete;
    Folders& operator=(const Folders&) = delete;

    int here() const { return fds_.back(); }
    bool at_root() const { return fds_.size() == 1; }
    void enter(int fd) { fds_.push_back(fd); }
    void leave() {
        close(fds_.back());
        fds_.pop_back();
    }
    void back_to_root() {
        while (!at_root()) leave();
    }

  private:
    std::vector<int> fds_;
};

int fail(int error) {
    errno = error;
    return -1;
}

// The text of the link open as fd.
bool read_link(int fd, std::string& target) {
    char text[PATH_MAX];
    ssize_t n = readlinkat(fd, "", text, sizeof text);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof text) return false;
    target.assign(text, static_cast<std::size_t>(n));
    return true;
}

// What is left to walk once a link is met: its target, then the names after
// the link. An absolute target must name a place within folder, and the
// walk goes on from there.
bool follow(const char* folder, const std::string& target, const std::string& after,
            Folders& folders, std::string& pending) {
    std::string rest = target;
    if (!target.empty() && target[0] == '/') {
        const char* below = nullptr;
        if (!folder_holds(folder, target.c_str(), &below)) return false;
        rest = below;
        folders.back_to_root();
    }
    pending = rest + "/" + after;
    return true;
}

int open_at_kernel(int root, const char* relative, int flags) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(
        syscall(SYS_openat2, root, *relative ? relative : ".", &how, sizeof how));
}

} // namespace

int open_beneath_by_walk(int root, const char* folder, const char* relative, int flags) {
    Folders folders(root);
    std::string pending = relative;
    int links = 0;
    for (std::size_t at = 0;;) {
        while (at < pending.size() && pending[at] == '/') ++at;
        if (at == pending.size()) return openat(folders.here(), ".", flags | O_CLOEXEC);
        std::size_t end = pending.find('/', at);
        if (end == std::string::npos) end = pending.size();
        std::string name = pending.substr(at, end - at);
        std::string after = pending.substr(end);
        bool last = after.find_first_not_of('/') == std::string::npos;
        if (name == ".") {
            at = end;
            continue;
        }
        if (name == "..") {
            if (folders.at_root()) return fail(EXDEV);
            folders.leave();
            at = end;
            continue;
        }
        int fd = openat(folders.here(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat st;
        if (fd < 0) return -1;
        if (fstat(fd, &st) != 0) {
            close(fd);
            return -1;
        }
        if (S_ISLNK(st.st_mode)) {
            std::string target;
            bool read = read_link(fd, target);
            close(fd);
            if (!read) return -1;
            if (++links > max_links) return fail(ELOOP);
            if (!follow(folder, target, after, folders, pending)) return fail(EXDEV);
            at = 0;
            continue;
        }
        if (last) {
            // Opened again with the caller's flags; should a link have taken
            // the entry's place meanwhile, it is not followed.
            close(fd);
            return openat(folders.here(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
        }
        if (!S_ISDIR(st.st_mode)) {
            close(fd);
            return fail(ENOTDIR);
        }
        folders.enter(fd);
        at = end;
    }
}

int open_beneath(int root, const char* folder, const char* relative, int flags) {
    if (root < 0) return fail(EBADF);
    int fd = open_at_kernel(root, relative, flags);
    int error = errno;
    if (fd >= 0) return fd;
    // No openat2 here (or a filter that forbids it), an absolute link, which
    // the kernel refuses beneath a folder even when it names a place inside,
    // or a rename racing a "..": the walk decides.
    if (error == ENOSYS || error == EPERM || error == EXDEV || error == EAGAIN)
        return open_beneath_by_walk(root, folder, relative, flags);
    return fail(error);
}

int drive_open(const DriveResolved& entry, int flags) {
    const DriveView& view = drive_view();
    const char* folder = view.folder(entry.drive);
    const char* below = nullptr;
    if (!folder_holds(folder, entry.host, &below)) return fail(EXDEV);
    return open_beneath(view.folder_fd[entry.drive], folder, below, flags);
}

OpenFolder::OpenFolder(const DriveResolved& place)
    : fd_(place.folder_fd >= 0 ? place.folder_fd : drive_open(place, O_PATH | O_DIRECTORY)),
      owned_(place.folder_fd < 0) {}

OpenFolder::~OpenFolder() {
    if (owned_ && fd_ >= 0) close(fd_);
}

} // namespace host
