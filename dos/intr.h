// Software interrupts from the 16-bit program: the BIOS and DOS services
// take and return their values in registers, and report through the carry
// and zero flags.
#pragma once

#include <cstdint>

namespace dos {

// DS and ES always hold the program's own segment, so a near pointer put in
// DX, SI, DI or BX is the far pointer a service expects.
struct Regs {
    std::uint32_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
    bool carry = false;
    bool zero = false;
};

template <typename T> std::uint32_t near_ptr(T* p) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

// Any register may come back changed; some BIOS services change EBP, so it
// is kept on the stack. GCC assumes the direction flag clear.
template <int Vector> inline void call_int(Regs& r) {
    asm volatile("pushl %%ebp\n\t"
                 "int %[vector]\n\t"
                 "popl %%ebp\n\t"
                 "cld"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di),
                   "=@ccc"(r.carry), "=@ccz"(r.zero)
                 : [vector] "i"(Vector)
                 : "memory");
}

inline void call_dos(Regs& r) {
    call_int<0x21>(r);
}

inline std::uint16_t low16(std::uint32_t value) {
    return static_cast<std::uint16_t>(value);
}

} // namespace dos
