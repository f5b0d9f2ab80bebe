// Finding the product's files.
#include "update/locate.h"

#include "os/dos_name.h"
#include "os/format.h"
#include "os/os.h"
#include "screen/path.h"
#include "screen/text.h"
#include "update/state.h"

#include <cstring>

namespace {

// Looks for a file by joining its name to the drive and directory of a candidate place and testing
// the result with os_find_first. search_list walks the places for four of the searches, while a
// NameCandidate function supplies the name. Order matters: locate_product_version reads the
// install_dir that locate_installation fills, and both library searches build their names from
// product_version.
constexpr std::size_t pattern_size = 80;

struct PlaceParts {
    char drive[path_drive_size];
    char directory[path_dir_size];
};

// A place longer than the splitter's fields cannot be split without losing
// part of it; the splitter then reports it invalid and nothing else, and
// such a place is treated as holding nothing.
bool split_place(const char* place, PlaceParts& parts) {
    return path_split(place, parts.drive, parts.directory, nullptr, nullptr, 0) != PATH_INVALID;
}

bool file_exists(const char* pattern, FindRecord& record) {
    return os_find_first(pattern, 0, &record) == 0;
}

// The file looked for in one place, given the place's drive and directory.
using NameCandidate = void (*)(char* pattern, const PlaceParts& parts);

bool try_place(const char* place, NameCandidate candidate, bool trace) {
    PlaceParts parts;
    if (!split_place(place, parts)) return false;
    char pattern[pattern_size];
    candidate(pattern, parts);
    if (trace && debug_flag) txt_printf("CHECKING: %s\n", pattern);
    FindRecord record;
    return file_exists(pattern, record);
}

// Works on a copy because locate_dir_string upper-cases its argument in place and would otherwise
// write to the caller's string.
void record_place(char* out, const char* place) {
    char copy[dir_buffer_size];
    std::strncpy(copy, place, sizeof copy - 1);
    copy[sizeof copy - 1] = '\0';
    locate_dir_string(out, copy);
}

// The first hit wins and gives 0. If every place misses, the result is -1 and out keeps its old
// contents. The trace flag affects the current directory check alone.
std::int16_t search_list(int argc, char** argv, NameCandidate candidate, bool trace, char* out) {
    if (try_place(current_dir, candidate, trace)) {
        record_place(out, current_dir);
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        if (try_place(argv[i], candidate, false)) {
            record_place(out, argv[i]);
            return 0;
        }
    }
    return -1;
}

void installation_name(char* pattern, const PlaceParts& p) {
    os_format(pattern, pattern_size, "%s%s%s%s", p.drive, p.directory, "KAVORN", ".EXE");
}

void install_program_name(char* pattern, const PlaceParts& p) {
    os_format(pattern, pattern_size, "%s%s%s%s", p.drive, p.directory, "BRASKO", ".EXE");
}

void installed_library_name(char* pattern, const PlaceParts& p) {
    os_format(pattern, pattern_size, "%s%sDRVL%s.KVL", p.drive, p.directory, product_version);
}

void update_library_name(char* pattern, const PlaceParts& p) {
    os_format(pattern, pattern_size, "%s%sDRVL%sU.UPK", p.drive, p.directory, product_version);
}

const char* const module_prefixes[] = {"QMD*", "ZRT*", "HKN*", "FEV*", "JUC*", "BIX*", "NAW*"};

} // namespace

// The pieces are split into local buffers before out is written, so out and path may be the same
// buffer, as they are in read_current_dir.
void locate_dir_string(char* out, char* path) {
    dos_upper_text(path);
    char drive[path_drive_size];
    char directory[path_dir_size];
    path_split(path, drive, directory, nullptr, nullptr, 0);
    if (directory[0] == '\0') std::strcpy(directory, "\\");
    os_format(out, dir_buffer_size, "%s%s", drive, directory);
}

void locate_version_from_name(const char* name) {
    std::size_t length = std::strlen(name);
    // Takes the three characters after a three-letter prefix: QMD310.KVL gives 310. Positions past
    // the end of a short name become terminators.
    for (std::size_t i = 0; i < 3; ++i) product_version[i] = (3 + i < length) ? name[3 + i] : '\0';
    product_version[3] = '\0';
}

std::int16_t locate_installation(int argc, char** argv) {
    return search_list(argc, argv, installation_name, true, install_dir);
}

std::int16_t locate_product_version() {
    PlaceParts parts;
    if (!split_place(install_dir, parts)) return -1;
    // The first prefix with a matching file decides the version. When none matches,
    // product_version stays as it was.
    for (const char* prefix : module_prefixes) {
        char pattern[pattern_size];
        os_format(pattern, sizeof pattern, "%s%s%s%s", parts.drive, parts.directory, prefix,
                  ".KVL");
        FindRecord record;
        if (file_exists(pattern, record)) {
            locate_version_from_name(record.name);
            return 0;
        }
    }
    return -1;
}

std::int16_t locate_install_program(int argc, char** argv) {
    if (search_list(argc, argv, install_program_name, true, install_prog_dir) == 0) return 0;
    // Reached only when the listed places fail; the file name is dropped from the path found,
    // leaving drive and directory.
    const char* found = os_search_path("BRASKO.EXE");
    PlaceParts parts;
    if (!found || !split_place(found, parts)) return -1;
    os_format(install_prog_dir, dir_buffer_size, "%s%s", parts.drive, parts.directory);
    return 0;
}

std::int16_t locate_installed_library(int argc, char** argv) {
    // A hit overwrites install_dir, so from here on it names the library's place, which may differ
    // from where KAVORN.EXE was found.
    return search_list(argc, argv, installed_library_name, false, install_dir);
}

std::int16_t locate_update_library(int argc, char** argv) {
    return search_list(argc, argv, update_library_name, false, update_lib_dir);
}
