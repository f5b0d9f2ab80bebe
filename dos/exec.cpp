// Running a child program with EXEC and waiting for it.
#include "dos/intr.h"
#include "dos/services.h"
#include "dos/start.h"
#include "os/os.h"
#include "os/tail.h"

#include <cstring>

namespace {

// The child gets a copy of the environment, which DOS copies whole.
constexpr std::size_t environment_limit = 8192;

// Length byte, text, CR: the form DOS copies to the child's PSP at 80h.
struct TailBlock {
    std::uint8_t length;
    char text[os_tail_max + 1];
};

// An unopened FCB, as function 29h fills it.
struct Fcb {
    std::uint8_t bytes[37];
};

// The EXEC parameter block: environment segment (0: a copy of ours), then
// far pointers to the tail and the two FCBs.
struct [[gnu::packed]] ExecBlock {
    std::uint16_t environment;
    std::uint16_t tail_offset, tail_segment;
    std::uint16_t fcb1_offset, fcb1_segment;
    std::uint16_t fcb2_offset, fcb2_segment;
};

TailBlock tail_block;
Fcb fcbs[2];
ExecBlock exec_block;

// EXEC may leave every register changed, SS:SP included on DOS 2, so the
// stack is found again through variables in the code segment, which CS
// still names when the child has ended.
std::uint32_t saved_esp;
std::uint16_t saved_ss;

std::uint16_t offset_of(const void* p) {
    return static_cast<std::uint16_t>(dos::near_ptr(p));
}

// Function 29h parses a file name into an FCB and leaves SI after it, so
// the second call takes the second word, as COMMAND.COM fills them.
void parse_fcbs() {
    std::uint32_t si = dos::near_ptr(tail_block.text);
    for (Fcb& fcb : fcbs) {
        std::memset(&fcb, 0, sizeof fcb);
        dos::Regs r;
        r.ax = 0x2901; // skip leading separators
        r.si = si;
        r.di = dos::near_ptr(&fcb);
        dos::call_dos(r);
        si = r.si;
    }
}

bool exec_call(const char* path) {
    bool carry;
    std::uint32_t ax = 0x4B00, bx = dos::near_ptr(&exec_block), dx = dos::near_ptr(path);
    asm volatile("pushl %%ebp\n\t"
                 "pushw %%ds\n\t"
                 "pushw %%es\n\t"
                 "movl %%esp, %%cs:%[esp_slot]\n\t"
                 "movw %%ss, %%cs:%[ss_slot]\n\t"
                 "int $0x21\n\t"
                 "movw %%cs:%[ss_slot], %%ss\n\t"
                 "movl %%cs:%[esp_slot], %%esp\n\t"
                 "popw %%es\n\t"
                 "popw %%ds\n\t"
                 "popl %%ebp\n\t"
                 "cld"
                 : "+a"(ax), "+b"(bx), "+d"(dx),
                   "=@ccc"(carry), [esp_slot] "=m"(saved_esp), [ss_slot] "=m"(saved_ss)
                 :
                 : "ecx", "esi", "edi", "memory");
    return !carry;
}

} // namespace

namespace dos {

bool exec(const char* path, const char* tail, std::size_t tail_length) {
    if (tail_length > os_tail_max) return false;
    tail_block.length = static_cast<std::uint8_t>(tail_length);
    std::memcpy(tail_block.text, tail, tail_length);
    tail_block.text[tail_length] = '\r';
    parse_fcbs();
    std::uint16_t ds = own_segment();
    exec_block = {0, offset_of(&tail_block), ds, offset_of(&fcbs[0]), ds, offset_of(&fcbs[1]), ds};
    return exec_call(path);
}

std::uint16_t child_result() {
    Regs r;
    r.ax = 0x4D00;
    call_dos(r);
    return low16(r.ax);
}

} // namespace dos

int os_run_and_wait(const char* path, const char* const* argv) {
    if (!path) return -1;
    char tail[os_tail_max + 1];
    std::size_t used = os_command_tail(argv, tail);
    if (dos::environment_size() >= environment_limit) return -1;
    if (!dos::exec(path, tail, used)) return -1;
    return dos::child_result();
}
