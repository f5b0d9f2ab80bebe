// DOS directories of chosen lengths, for the tests of length limits.
#pragma once

#include <string>

namespace testing_support {

// A directory of exactly the given length, "\" first and last, made of
// components of at most 8 characters.
inline std::string directory_of(int length) {
    std::string d = "\\";
    while (static_cast<int>(d.size()) < length) {
        int left = length - static_cast<int>(d.size());
        int component = left > 9 ? 8 : left - 1;
        if (left > 9 && left - 9 < 2) component = left - 3; // never leave room for "\" alone
        d += std::string(component, 'D') + "\\";
    }
    return d;
}

} // namespace testing_support
