// The host's DOS path resolver over arbitrary DOS paths, on a real tree of
// folders made at start: drives nested in one another, names that differ
// only in case, long names, links that stay inside a drive and links that
// lead out of it, a file where a folder is expected, a link to itself.
//
// What must hold: every host path the resolver gives, followed through any
// links, lies in the folder of the drive it names; a directory it normalises
// holds no "." or ".." and fits its buffer; a name find-first reports is an
// upper-case 8.3 name that resolves again; a program found along PATH (the
// input taken as PATH, its folders relative to the tree) is a DOS path that
// resolves inside its drive.
#include "check.h"
#include "host/driveview/dos_names.h"
#include "host/driveview/drive_resolve.h"
#include "host/driveview/drive_table.h"
#include "host/driveview/drive_view.h"
#include "os/os.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string root;

void make_folder(const std::string& relative) {
    std::string path = root;
    for (std::size_t start = 0; start <= relative.size();) {
        std::size_t slash = relative.find('/', start);
        if (slash == std::string::npos) slash = relative.size();
        path += "/" + relative.substr(start, slash - start);
        mkdir(path.c_str(), 0755);
        start = slash + 1;
    }
}

void make_file(const std::string& relative) {
    std::size_t slash = relative.rfind('/');
    if (slash != std::string::npos) make_folder(relative.substr(0, slash));
    int fd = open((root + "/" + relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) close(fd);
}

void make_link(const std::string& relative, const char* target) {
    if (symlink(target, (root + "/" + relative).c_str()) != 0) std::perror("symlink");
}

int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
}

void remove_tree() {
    nftw(root.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

void make_tree() {
    char pattern[] = "/tmp/loftex_fuzz_resolve_XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    char real[PATH_MAX];
    if (!realpath(pattern, real)) std::abort();
    root = real;
    std::atexit(remove_tree);
    if (chdir(root.c_str()) != 0) std::abort();
    make_file("c/KAVORN/KAVORN.EXE");
    make_file("c/KAVORN/QMD300.KVL");
    make_file("c/KAVORN/Sub/deep/DRVL300.KVL");
    make_file("c/Mixed/File.txt");
    make_file("c/mixed/FILE.TXT");
    make_file("c/mixed/file.txt");
    make_file("c/A-Long-Folder-Name/longer-file-name.text");
    make_file("c/NOTADIR");
    make_file("c/.hidden");
    make_file("b/DRVL300U.UPK");
    make_file("outside/SECRET.TXT");
    make_link("c/OUT", "../outside");
    make_link("c/OUT.TXT", "../outside/SECRET.TXT");
    make_link("c/KAVORN/UP", "../../outside");
    make_link("c/ABS", root.c_str());
    make_link("c/IN", "KAVORN");
    make_link("c/KAVORN/BACK.EXE", "../KAVORN/KAVORN.EXE");
    make_link("c/LOOP", "LOOP");
    make_link("c/GONE", "nowhere");
    make_link("c/mixed/SECRET.TXT", "../../outside/SECRET.TXT");
    make_link("c/mixed/secret.txt", "File.txt");
}

// A few starting places: the current drive and directory differ.
const char* const current_dirs[] = {"c/KAVORN", "c", "b", "c/KAVORN/Sub/deep"};
int configured = -1;

void configure(int which) {
    if (which == configured) return;
    std::string drives =
        "C=" + root + "/c;B=" + root + "/b;D=" + root + "/c/KAVORN;E=" + root + "/c/mixed";
    std::string reason;
    if (!host::drive_view_configure(drives.c_str(), (root + "/" + current_dirs[which]).c_str(),
                                    reason)) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        std::abort();
    }
    configured = which;
}

void check_resolved(const char* dos_path) {
    host::DriveResolved out;
    if (!host::drive_resolve(dos_path, out)) return;
    const host::DriveView& view = host::drive_view();
    FUZZ_CHECK(out.drive >= 0 && out.drive < host::dos_drive_count);
    FUZZ_CHECK(view.is_mapped(out.drive));
    char real[PATH_MAX];
    FUZZ_CHECK(realpath(out.host, real) != nullptr);
    const char* rest = nullptr;
    FUZZ_CHECK(host::folder_holds(view.folder(out.drive), real, &rest));
}

void check_normalized(const char* text) {
    // The text split in two at its first '|': a drive's directory and a path.
    const char* bar = std::strchr(text, '|');
    if (!bar) return;
    std::string directory(text, static_cast<std::size_t>(bar - text));
    char out[host::dos_path_size - 3];
    if (!host::dos_normalize(directory.c_str(), bar + 1, out, sizeof out)) return;
    std::size_t length = strnlen(out, sizeof out);
    FUZZ_CHECK(length < sizeof out);
    std::string wrapped = "\\" + std::string(out) + "\\";
    FUZZ_CHECK(wrapped.find("\\.\\") == std::string::npos);
    FUZZ_CHECK(wrapped.find("\\..\\") == std::string::npos);
    FUZZ_CHECK(length == 0 || wrapped.find("\\\\") == std::string::npos);
    FUZZ_CHECK(std::strpbrk(out, "/*?:") == nullptr);
}

void check_found(const char* pattern, std::uint16_t mask) {
    FindRecord record;
    if (os_find_first(pattern, mask, &record) != 0) return;
    FUZZ_CHECK(strnlen(record.name, sizeof record.name) < sizeof record.name);
    FUZZ_CHECK(host::is_valid_83(record.name));
    for (const char* p = record.name; *p; ++p) FUZZ_CHECK(!(*p >= 'a' && *p <= 'z'));
    // The name, put back where the pattern's name stood, is reached again.
    const char* name = pattern[0] && pattern[1] == ':' ? pattern + 2 : pattern;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    std::string again =
        std::string(pattern, static_cast<std::size_t>(name - pattern)) + record.name;
    host::DriveResolved out;
    if (again.size() <= host::dos_path_max) FUZZ_CHECK(host::drive_resolve(again.c_str(), out));
}

void check_path_search(const char* path) {
    static const char* const names[] = {"KAVORN.EXE", "SECRET.TXT", "FILE.TXT", "DRVL300U.UPK"};
    setenv("PATH", path, 1);
    for (const char* name : names) {
        const char* found = os_search_path(name);
        if (!found) continue;
        std::size_t length = strnlen(found, host::dos_path_size);
        FUZZ_CHECK(length <= host::dos_path_max);
        for (const char* p = found; *p; ++p) FUZZ_CHECK(!(*p >= 'a' && *p <= 'z'));
        FUZZ_CHECK(length >= std::strlen(name) &&
                   std::strcmp(found + length - std::strlen(name), name) == 0);
        host::DriveResolved out;
        FUZZ_CHECK(host::drive_resolve(found, out));
        check_resolved(found);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    make_tree();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 301) return 0;
    configure(data[0] % (sizeof current_dirs / sizeof current_dirs[0]));
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text.resize(std::strlen(text.c_str()));
    if (data[0] & 0x40) {
        check_path_search(text.c_str());
        return 0;
    }
    check_resolved(text.c_str());
    check_normalized(text.c_str());
    check_found(text.c_str(), (data[0] & 0x80) ? 0x10 : 0);
    return 0;
}
