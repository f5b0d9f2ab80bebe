// The path splitter and the directory string over arbitrary text. Every
// output lives in a heap block of exactly its capacity, so a byte written
// past a field, or read past the path's terminator, is caught.
#include "check.h"
#include "screen/path.h"
#include "update/locate.h"
#include "update/sequence.h"
#include "update/state.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t longest_path = 200; // longer than any command line

struct Field {
    std::unique_ptr<char[]> text;
    std::size_t size;
    explicit Field(std::size_t n, const char* initial) : text(new char[n]), size(n) {
        std::memset(text.get(), '#', n);
        std::strncpy(text.get(), initial, n - 1);
        text[n - 1] = '\0';
    }
    char* get() { return text.get(); }
    std::size_t length() const { return strnlen(text.get(), size); }
};

bool has_lower_case(const char* text) {
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z') return true;
    return false;
}

void check_split(const char* path, std::uint8_t flags) {
    const bool keep = flags & 1;
    Field drive(path_drive_size, keep ? "C:" : "");
    Field directory(path_dir_size, keep ? "\\OLD\\" : "");
    Field name(path_name_size, keep ? "X" : "");
    Field extension(path_ext_size, keep ? ".Y" : "");
    const std::size_t path_length = std::strlen(path);
    std::unique_ptr<char[]> before(new char[path_length + 1]);
    std::memcpy(before.get(), path, path_length + 1);

    std::uint16_t bits = path_split(
        path, flags & 2 ? drive.get() : nullptr, flags & 4 ? directory.get() : nullptr,
        flags & 8 ? name.get() : nullptr, flags & 16 ? extension.get() : nullptr, keep ? 1 : 0);

    FUZZ_CHECK(std::memcmp(before.get(), path, path_length + 1) == 0);
    FUZZ_CHECK((bits & ~0x9F) == 0);
    for (Field* f : {&drive, &directory, &name, &extension}) FUZZ_CHECK(f->length() < f->size);
    if (!(flags & 2) || !(flags & 4) || !(flags & 8) || !(flags & 16) || keep) return;

    // Every output present and emptied first: each part is there exactly
    // when its bit says so.
    FUZZ_CHECK((drive.length() > 0) == ((bits & PATH_HAS_DRIVE) != 0));
    FUZZ_CHECK((directory.length() > 0) == ((bits & PATH_HAS_DIR) != 0));
    FUZZ_CHECK((name.length() > 0) == ((bits & PATH_HAS_NAME) != 0));
    FUZZ_CHECK((extension.length() > 0) == ((bits & PATH_HAS_EXT) != 0));
    if (bits & PATH_HAS_DRIVE) FUZZ_CHECK(drive.length() == 2 && drive.get()[1] == ':');
    if (bits & PATH_HAS_DIR) FUZZ_CHECK(directory.get()[directory.length() - 1] == '\\');
    if (bits & PATH_HAS_EXT) FUZZ_CHECK(extension.get()[0] == '.');
    if (bits & PATH_HAS_WILDCARD) FUZZ_CHECK(std::strpbrk(path, "*?") != nullptr);

    // Drive and directory are the path's own first characters, except for
    // the backslash the splitter adds to a directory.
    std::size_t d = drive.length(), n = directory.length();
    FUZZ_CHECK(std::strncmp(path, drive.get(), d) == 0);
    FUZZ_CHECK(std::strncmp(path + d, directory.get(), n > 0 ? n - 1 : 0) == 0);
}

void check_dir_string(const char* path) {
    // A separate copy of the caller's text: the directory string upper-cases
    // it in place.
    const std::size_t length = std::strlen(path);
    std::unique_ptr<char[]> text(new char[length + 1]);
    std::memcpy(text.get(), path, length + 1);
    Field out(dir_buffer_size, "");
    locate_dir_string(out.get(), text.get());
    FUZZ_CHECK(!has_lower_case(text.get()));

    const char* s = out.get();
    std::size_t n = out.length();
    FUZZ_CHECK(n < out.size);
    FUZZ_CHECK(n <= 67);
    FUZZ_CHECK(!has_lower_case(s));
    const std::size_t drive = (n >= 2 && s[1] == ':') ? 2 : 0;
    FUZZ_CHECK(n > drive && s[n - 1] == '\\');

    // In place, as the update sequence does with the current directory.
    if (length < dir_buffer_size) {
        Field same(dir_buffer_size, "");
        std::memcpy(same.get(), path, length + 1);
        locate_dir_string(same.get(), same.get());
        FUZZ_CHECK(std::strcmp(same.get(), s) == 0);
    }
}

void check_version(const char* name) {
    if (std::strlen(name) > 12) return; // a find record holds 12 characters
    std::memcpy(product_version, "300", 4);
    locate_version_from_name(name);
    FUZZ_CHECK(product_version[3] == '\0');
    (void)version_number(product_version);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > longest_path + 1) return 0;
    const std::uint8_t flags = data[0];
    // The path ends at the input's end or at its first zero byte.
    std::size_t length = strnlen(reinterpret_cast<const char*>(data + 1), size - 1);
    std::unique_ptr<char[]> path(new char[length + 1]);
    std::memcpy(path.get(), data + 1, length);
    path[length] = '\0';

    check_split(path.get(), flags);
    check_dir_string(path.get());
    check_version(path.get());
    return 0;
}
