// What the terminal can do, from its terminfo entry.
#include "host/terminal/terminfo.h"

#include "host/io/read_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

// Builds the list of paths where a terminal's compiled entry may lie, takes the first file that
// gives any bytes, and decodes capabilities straight from them. string_table checks the header and
// works out where the sections lie; the lookups of single capabilities start from it, parse the
// entry anew each time and share no state. Since only the header is checked there, each lookup
// tests its own positions against the entry's size. An entry that can't be decoded leads to
// defaults: DEC line drawing, no cursor shapes, and a drawn screen unless TERM is "dumb".
constexpr std::uint16_t magic_16bit = 0432, magic_32bit = 01036;

const char* const system_folders[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};

// Needs a term that is not empty, which terminfo_files checks first. For xterm in /etc/terminfo it
// adds /etc/terminfo/x/xterm and /etc/terminfo/78/xterm.
void add_folder(std::vector<std::string>& files, const std::string& folder,
                const std::string& term) {
    // An empty folder would otherwise give a path from the root, such as /x/xterm.
    if (folder.empty()) return;
    char hex[3];
    // Without the cast a byte above 127 could be sign-extended, and its hex code would be cut to
    // "ff".
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
    files.push_back(folder + "/" + term[0] + "/" + term);
    files.push_back(folder + "/" + hex + "/" + term);
}

// Reads two bytes, low byte first, as a signed number: 1A 01 gives 282, FF FF gives -1. Callers
// rely on the sign, as a negative offset marks a capability that is absent or cancelled. They must
// also make sure that at + 1 lies inside bytes.
int short_at(const std::string& bytes, std::size_t at) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    return static_cast<std::int16_t>(b(at) | b(at + 1) << 8);
}

// A compiled terminfo entry; entries are a few kilobytes.
std::string read_entry(const std::string& path) {
    std::string bytes;
    // A failed read must come back as "", which the callers take as no entry here, so that they go
    // on to the next file.
    if (!read_regular_file(path.c_str(), 65536, bytes)) bytes.clear();
    return bytes;
}

} // namespace

std::vector<std::string> terminfo_files(const std::string& term, const char* terminfo,
                                        const char* home, const char* terminfo_dirs) {
    std::vector<std::string> files;
    // A name that could lead out of the folders is no name.
    if (term.empty() || term.find('/') != std::string::npos || term == "." || term == "..")
        return files;
    if (terminfo) add_folder(files, terminfo, term);
    if (home && *home) add_folder(files, std::string(home) + "/.terminfo", term);
    if (terminfo_dirs) {
        std::string dirs = terminfo_dirs;
        // Splits at each colon and keeps empty items: "a::b" gives a, the system's folders, then
        // b.
        for (std::size_t start = 0;;) {
            std::size_t end = dirs.find(':', start);
            std::string folder = dirs.substr(start, end == std::string::npos ? end : end - start);
            if (folder.empty())
                for (const char* f : system_folders) add_folder(files, f, term);
            else
                add_folder(files, folder, term);
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    // These may repeat folders that an empty item has already added; the first file found wins, so
    // the order is unaffected.
    for (const char* f : system_folders) add_folder(files, f, term);
    return files;
}

namespace {

// Where an entry's string offsets and its string table begin.
struct StringTable {
    std::size_t offsets = 0, table = 0, table_size = 0;
    int count = 0;
    bool wide_numbers = false; // numbers of 32 bits
};

// Checks only the header, not that the sections fit into the entry; callers must test a position
// before they read there.
bool string_table(const std::string& entry, StringTable& t) {
    constexpr std::size_t header = 12;
    if (entry.size() < header) return false;
    int magic = short_at(entry, 0) & 0xFFFF;
    if (magic != magic_16bit && magic != magic_32bit) return false;
    int names = short_at(entry, 2), bools = short_at(entry, 4), numbers = short_at(entry, 6),
        strings = short_at(entry, 8), table_size = short_at(entry, 10);
    // A negative count would turn into a huge size in the casts below.
    if (names < 0 || bools < 0 || numbers < 0 || strings < 0 || table_size < 0) return false;
    // With 13 bytes of names and 38 booleans this gives 63, evened to 64; 15 numbers of 2 bytes
    // then put the offsets at 94, and 100 strings put the table at 294.
    std::size_t at = header + static_cast<std::size_t>(names) + static_cast<std::size_t>(bools);
    at += at % 2; // the numbers start on an even byte
    at += static_cast<std::size_t>(numbers) * (magic == magic_32bit ? 4 : 2);
    t.offsets = at;
    t.count = strings;
    t.wide_numbers = magic == magic_32bit;
    t.table = at + 2 * static_cast<std::size_t>(strings);
    t.table_size = static_cast<std::size_t>(table_size);
    return true;
}

} // namespace

bool entry_string(const std::string& entry, TermString which, std::string& value) {
    StringTable t;
    int index = static_cast<int>(which);
    // An entry may stop after its last used string, so an index beyond its count means the
    // capability is absent.
    if (!string_table(entry, t) || index >= t.count) return false;
    std::size_t slot = t.offsets + 2 * static_cast<std::size_t>(index);
    if (slot + 2 > entry.size()) return false;
    int offset = short_at(entry, slot);
    if (offset < 0 || static_cast<std::size_t>(offset) >= t.table_size) return false;
    std::size_t start = t.table + static_cast<std::size_t>(offset);
    std::size_t end = entry.find('\0', start);
    // A start past the end must be refused before substr, which would throw on it.
    if (start >= entry.size() || end == std::string::npos || end > t.table + t.table_size)
        return false;
    value = entry.substr(start, end - start);
    return true;
}

// Works in two passes: the first finds where the names begin, the second looks for the name and
// fetches the value with the same index.
bool entry_extended_string(const std::string& entry, const std::string& name, std::string& value) {
    StringTable t;
    if (!string_table(entry, t)) return false;
    // The extended part follows the string table on an even byte: five
    // counts (booleans, numbers, strings, items of its table, the table's
    // bytes), then the booleans, the numbers, the strings' offsets, the
    // names' offsets, and a table of the strings' values followed by the
    // names, each ended by a NUL; names count from the end of the values.
    std::size_t at = t.table + t.table_size;
    at += at % 2;
    if (at + 10 > entry.size()) return false;
    int bools = short_at(entry, at), numbers = short_at(entry, at + 2),
        strings = short_at(entry, at + 4), table_bytes = short_at(entry, at + 8);
    if (bools < 0 || numbers < 0 || strings < 0 || table_bytes < 0) return false;
    at += 10 + static_cast<std::size_t>(bools);
    at += at % 2;
    at += static_cast<std::size_t>(numbers) * (t.wide_numbers ? 4 : 2);
    std::size_t value_offsets = at;
    std::size_t name_offsets = value_offsets + 2 * static_cast<std::size_t>(strings);
    std::size_t names = static_cast<std::size_t>(bools + numbers + strings);
    std::size_t table = name_offsets + 2 * names;
    std::size_t table_end = table + static_cast<std::size_t>(table_bytes);
    // The offset arrays lie before the table, so this one test covers the reads of both of them
    // below.
    if (table_end > entry.size()) return false;
    auto text_at = [&](std::size_t start, std::string& out) {
        std::size_t end = entry.find('\0', start);
        if (start >= table_end || end == std::string::npos || end >= table_end) return false;
        out = entry.substr(start, end - start);
        return true;
    };
    // The names begin where the last value ends.
    std::size_t names_base = table;
    // Offsets need not be in rising order, so the furthest end counts: values "ab" at 0 and "cde"
    // at 3 put the names at table + 7.
    for (int i = 0; i < strings; ++i) {
        int offset = short_at(entry, value_offsets + 2 * static_cast<std::size_t>(i));
        std::string v;
        if (offset >= 0 && text_at(table + static_cast<std::size_t>(offset), v))
            names_base =
                std::max(names_base, table + static_cast<std::size_t>(offset) + v.size() + 1);
    }
    for (int i = 0; i < strings; ++i) {
        // Names are listed for booleans, then numbers, then strings: with one boolean and two
        // numbers, the first string's name is in slot 3.
        std::size_t slot = name_offsets + 2 * static_cast<std::size_t>(bools + numbers + i);
        int name_offset = short_at(entry, slot);
        std::string this_name;
        if (name_offset < 0 ||
            !text_at(names_base + static_cast<std::size_t>(name_offset), this_name) ||
            this_name != name)
            continue;
        int offset = short_at(entry, value_offsets + 2 * static_cast<std::size_t>(i));
        // The first match decides, even when its value is absent or cancelled.
        return offset >= 0 && text_at(table + static_cast<std::size_t>(offset), value);
    }
    return false;
}

CursorShapes entry_cursor_shapes(const std::string& entry) {
    std::string set, reset;
    if (!entry_extended_string(entry, "Ss", set) || !entry_extended_string(entry, "Se", reset))
        return {};
    // Ss as every terminal that has it spells it: its one number as %p1%d.
    std::size_t number = set.find("%p1%d");
    // Any other % would need terminfo's parameter language evaluated, which the plain replacement
    // below does not do.
    if (number == std::string::npos || set.find('%', number + 5) != std::string::npos ||
        set.find('%') != number)
        return {};
    // Puts the digit in place of the five characters of %p1%d: ESC [ %p1%d SP q becomes ESC [ 1 SP
    // q.
    auto with = [&](char digit) { return set.substr(0, number) + digit + set.substr(number + 5); };
    return {with('1'), with('3'), reset};
}

LineDrawing entry_line_drawing(const std::string& entry) {
    std::string acsc, enter, leave, enable;
    bool has_map = entry_string(entry, TermString::acs_chars, acsc);
    if (!entry_string(entry, TermString::enter_alt_charset, enter) ||
        !entry_string(entry, TermString::exit_alt_charset, leave))
        return dec_line_drawing();
    bool has_enable = entry_string(entry, TermString::enable_acs, enable);
    return line_drawing_from(has_map ? acsc.c_str() : nullptr, enter.c_str(), leave.c_str(),
                             has_enable ? enable.c_str() : nullptr);
}

CursorAddressing entry_cursor_addressing(const std::string& entry) {
    StringTable t;
    if (!string_table(entry, t)) return CursorAddressing::unknown;
    int index = static_cast<int>(TermString::cursor_address);
    if (t.count <= index) return CursorAddressing::no;
    // A table too short for cup is a clear no, but a slot beyond the bytes means a truncated
    // entry, which says nothing either way.
    std::size_t slot = t.offsets + 2 * static_cast<std::size_t>(index);
    if (slot + 2 > entry.size()) return CursorAddressing::unknown;
    return short_at(entry, slot) >= 0 ? CursorAddressing::yes : CursorAddressing::no;
}

// An unknown answer counts as not plain, so only an entry that clearly lacks cup, or the name
// "dumb", turns drawing off.
bool plain_terminal(const char* term, const std::string& entry) {
    if (term && std::strcmp(term, "dumb") == 0) return true;
    return !entry.empty() && entry_cursor_addressing(entry) == CursorAddressing::no;
}

bool plain_terminal(const char* term, const std::vector<std::string>& files,
                    std::string (*read_file)(const std::string& path)) {
    for (const std::string& file : files) {
        std::string entry = read_file(file);
        // The first file with any bytes decides, even if they are no valid entry; later files are
        // not tried.
        if (!entry.empty()) return plain_terminal(term, entry);
    }
    return plain_terminal(term, std::string());
}

std::string terminal_entry_here() {
    const char* term = std::getenv("TERM");
    // A null TERM must stop here, as terminfo_files takes the name as a std::string.
    if (!term) return {};
    for (const std::string& file : terminfo_files(
             term, std::getenv("TERMINFO"), std::getenv("HOME"), std::getenv("TERMINFO_DIRS"))) {
        std::string entry = read_entry(file);
        if (!entry.empty()) return entry;
    }
    return {};
}

} // namespace host
