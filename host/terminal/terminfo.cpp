#include "host/terminal/terminfo.h"

#include "host/io/read_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

constexpr int cursor_address_index = 10; // cup, in the entry's string table
constexpr std::uint16_t magic_16bit = 0432, magic_32bit = 01036;

const char* const system_folders[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};

void add_folder(std::vector<std::string>& files, const std::string& folder,
                const std::string& term) {
    if (folder.empty()) return;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
    files.push_back(folder + "/" + term[0] + "/" + term);
    files.push_back(folder + "/" + hex + "/" + term);
}

int short_at(const std::string& bytes, std::size_t at) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    return static_cast<std::int16_t>(b(at) | b(at + 1) << 8);
}

// A compiled terminfo entry; entries are a few kilobytes.
std::string read_entry(const std::string& path) {
    std::string bytes;
    return read_regular_file(path.c_str(), 65536, bytes) ? bytes : std::string();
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
    for (const char* f : system_folders) add_folder(files, f, term);
    return files;
}

CursorAddressing entry_cursor_addressing(const std::string& entry) {
    constexpr std::size_t header = 12;
    if (entry.size() < header) return CursorAddressing::unknown;
    int magic = short_at(entry, 0) & 0xFFFF;
    if (magic != magic_16bit && magic != magic_32bit) return CursorAddressing::unknown;
    int names = short_at(entry, 2), bools = short_at(entry, 4), numbers = short_at(entry, 6),
        strings = short_at(entry, 8);
    if (names < 0 || bools < 0 || numbers < 0 || strings < 0) return CursorAddressing::unknown;
    std::size_t at = header + static_cast<std::size_t>(names) + static_cast<std::size_t>(bools);
    at += at % 2; // the numbers start on an even byte
    at += static_cast<std::size_t>(numbers) * (magic == magic_32bit ? 4 : 2);
    if (strings <= cursor_address_index) return CursorAddressing::no;
    at += 2 * cursor_address_index;
    if (at + 2 > entry.size()) return CursorAddressing::unknown;
    return short_at(entry, at) >= 0 ? CursorAddressing::yes : CursorAddressing::no;
}

bool plain_terminal(const char* term, const std::vector<std::string>& files,
                    std::string (*read_file)(const std::string& path)) {
    if (term && std::strcmp(term, "dumb") == 0) return true;
    for (const std::string& file : files) {
        std::string entry = read_file(file);
        if (entry.empty()) continue;
        return entry_cursor_addressing(entry) == CursorAddressing::no;
    }
    return false;
}

bool plain_terminal_here() {
    const char* term = std::getenv("TERM");
    std::vector<std::string> files =
        term ? terminfo_files(term, std::getenv("TERMINFO"), std::getenv("HOME"),
                              std::getenv("TERMINFO_DIRS"))
             : std::vector<std::string>{};
    return plain_terminal(term, files, read_entry);
}

} // namespace host
