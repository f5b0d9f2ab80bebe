// Reading and writing whole files through DOS handles.
#include "file_io.h"

#include "dos/intr.h"

namespace {

// Opens (3Dh) or creates (3Ch) the file at path: its handle, or -1.
int open_handle(std::uint32_t function, const char* path) {
    dos::Regs r;
    r.ax = function;
    r.dx = dos::near_ptr(path); // CX 0: an ordinary file, when created
    dos::call_dos(r);
    return r.carry ? -1 : dos::low16(r.ax);
}

// Reads (3Fh) or writes (40h) count bytes through the handle, then closes
// it (3Eh): the bytes moved, or -1.
int transfer_and_close(std::uint32_t function, int handle, const void* bytes, std::size_t count) {
    dos::Regs r;
    r.ax = function;
    r.bx = static_cast<std::uint32_t>(handle);
    r.cx = static_cast<std::uint32_t>(count);
    r.dx = dos::near_ptr(bytes);
    dos::call_dos(r);
    dos::Regs close;
    close.ax = 0x3E00;
    close.bx = static_cast<std::uint32_t>(handle);
    dos::call_dos(close);
    return r.carry ? -1 : dos::low16(r.ax);
}

} // namespace

namespace dos {

int read_whole_file(const char* path, void* buffer, std::size_t size) {
    int handle = open_handle(0x3D00, path); // read only
    return handle < 0 ? -1 : transfer_and_close(0x3F00, handle, buffer, size);
}

bool write_whole_file(const char* path, const void* bytes, std::size_t count) {
    int handle = open_handle(0x3C00, path);
    return handle >= 0 &&
           transfer_and_close(0x4000, handle, bytes, count) == static_cast<int>(count);
}

} // namespace dos
