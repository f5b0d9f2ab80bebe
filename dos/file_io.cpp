/*
 * Reads or writes a whole file in one transfer through DOS handle calls: open or create, move the
 * bytes, close. The carry flag reports failure, and a failed open or create returns early because
 * there is no handle to close yet.
 */
#include "dos/file_io.h"

#include "dos/intr.h"

namespace {

void close_handle(std::uint32_t handle) {
    dos::Regs r;
    r.ax = 0x3E00;
    r.bx = handle;
    dos::call_dos(r);
}

} // namespace

namespace dos {

int read_whole_file(const char* path, void* buffer, std::size_t size) {
    Regs open;
    open.ax = 0x3D00; // read only
    open.dx = near_ptr(path);
    call_dos(open);
    if (open.carry) return -1;
    std::uint32_t handle = open.ax & 0xFFFF;
    Regs read;
    read.ax = 0x3F00;
    read.bx = handle;
    read.cx = static_cast<std::uint32_t>(size);
    read.dx = near_ptr(buffer);
    call_dos(read);
    close_handle(handle);
    return read.carry ? -1 : static_cast<int>(read.ax & 0xFFFF);
}

bool write_whole_file(const char* path, const void* bytes, std::size_t count) {
    Regs create;
    create.ax = 0x3C00;
    create.cx = 0; // ordinary file
    create.dx = near_ptr(path);
    call_dos(create);
    if (create.carry) return false;
    std::uint32_t handle = create.ax & 0xFFFF;
    Regs write;
    write.ax = 0x4000;
    write.bx = handle;
    write.cx = static_cast<std::uint32_t>(count);
    write.dx = near_ptr(bytes);
    call_dos(write);
    close_handle(handle);
    // DOS reports a full disk as a short count with carry clear, so the count written must match
    // as well.
    return !write.carry && (write.ax & 0xFFFF) == count;
}

} // namespace dos
