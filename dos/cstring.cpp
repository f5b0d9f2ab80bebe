// The C string and memory functions the program calls, and those GCC emits
// calls to on its own (block copies and clears). Built without loop-pattern
// recognition, so that no loop here is turned back into a call to itself.
#include <cstddef>

extern "C" {

void* memcpy(void* to, const void* from, std::size_t count) {
    auto* d = static_cast<unsigned char*>(to);
    auto* s = static_cast<const unsigned char*>(from);
    while (count--) *d++ = *s++;
    return to;
}

// The direction keeps overlapping source bytes from being overwritten before they are read. Moving
// 4 bytes from offset 0 to offset 2 runs backwards: 3 to 5, 2 to 4, 1 to 3, 0 to 2.
void* memmove(void* to, const void* from, std::size_t count) {
    auto* d = static_cast<unsigned char*>(to);
    auto* s = static_cast<const unsigned char*>(from);
    if (d < s) {
        while (count--) *d++ = *s++;
    } else {
        while (count--) d[count] = s[count];
    }
    return to;
}

void* memset(void* to, int value, std::size_t count) {
    auto* d = static_cast<unsigned char*>(to);
    while (count--) *d++ = static_cast<unsigned char>(value);
    return to;
}

// Bytes compare unsigned, so 0x80 ranks above 0x7F. A count of 0 gives 0.
int memcmp(const void* a, const void* b, std::size_t count) {
    auto* p = static_cast<const unsigned char*>(a);
    auto* q = static_cast<const unsigned char*>(b);
    for (; count--; ++p, ++q)
        if (*p != *q) return *p < *q ? -1 : 1;
    return 0;
}

void* memchr(const void* block, int value, std::size_t count) {
    auto* p = static_cast<const unsigned char*>(block);
    for (; count--; ++p)
        if (*p == static_cast<unsigned char>(value)) return const_cast<unsigned char*>(p);
    return nullptr;
}

std::size_t strlen(const char* text) {
    const char* p = text;
    while (*p) ++p;
    return static_cast<std::size_t>(p - text);
}

char* strcpy(char* to, const char* from) {
    char* d = to;
    // The assignment is the test, so the terminator is copied before the loop stops.
    while ((*d++ = *from++)) {
    }
    return to;
}

// Pads with zeros up to count, but leaves no terminator when from has count or more characters:
// "abc" with count 5 gains two zeros, with count 3 none.
char* strncpy(char* to, const char* from, std::size_t count) {
    std::size_t i = 0;
    for (; i < count && from[i]; ++i) to[i] = from[i];
    for (; i < count; ++i) to[i] = '\0';
    return to;
}

char* strcat(char* to, const char* from) {
    strcpy(to + strlen(to), from);
    return to;
}

int strcmp(const char* a, const char* b) {
    // Stops at the first difference or the end of a. For "ab" and "abc" that leaves 0 against 'c',
    // giving -1.
    for (; *a && *a == *b; ++a, ++b) {
    }
    auto x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    return x < y ? -1 : x > y ? 1 : 0;
}

char* strchr(const char* text, int c) {
    for (;; ++text) {
        // Comparing before the end test lets a search for '\0' find the terminator.
        if (*text == static_cast<char>(c)) return const_cast<char*>(text);
        if (!*text) return nullptr;
    }
}

char* strrchr(const char* text, int c) {
    const char* found = nullptr;
    for (;; ++text) {
        // Keeps the latest match while scanning on; '\0' matches the terminator here too.
        if (*text == static_cast<char>(c)) found = text;
        if (!*text) return const_cast<char*>(found);
    }
}

char* strpbrk(const char* text, const char* set) {
    // *text is never '\0' inside the loop, so strchr cannot match the terminator of set.
    for (; *text; ++text)
        if (strchr(set, *text)) return const_cast<char*>(text);
    return nullptr;
}

} // extern "C"
