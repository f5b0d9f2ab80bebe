// A failed property ends the fuzz run with the property's text, so that
// libFuzzer keeps the input that broke it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition);  \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// Properties of one reading of an input, as a table: each row a name and a
// function that tells whether the property holds. A new property is one
// more function and one more row.
template <typename Reading> struct FuzzProperty {
    const char* name;
    bool (*holds)(const Reading&);
};

template <typename Reading, std::size_t count>
void fuzz_check_all(const FuzzProperty<Reading> (&properties)[count], const Reading& reading) {
    for (const FuzzProperty<Reading>& property : properties) {
        if (property.holds(reading)) continue;
        std::fprintf(stderr, "property failed: %s\n", property.name);
        std::abort();
    }
}
