// LOFTEX_DUMP written safely.
#include "host/terminal/dump_file.h"

#include "host/io/write_all.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

// Tries for a temporary name of our own before giving up.
constexpr int name_tries = 100;

// The result is false in every case, so a caller can store the reason and fail in one return
// statement.
bool fail_with(std::string& problem, const std::string& why) {
    problem = why;
    return false;
}

// Reads errno, so it has to run before another call can change it.
bool fail_errno(std::string& problem) {
    return fail_with(problem, std::strerror(errno));
}

// A new file in the folder open as folder, never one that was there.
int create_beside(int folder, std::string& name) {
    // Process 4321 tries ".loftex-dump-4321-0", then "-1", up to "-99"; a leftover file costs one
    // try.
    for (int i = 0; i < name_tries; ++i) {
        name = ".loftex-dump-" + std::to_string(getpid()) + "-" + std::to_string(i);
        int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0644);
        // Only a name already taken is worth another try; a different error would most likely
        // repeat.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Into place: only over nothing or an old file.
bool put_in_place(int folder, const std::string& from, const std::string& to,
                  std::string& problem) {
    struct stat st;
    // Without the no-follow flag a link would be reported as its target, and the link test in
    // dump_place_problem could not match.
    if (fstatat(folder, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        std::string why = dump_place_problem(st.st_mode);
        if (!why.empty()) return fail_with(problem, why);
    } else if (errno != ENOENT) {
        return fail_errno(problem);
    }
    // A rename within one folder replaces an old file in a single step, so a reader finds the old
    // dump or the new one, not a part.
    return renameat(folder, from.c_str(), folder, to.c_str()) == 0 || fail_errno(problem);
}

bool write_in(int folder, const std::string& name, const void* bytes, std::size_t size,
              std::string& problem) {
    std::string temporary;
    int fd = create_beside(folder, temporary);
    if (fd < 0) return fail_errno(problem);
    bool written = write_all(fd, bytes, size);
    // Stored before the close below, which may change errno.
    if (!written) fail_errno(problem);
    // The close comes first in the condition so that it also runs after a failed write, whose
    // reason is then kept.
    if (::close(fd) != 0 && written) written = fail_errno(problem);
    if (written && put_in_place(folder, temporary, name, problem)) return true;
    unlinkat(folder, temporary.c_str(), 0);
    return false;
}

} // namespace

// An empty result means the place may be replaced.
std::string dump_place_problem(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISLNK(mode)) return "it is a link, which is not followed";
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a FIFO";
    return "it is not a regular file";
}

// "out/a.txt" splits into "out" and "a.txt", "a.txt" into "." and itself, "/a.txt" into "/" and
// "a.txt".
bool write_dump_file(const char* path, const void* bytes, std::size_t size, std::string& problem) {
    std::string text = path;
    std::size_t slash = text.rfind('/');
    std::string folder = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : text.substr(0, slash);
    std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return fail_with(problem, "it is a folder");
    // The later steps all go through this handle, so they stay in the same folder even if its path
    // is renamed meanwhile.
    int dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return fail_errno(problem);
    bool done = write_in(dir, name, bytes, size, problem);
    ::close(dir);
    return done;
}

} // namespace host
