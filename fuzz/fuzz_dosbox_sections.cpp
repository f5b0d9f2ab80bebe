// The reading of a DOSBox configuration over arbitrary bytes, against a
// transcription of DOSBox's own loop over the lines of a file.
//
// What must hold: the model's [autoexec] lines are the transcription's; the
// settings handed to DOSBox hold no line DOSBox takes for part of
// [autoexec], and are the file's other lines, in order; every mount and
// problem the drive table takes comes from an [autoexec] line; a file is
// refused exactly when it holds a control byte other than tab, CR and LF,
// at the first line holding one.
#include "check.h"
#include "host/dosview/dosbox_conf.h"
#include "host/dosview/dosbox_reading.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// DOSBox's loop as its source reads: getline, trim, pass over empty lines
// and those beginning with '%', '#' or NUL, take "[...]" up to the first
// ']' as a header and look the name up as a C string without case, keep the
// section in force when no section has that name.
std::vector<int> dosbox_loop(const std::string& text) {
    static const char* const sections[] = {"sdl",    "dosbox",   "render", "cpu",     "mixer",
                                           "midi",   "sblaster", "gus",    "speaker", "joystick",
                                           "serial", "dos",      "ipx",    "autoexec"};
    std::vector<int> lines;
    std::istringstream in(text);
    std::string line;
    const char* current = nullptr;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string::size_type first = line.find_first_not_of(" \r\t\f\n");
        if (first != std::string::npos) line.erase(0, first);
        std::string::size_type last = line.find_last_not_of(" \r\t\f\n");
        if (last != std::string::npos) line.erase(last + 1);
        if (!line.empty() && line[0] == '[' && line.find(']') != std::string::npos) {
            std::string name = line.substr(1, line.find(']') - 1);
            for (const char* s : sections)
                if (strcasecmp(s, name.c_str()) == 0) current = s;
        }
        if (current && std::string(current) == "autoexec") lines.push_back(number);
    }
    return lines;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    host::for_each_conf_line(text, [&](std::string_view line, int) { lines.emplace_back(line); });
    return lines;
}

bool plain(unsigned char byte) {
    return (byte >= 0x20 && byte != 0x7F) || byte == '\t' || byte == '\r' || byte == '\n';
}

bool in(const std::vector<int>& numbers, int number) {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<int> autoexec = host::dosbox_autoexec_lines(text);
    FUZZ_CHECK(autoexec == dosbox_loop(text));

    std::string settings = host::dosbox_conf_settings(text);
    FUZZ_CHECK(host::dosbox_autoexec_lines(settings).empty());
    std::vector<std::string> kept;
    std::vector<std::string> lines = lines_of(text);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!in(autoexec, static_cast<int>(i) + 1)) kept.push_back(lines[i]);
    FUZZ_CHECK(lines_of(settings) == kept);

    host::ConfDrives drives = host::dosbox_conf_drives(text, "/home");
    for (const host::ConfMount& m : drives.mounts) FUZZ_CHECK(in(autoexec, m.line));
    for (const host::ConfProblem& p : drives.problems) FUZZ_CHECK(in(autoexec, p.line));

    std::optional<host::ConfProblem> refusal = host::dosbox_conf_refusal(text);
    int first_unplain = 0;
    for (std::size_t i = 0; i < lines.size() && first_unplain == 0; ++i)
        for (char c : lines[i])
            if (!plain(static_cast<unsigned char>(c))) first_unplain = static_cast<int>(i) + 1;
    FUZZ_CHECK(refusal.has_value() == (first_unplain != 0));
    if (refusal) FUZZ_CHECK(refusal->line == first_unplain);
    return 0;
}
