// The command-line splitter over arbitrary lines, word limits and storage
// sizes. Storage and the word table are heap blocks of exactly the sizes
// given, so that a write past either is caught.
#include "check.h"
#include "os/args.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Split {
    std::vector<std::string> words;
};

Split split(const char* line, std::size_t storage_size, int max_words) {
    std::unique_ptr<char[]> storage(new char[storage_size > 0 ? storage_size : 1]);
    std::unique_ptr<char*[]> words(new char*[max_words > 0 ? max_words : 1]);
    int count = os_split_args(line, storage.get(), storage_size, words.get(), max_words);
    FUZZ_CHECK(count >= 0 && count <= max_words);
    Split result;
    const char* end = storage.get() + storage_size;
    const char* next = storage.get();
    for (int i = 0; i < count; ++i) {
        // One after another, each terminated inside the storage.
        FUZZ_CHECK(words[i] == next);
        std::size_t length = strnlen(words[i], static_cast<std::size_t>(end - words[i]));
        FUZZ_CHECK(words[i] + length < end);
        result.words.emplace_back(words[i], length);
        next = words[i] + length + 1;
    }
    return result;
}

// Without quotes the rule is plain: blanks and tabs separate, a run counting
// as one, and every other byte stands for itself.
std::vector<std::string> split_at_blanks(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > 1024) return 0;
    const int max_words = data[0];
    const std::uint8_t storage_choice = data[1];
    std::string line(reinterpret_cast<const char*>(data + 2), size - 2);
    line.resize(std::strlen(line.c_str()));
    std::unique_ptr<char[]> text(new char[line.size() + 1]);
    std::memcpy(text.get(), line.c_str(), line.size() + 1);

    // Storage of strlen(line) + 1 holds every word.
    const std::size_t enough = line.size() + 1;
    Split whole = split(text.get(), enough, max_words);
    Split unlimited = split(text.get(), enough, 1 << 14);
    FUZZ_CHECK(whole.words.size() ==
               std::min(unlimited.words.size(), static_cast<std::size_t>(max_words)));
    for (std::size_t i = 0; i < whole.words.size(); ++i)
        FUZZ_CHECK(whole.words[i] == unlimited.words[i]);

    // Less storage: the words that fit are the first ones, unchanged.
    Split part = split(text.get(), storage_choice % enough, max_words);
    FUZZ_CHECK(part.words.size() <= whole.words.size());
    for (std::size_t i = 0; i < part.words.size(); ++i) FUZZ_CHECK(part.words[i] == whole.words[i]);

    if (line.find('"') == std::string::npos) FUZZ_CHECK(unlimited.words == split_at_blanks(line));
    return 0;
}
