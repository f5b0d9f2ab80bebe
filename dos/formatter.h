// The formatter of the DOS build: printf conversions into a bounded buffer,
// without a C library. Plain C++ with no machine dependence, so the host
// tests hold it against the C library's vsnprintf.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace dos {

// Conversions d i u o x X c s p and %%, with the flags - + blank # 0, a
// width and a precision (digits or *), and the sizes hh h l z t. Anything
// else after a % is copied as it stands and takes no argument. The text is
// cut to size - 1 bytes and always terminated when size > 0; the result is
// the length the whole text would have had.
int format_v(char* buffer, std::size_t size, const char* format, std::va_list args);

} // namespace dos
