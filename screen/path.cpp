// Splitting a DOS path into drive, directory, name and extension.
//
// The one rule that sets this apart from a split at the last backslash: a
// last component without a dot or wildcard is directory when the path (after
// any drive) starts with a backslash, and name when it does not.
#include "screen/path.h"

#include <cstring>

namespace {

constexpr int path_max = path_work_size - 1;     // 79
constexpr int directory_max = path_dir_size - 1; // 65
constexpr int name_max = path_name_size - 1;     // 8
constexpr int extension_max = path_ext_size - 1; // 4
constexpr int component_text_max = 12;           // what one 8.3 component can take
constexpr int directory_component_max = 8;

// Allowed in the last component, where wildcards are fine, and in the drive
// and directory part, where they are not.
constexpr const char* forbidden_in_name = " |+=";
constexpr const char* forbidden_in_directory = " |+=*?";

bool holds_any(const char* text, const char* set) {
    for (; *text; ++text)
        if (std::strchr(set, *text)) return true;
    return false;
}

// The length of text, counting no further than limit.
int bounded_length(const char* text, int limit) {
    int length = 0;
    while (length < limit && text[length]) ++length;
    return length;
}

void empty(char* field) {
    if (field) field[0] = '\0';
}

// Lengths of the name and extension as the component text gave them, before
// the fields cut them to their capacities.
struct NameLengths {
    int name;
    int extension;
};

// Splits one component the way path_split_name does, storing no more than
// the fields hold and telling how long the parts really were.
NameLengths split_component(char* name, char* extension, const char* text) {
    empty(name);
    empty(extension);
    NameLengths lengths{0, 0};
    char* field = name;
    int capacity = name_max;
    int* length = &lengths.name;
    for (int i = 0; i < component_text_max && text[i]; ++i) {
        if (text[i] == '.') {
            field = extension;
            capacity = extension_max;
            length = &lengths.extension;
            *length = 0;
        }
        if (field && *length < capacity) {
            field[*length] = text[i];
            field[*length + 1] = '\0';
        }
        ++*length;
    }
    return lengths;
}

// Where the last component starts: at the last backslash, else at the colon
// of a drive, else at the start.
int last_component_start(const char* work, int length) {
    for (int i = length - 1; i >= 0; --i)
        if (work[i] == '\\') return i;
    if (length >= 2 && work[1] == ':') return 1;
    return 0;
}

bool directory_component_too_long(const char* directory) {
    int run = 0;
    for (; *directory; ++directory) {
        run = *directory == '\\' ? 0 : run + 1;
        if (run > directory_component_max) return true;
    }
    return false;
}

void store(char* output, const char* text, int length) {
    if (!output) return;
    std::memcpy(output, text, length);
    output[length] = '\0';
}

} // namespace

void path_split_name(char* name, char* extension, const char* text) {
    split_component(name, extension, text);
}

// A path that cannot be held whole (longer than the work area, or with a
// directory longer than its field) is reported as PATH_INVALID alone and
// stores nothing. Storing only some of its parts would name another place:
// C: with its long directory dropped is the current directory of drive C.
// With nothing stored, a search built from the parts falls back to the bare
// file name in the current directory, which is always searched first anyway.
std::uint16_t path_split(const char* path, char* drive, char* directory, char* name,
                         char* extension, std::int16_t keep_defaults) {
    if (keep_defaults == 0) {
        empty(drive);
        empty(directory);
        empty(name);
        empty(extension);
    }

    int length = bounded_length(path, path_max + 1);
    if (length > path_max) return PATH_INVALID;
    char work[path_work_size];
    std::memcpy(work, path, length);
    work[length] = '\0';

    std::uint16_t result = 0;
    char part_name[path_name_size] = "";
    char part_extension[path_ext_size] = "";
    NameLengths lengths{0, 0};

    int last = last_component_start(work, length);
    const char* component = work + last;
    bool is_file_name = std::strchr(component, '.') != nullptr;
    if (std::strchr(component, '*') || std::strchr(component, '?')) {
        is_file_name = true;
        result |= PATH_HAS_WILDCARD;
    }
    if (holds_any(component, forbidden_in_name)) result |= PATH_INVALID;

    if (is_file_name) {
        int start = last;
        if (work[start] == '\\' || work[start] == ':') ++start;
        lengths = split_component(part_name, part_extension, work + start);
        work[start] = '\0';
        length = start;
    }

    bool has_drive = length >= 2 && work[1] == ':';
    char* rest = has_drive ? work + 2 : work;
    if (rest[0] != '\\' && !is_file_name) {
        lengths = split_component(part_name, part_extension, rest);
        rest[0] = '\0';
    }

    int directory_length = static_cast<int>(std::strlen(rest));
    bool add_backslash = directory_length > 0 && rest[directory_length - 1] != '\\';
    if (directory_length + (add_backslash ? 1 : 0) > directory_max) return PATH_INVALID;

    if (has_drive) {
        store(drive, work, 2);
        result |= PATH_HAS_DRIVE;
        if (directory_length == 0) empty(directory);
    }
    if (directory_length > 0) {
        store(directory, rest, directory_length);
        if (directory && add_backslash) store(directory + directory_length, "\\", 1);
        result |= PATH_HAS_DIR;
    }
    if (part_name[0]) {
        store(name, part_name, static_cast<int>(std::strlen(part_name)));
        result |= PATH_HAS_NAME;
    }
    if (part_extension[0]) {
        store(extension, part_extension, static_cast<int>(std::strlen(part_extension)));
        result |= PATH_HAS_EXT;
    }

    if (directory_component_too_long(rest) || lengths.name > name_max ||
        lengths.extension > extension_max || holds_any(work, forbidden_in_directory))
        result |= PATH_INVALID;
    return result;
}
