// The formatter of the DOS build.
#include "dos/formatter.h"

#include <cstdint>

namespace {

// Collects the output, counting what does not fit.
struct Output {
    char* buffer;
    std::size_t size;
    std::size_t length = 0;

    void put(char c) {
        // The last byte is kept for the terminator: with size 4 only indices 0 to 2 are filled.
        // Adding to length instead of subtracting from size keeps a size of 0 from wrapping round.
        if (length + 1 < size) buffer[length] = c;
        ++length;
    }
    // A zero or negative count writes nothing, so callers can pass width minus length without
    // checking it.
    void repeat(char c, int count) {
        for (; count > 0; --count) put(c);
    }
};

enum class Size { plain, hh, h, l, z, t };

struct Directive {
    bool left = false, plus = false, blank = false, alternate = false, zero = false;
    int width = 0;
    // Distinct from 0, which makes the value zero print no digits at all.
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

// Leaves p at the first character that is not a digit. Without digits the result is 0, so "%.d"
// means precision 0. The bound is tested before multiplying, so value ends no higher than 32766 *
// 10 + 9 = 327669 and cannot overflow.
int read_number(const char*& p) {
    int value = 0;
    // Widths past any buffer mean the same as the largest one kept.
    for (; is_digit(*p); ++p)
        if (value < 0x7FFF) value = value * 10 + (*p - '0');
    return value;
}

// Reads the directive after a '%'; false when it is not one this formatter
// knows: p is then left where it was and no argument is taken.
bool read_directive(const char*& p, Directive& directive, std::va_list& args) {
    // Parsing runs on a copy; p moves and arguments are taken only once the conversion letter is
    // known to be valid.
    const char* q = p;
    // Flags may come in any order and repeat. A leading 0 is consumed here, so "%08d" gives the
    // zero flag and width 8.
    for (;; ++q) {
        if (*q == '-')
            directive.left = true;
        else if (*q == '+')
            directive.plus = true;
        else if (*q == ' ')
            directive.blank = true;
        else if (*q == '#')
            directive.alternate = true;
        else if (*q == '0')
            directive.zero = true;
        else
            break;
    }
    bool width_argument = *q == '*';
    if (width_argument)
        ++q;
    else
        directive.width = read_number(q);
    bool precision_argument = false;
    if (*q == '.') {
        ++q;
        precision_argument = *q == '*';
        if (precision_argument)
            ++q;
        else
            directive.precision = read_number(q);
    }
    // The double h must be tested first, or the second h would be taken for the conversion letter
    // and the directive refused.
    if (q[0] == 'h' && q[1] == 'h') {
        directive.size = Size::hh;
        q += 2;
    } else if (*q == 'h' || *q == 'l' || *q == 'z' || *q == 't') {
        directive.size = *q == 'h' ? Size::h : *q == 'l' ? Size::l : *q == 'z' ? Size::z : Size::t;
        ++q;
    }
    // A format that ends inside a directive is refused here too, so its characters come out as
    // plain text.
    if (!*q || !is_conversion(*q)) return false;
    directive.conversion = *q;
    p = q + 1;
    // The width argument comes before the precision argument, and both come before the value, so
    // this order must match the caller's list.
    if (width_argument) {
        directive.width = va_arg(args, int);
        // A negative width argument acts as the - flag: -5 becomes left-aligned with width 5.
        if (directive.width < 0) {
            directive.left = true;
            directive.width = -directive.width;
        }
    }
    if (precision_argument) {
        directive.precision = va_arg(args, int);
        if (directive.precision < 0) directive.precision = -1;
    }
    return true;
}

// Types narrower than int arrive promoted to int, so they are read as int and then narrowed: 300
// with hh gives 44.
long signed_argument(const Directive& directive, std::va_list& args) {
    switch (directive.size) {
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

unsigned long unsigned_argument(const Directive& directive, std::va_list& args) {
    switch (directive.size) {
    case Size::hh:
        // Narrowing drops the sign extension: -1 passed with hh prints as 255.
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
void put_padded(Output& out, const Directive& directive, const char* text, int length) {
    if (!directive.left) out.repeat(' ', directive.width - length);
    for (int i = 0; i < length; ++i) out.put(text[i]);
    if (directive.left) out.repeat(' ', directive.width - length);
}

// A number: sign or prefix, zeros up to the precision (or, with the 0 flag,
// up to the width), then the digits.
void put_number(Output& out, const Directive& directive, unsigned long value, bool negative,
                int base) {
    const char* digit_set = directive.conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    // Digits are stored lowest first and sent out backwards. Even a 64-bit value in octal needs
    // only 22 places.
    char digits[24];
    int count = 0;
    for (unsigned long v = value; v != 0; v /= static_cast<unsigned>(base))
        digits[count++] = digit_set[v % static_cast<unsigned>(base)];
    // The loop yields nothing for zero, so its single digit is added here, except with precision
    // 0, where "%.0d" prints an empty number.
    if (value == 0 && directive.precision != 0) digits[count++] = '0';

    char prefix[3] = {};
    int prefix_length = 0;
    if (negative)
        prefix[prefix_length++] = '-';
    else if (directive.plus && (directive.conversion == 'd' || directive.conversion == 'i'))
        prefix[prefix_length++] = '+';
    else if (directive.blank && (directive.conversion == 'd' || directive.conversion == 'i'))
        prefix[prefix_length++] = ' ';
    // Hexadecimal zero gets no prefix under the # flag, while p has one whatever the flags.
    if ((directive.alternate && base == 16 && value != 0) || directive.conversion == 'p') {
        prefix[prefix_length++] = '0';
        prefix[prefix_length++] = directive.conversion == 'X' ? 'X' : 'x';
    }

    int zeros = directive.precision > count ? directive.precision - count : 0;
    // Octal with # needs a leading 0, added only if neither the precision nor the digits supply
    // one: 8 prints as "010", and zero with precision 0 as "0".
    if (directive.alternate && base == 8 && zeros == 0 && (count == 0 || digits[count - 1] != '0'))
        zeros = 1;
    // The - flag or a precision cancels zero filling. For "%06d" and -42 the prefix takes 1 and
    // the digits 2, so fill is 3 and the result is "-00042".
    if (directive.zero && !directive.left && directive.precision < 0) {
        int fill = directive.width - prefix_length - count;
        if (fill > zeros) zeros = fill;
    }
    int length = prefix_length + zeros + count;
    if (!directive.left) out.repeat(' ', directive.width - length);
    for (int i = 0; i < prefix_length; ++i) out.put(prefix[i]);
    out.repeat('0', zeros);
    while (count > 0) out.put(digits[--count]);
    if (directive.left) out.repeat(' ', directive.width - length);
}

void put_string(Output& out, const Directive& directive, const char* text) {
    // A null string prints as "(null)" only when the precision leaves room for all six characters;
    // otherwise it prints as empty, never as a fragment.
    if (!text) text = directive.precision < 0 || directive.precision >= 6 ? "(null)" : "";
    int length = 0;
    while (text[length] && (directive.precision < 0 || length < directive.precision)) ++length;
    put_padded(out, directive, text, length);
}

void convert(Output& out, const Directive& directive, std::va_list& args) {
    switch (directive.conversion) {
    case '%':
        // Flags, width and precision are ignored here, and no value is taken for the percent sign.
        out.put('%');
        return;
    case 'c': {
        char c = static_cast<char>(va_arg(args, int));
        put_padded(out, directive, &c, 1);
        return;
    }
    case 's':
        put_string(out, directive, va_arg(args, const char*));
        return;
    case 'p': {
        void* pointer = va_arg(args, void*);
        // Null is padded as text, so the 0 flag and the precision have no effect on it.
        if (!pointer) {
            put_padded(out, directive, "(nil)", 5);
            return;
        }
        put_number(out, directive, reinterpret_cast<std::uintptr_t>(pointer), false, 16);
        return;
    }
    case 'd':
    case 'i': {
        long value = signed_argument(directive, args);
        // Negating in unsigned arithmetic also works for the most negative long, whose magnitude a
        // long cannot hold.
        unsigned long magnitude =
            value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        put_number(out, directive, magnitude, value < 0, 10);
        return;
    }
    default: {
        int base = directive.conversion == 'o' ? 8 : directive.conversion == 'u' ? 10 : 16;
        put_number(out, directive, unsigned_argument(directive, args), false, base);
        return;
    }
    }
}

} // namespace

namespace dos {

int format_v(char* buffer, std::size_t size, const char* format, std::va_list args) {
    Output out{buffer, size};
    std::va_list rest;
    // On some hosts va_list is an array type, which turns into a pointer as a parameter and could
    // not bind to the va_list& of the helpers. A local copy can, and each helper then advances the
    // same list.
    va_copy(rest, args);
    for (const char* p = format; *p;) {
        if (*p != '%') {
            out.put(*p++);
            continue;
        }
        const char* after = p + 1;
        Directive directive;
        if (read_directive(after, directive, rest)) {
            convert(out, directive, rest);
            p = after;
        } else {
            // Only the '%' is copied; the characters after it go through the loop as ordinary
            // text.
            out.put(*p++);
        }
    }
    va_end(rest);
    // Text that was cut ends at the last byte: size 4 and length 10 put the NUL at index 3.
    if (size > 0) buffer[out.length < size ? out.length : size - 1] = '\0';
    return static_cast<int>(out.length);
}

} // namespace dos
