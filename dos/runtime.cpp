// The C++ runtime pieces a freestanding program still needs: the heap behind
// new, static-object registration, and the handlers GCC refers to.
#include "pc/machine.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

// Every allocation of the program (window records and their save buffers)
// is made once and kept to the end, so the heap only grows.
constexpr std::size_t heap_size = 0x3000;
alignas(4) unsigned char heap[heap_size];
std::size_t heap_used = 0;

void* take(std::size_t size) {
    size = (size + 3) & ~std::size_t{3};
    if (size == 0) size = 4;
    if (size > heap_size - heap_used) return nullptr;
    void* block = heap + heap_used;
    heap_used += size;
    return block;
}

[[noreturn]] void fatal(const char* text, std::size_t length) {
    pc::stderr_write(text, length);
    pc::terminate(0xFF);
}

} // namespace

namespace std {
const nothrow_t nothrow{};
} // namespace std

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return take(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return take(size);
}
void* operator new(std::size_t size) {
    if (void* block = take(size)) return block;
    static const char text[] = "Out of memory.\r\n";
    fatal(text, sizeof text - 1);
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void*) noexcept {}
void operator delete[](void*) noexcept {}
void operator delete(void*, std::size_t) noexcept {}
void operator delete[](void*, std::size_t) noexcept {}

extern "C" {

// The compiler calls these; no header of a freestanding build declares them.
int __cxa_atexit(void (*)(void*), void*, void*);
[[noreturn]] void __cxa_pure_virtual();

void* __dso_handle = nullptr;

// Static objects are never destroyed: the process ends through DOS.
int __cxa_atexit(void (*)(void*), void*, void*) {
    return 0;
}

// Without this a pure call would jump to offset 0, the PSP's INT 20h, and
// end the program silently.
[[noreturn]] void __cxa_pure_virtual() {
    static const char text[] = "Pure virtual call.\r\n";
    fatal(text, sizeof text - 1);
}

} // extern "C"
