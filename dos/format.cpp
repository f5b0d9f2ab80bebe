/*
 * Formats printf-style text into a bounded buffer without a C library's formatter. format_v walks
 * the format, copies plain characters and hands each '%' to read_spec, which fills a Spec; convert
 * then takes the value from the same argument list and picks the routine that lays it out. Every
 * character passes through Output::put, which alone decides whether it is stored or merely
 * counted. Arguments must therefore be taken in strict order: width, precision, value.
 */
#include "dos/format.h"

#include <cstdint>

namespace {

// Collects the output, counting what does not fit.
struct Output {
    char* buffer;
    std::size_t size;
    std::size_t length = 0;

    void put(char c) {
        // One byte is held back for the terminator, so a size of 4 stores 3 characters. Writing
        // the test as length + 1 keeps a size of 0 from wrapping round.
        if (length + 1 < size) buffer[length] = c;
        ++length;
    }
    void repeat(char c, int count) {
        // A zero or negative count puts nothing, so callers can pass width minus length without
        // checking it.
        for (; count > 0; --count) put(c);
    }
};

enum class Size { plain, hh, h, l, z, t };

struct Spec {
    bool left = false, plus = false, blank = false, alternate = false, zero = false;
    int width = 0;
    int precision = -1; // none
    Size size = Size::plain;
    char conversion = 0;
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_conversion(char c) {
    for (const char* k = "diuoxXcsp%"; *k; ++k)
        if (*k == c) return true;
    return false;
}

// Leaves p after the last digit. No digits read as 0, which is how a bare "." comes to mean
// precision 0. Once value reaches 0x7FFF, further digits are consumed but not added, so it cannot
// grow past 327669.
int read_number(const char*& p) {
    int value = 0;
    // Widths past any buffer mean the same as the largest one kept.
    for (; is_digit(*p); ++p)
        if (value < 0x7FFF) value = value * 10 + (*p - '0');
    return value;
}

// Reads the directive after a '%'; false when it is not one this formatter
// knows: p is then left where it was and no argument is taken.
bool read_spec(const char*& p, Spec& spec, std::va_list& args) {
    const char* q = p;
    // Flags may come in any order and repeat. A leading 0 is taken here, so "%08d" sets zero and
    // leaves 8 as the width.
    for (;; ++q) {
        if (*q == '-')
            spec.left = true;
        else if (*q == '+')
            spec.plus = true;
        else if (*q == ' ')
            spec.blank = true;
        else if (*q == '#')
            spec.alternate = true;
        else if (*q == '0')
            spec.zero = true;
        else
            break;
    }
    // A '*' is only noted for now. Its argument is taken once the conversion is known to be valid,
    // so a rejected directive uses up none.
    bool width_argument = *q == '*';
    if (width_argument)
        ++q;
    else
        spec.width = read_number(q);
    bool precision_argument = false;
    if (*q == '.') {
        ++q;
        precision_argument = *q == '*';
        if (precision_argument)
            ++q;
        else
            spec.precision = read_number(q);
    }
    if (q[0] == 'h' && q[1] == 'h') {
        spec.size = Size::hh;
        q += 2;
    } else if (*q == 'h' || *q == 'l' || *q == 'z' || *q == 't') {
        spec.size = *q == 'h' ? Size::h : *q == 'l' ? Size::l : *q == 'z' ? Size::z : Size::t;
        ++q;
    }
    if (!*q || !is_conversion(*q)) return false;
    spec.conversion = *q;
    p = q + 1;
    if (width_argument) {
        spec.width = va_arg(args, int);
        // A negative width asks for left alignment: -5 acts as the '-' flag with width 5.
        if (spec.width < 0) {
            spec.left = true;
            spec.width = -spec.width;
        }
    }
    if (precision_argument) {
        spec.precision = va_arg(args, int);
        if (spec.precision < 0) spec.precision = -1;
    }
    return true;
}

// Types narrower than int arrive promoted, so they are fetched as int and then cut down: 300 under
// "hh" becomes 44. The list is passed by reference so that the caller's position moves on.
long signed_argument(const Spec& spec, std::va_list& args) {
    switch (spec.size) {
    case Size::hh:
        return static_cast<signed char>(va_arg(args, int));
    case Size::h:
        return static_cast<short>(va_arg(args, int));
    case Size::l:
        return va_arg(args, long);
    case Size::z:
        return static_cast<long>(va_arg(args, std::size_t));
    case Size::t:
        return static_cast<long>(va_arg(args, std::ptrdiff_t));
    default:
        return va_arg(args, int);
    }
}

unsigned long unsigned_argument(const Spec& spec, std::va_list& args) {
    switch (spec.size) {
    case Size::hh:
        return static_cast<unsigned char>(va_arg(args, unsigned));
    case Size::h:
        return static_cast<unsigned short>(va_arg(args, unsigned));
    case Size::l:
        return va_arg(args, unsigned long);
    case Size::z:
        return va_arg(args, std::size_t);
    case Size::t:
        return static_cast<unsigned long>(va_arg(args, std::ptrdiff_t));
    default:
        return va_arg(args, unsigned);
    }
}

// Pads text of the given length to the width, on the side the flags say.
void put_padded(Output& out, const Spec& spec, const char* text, int length) {
    if (!spec.left) out.repeat(' ', spec.width - length);
    for (int i = 0; i < length; ++i) out.put(text[i]);
    if (spec.left) out.repeat(' ', spec.width - length);
}

// A number: sign or prefix, zeros up to the precision (or, with the 0 flag,
// up to the width), then the digits.
void put_number(Output& out, const Spec& spec, unsigned long value, bool negative, int base) {
    const char* digit_set = spec.conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    // Filled from the lowest digit up and put out in reverse. The longest case, a 64-bit value in
    // octal, takes 22 digits.
    char digits[24];
    int count = 0;
    for (unsigned long v = value; v != 0; v /= static_cast<unsigned>(base))
        digits[count++] = digit_set[v % static_cast<unsigned>(base)];
    // The loop yields no digit for 0, so one is added here, unless precision 0 asks for zero to
    // print as nothing.
    if (value == 0 && spec.precision != 0) digits[count++] = '0';

    char prefix[3] = {};
    int prefix_length = 0;
    if (negative)
        prefix[prefix_length++] = '-';
    else if (spec.plus && (spec.conversion == 'd' || spec.conversion == 'i'))
        prefix[prefix_length++] = '+';
    else if (spec.blank && (spec.conversion == 'd' || spec.conversion == 'i'))
        prefix[prefix_length++] = ' ';
    if ((spec.alternate && base == 16 && value != 0) || spec.conversion == 'p') {
        prefix[prefix_length++] = '0';
        prefix[prefix_length++] = spec.conversion == 'X' ? 'X' : 'x';
    }

    int zeros = spec.precision > count ? spec.precision - count : 0;
    // The alternate octal form needs a leading 0 but adds no second one: 8 prints as "010", while
    // 0 stays "0".
    if (spec.alternate && base == 8 && zeros == 0 && (count == 0 || digits[count - 1] != '0'))
        zeros = 1;
    // Left alignment or an explicit precision cancels the 0 flag. The prefix counts towards the
    // width: "%06d" of -42 leaves 6 - 1 - 2 = 3 zeros, giving "-00042".
    if (spec.zero && !spec.left && spec.precision < 0) {
        int fill = spec.width - prefix_length - count;
        if (fill > zeros) zeros = fill;
    }
    int length = prefix_length + zeros + count;
    if (!spec.left) out.repeat(' ', spec.width - length);
    for (int i = 0; i < prefix_length; ++i) out.put(prefix[i]);
    out.repeat('0', zeros);
    while (count > 0) out.put(digits[--count]);
    if (spec.left) out.repeat(' ', spec.width - length);
}

void put_string(Output& out, const Spec& spec, const char* text) {
    // A null string prints as "(null)", or as nothing when the precision is too short to hold all
    // six characters.
    if (!text) text = spec.precision < 0 || spec.precision >= 6 ? "(null)" : "";
    int length = 0;
    while (text[length] && (spec.precision < 0 || length < spec.precision)) ++length;
    put_padded(out, spec, text, length);
}

void convert(Output& out, const Spec& spec, std::va_list& args) {
    switch (spec.conversion) {
    case '%':
        out.put('%');
        return;
    case 'c': {
        char c = static_cast<char>(va_arg(args, int));
        put_padded(out, spec, &c, 1);
        return;
    }
    case 's':
        put_string(out, spec, va_arg(args, const char*));
        return;
    case 'p': {
        void* pointer = va_arg(args, void*);
        // A null pointer is laid out as text, so the width applies but the 0 flag does not.
        if (!pointer) {
            put_padded(out, spec, "(nil)", 5);
            return;
        }
        put_number(out, spec, reinterpret_cast<std::uintptr_t>(pointer), false, 16);
        return;
    }
    case 'd':
    case 'i': {
        long value = signed_argument(spec, args);
        // Negating in unsigned arithmetic keeps the lowest long in range, since its magnitude does
        // not fit in a long.
        unsigned long magnitude =
            value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        put_number(out, spec, magnitude, value < 0, 10);
        return;
    }
    default: {
        int base = spec.conversion == 'o' ? 8 : spec.conversion == 'u' ? 10 : 16;
        put_number(out, spec, unsigned_argument(spec, args), false, base);
        return;
    }
    }
}

} // namespace

namespace dos {

// Returns the full length the text needs, even when the buffer cuts it: "hello" with size 4 stores
// "hel" and returns 5. A result of size or more means it was cut.
int format_v(char* buffer, std::size_t size, const char* format, std::va_list args) {
    Output out{buffer, size};
    std::va_list rest;
    va_copy(rest, args);
    for (const char* p = format; *p;) {
        if (*p != '%') {
            out.put(*p++);
            continue;
        }
        const char* after = p + 1;
        Spec spec;
        if (read_spec(after, spec, rest)) {
            convert(out, spec, rest);
            p = after;
        } else {
            // Only the '%' is put out; the rest of an unknown directive follows as plain text, so
            // "%q" prints as it stands.
            out.put(*p++);
        }
    }
    va_end(rest);
    // The terminator goes after the text, or in the last byte when the text was cut. With size 0
    // nothing is written.
    if (size > 0) buffer[out.length < size ? out.length : size - 1] = '\0';
    return static_cast<int>(out.length);
}

} // namespace dos
