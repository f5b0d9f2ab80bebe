// Writes launcher_layout.h's lists as the launcher's assembler include, so
// that the launcher and LOFTEX read the job, the result and the line's
// frames from one table. Run by the build: write_layout FILE.
#include "host/child/dosbox/launcher_layout.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

// Goes through unsigned char because std::toupper is undefined for a negative char value other
// than EOF.
std::string capitals(const char* name) {
    std::string out;
    for (const char* p = name; *p; ++p)
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return out;
}

// One line of the include: "JOB_TAIL" and 128 give "JOB_TAIL = 128". The note lands unchanged
// before the line end, so a caller has to start it with the assembler's comment sign, as the
// message types do with "  # ".
std::string assignment(const std::string& name, unsigned long value, std::string note = "") {
    return name + " = " + std::to_string(value) + note + "\n";
}

std::string layout_include() {
    std::string out = "# Written by the build from host/child/dosbox/launcher_layout.h; not kept "
                      "in the source tree.\n";
// The value is read from the compiled host:: constant, not from the list's text, so an entry given
// as a sum comes out as a plain number: RESULT_BYTES = 11, from 3 + 8.
#define LOFTEX_WRITE_CONSTANT(type, name, value)                                                   \
    out += assignment(capitals(#name), static_cast<unsigned long>(host::name));
    LOFTEX_JOB_LAYOUT(LOFTEX_WRITE_CONSTANT)
    LOFTEX_RESULT_LAYOUT(LOFTEX_WRITE_CONSTANT)
    LOFTEX_LINE_LAYOUT(LOFTEX_WRITE_CONSTANT)
#undef LOFTEX_WRITE_CONSTANT
#define LOFTEX_WRITE_TYPE(name, letter)                                                            \
    out +=                                                                                         \
        assignment("LINE_" + capitals(#name), static_cast<unsigned long>(letter), "  # " #letter);
    LOFTEX_LINE_TYPES(LOFTEX_WRITE_TYPE)
#undef LOFTEX_WRITE_TYPE
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_layout FILE\n");
        return 2;
    }
    std::string text = layout_include();
    std::FILE* file = std::fopen(argv[1], "w");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    // A short write is only remembered here, so that the file is still closed. Output is buffered,
    // and a full disk may show up only when std::fclose flushes it; hence both results count, and
    // a failure of either makes the exit status 1.
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
