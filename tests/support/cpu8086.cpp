// A small 8086 for the tests of a .COM program's first instructions.
#include "support/cpu8086.h"

#include <array>
#include <cstdio>
#include <memory>

namespace testing_support {
namespace {

constexpr std::uint16_t carry = 0x0001, zero = 0x0040, sign = 0x0080;
// The bits an 8086's POPF leaves alone: 1, 3, 5 (reserved) and 12-15.
constexpr std::uint16_t low_flags = 0x0FD5;

// Gives the flags as they stand after a POPF of value: bit 1 is set, bits 3 and 5 are dropped, and
// the model decides the top four. For 0xFFFF stuck_set gives 0xFFD7, stuck_clear 0x0FD7 and
// writable 0x7FD7, as bit 15 stays clear there.
std::uint16_t as_model_keeps(FlagsModel model, std::uint16_t value) {
    std::uint16_t kept = static_cast<std::uint16_t>((value & low_flags) | 0x0002);
    switch (model) {
    case FlagsModel::stuck_set:
        return kept | 0xF000;
    case FlagsModel::stuck_clear:
        return kept;
    case FlagsModel::writable:
        return kept | (value & 0x7000);
    }
    return kept;
}

// One 64K space serves code, data and stack, with no segment registers. Addresses are 16 bits wide
// and wrap, which keeps each index inside the array. The model has no initial value and must be
// set before the first step.
struct Cpu {
    std::array<std::uint8_t, 0x10000> memory{};
    // The order is that of the register numbers in the instruction encoding, so bits of an opcode
    // index the array directly.
    std::array<std::uint16_t, 8> reg{}; // AX CX DX BX SP BP SI DI
    std::uint16_t ip = 0x100, flags = 0;
    FlagsModel model;
    CpuRun run;

    std::uint8_t fetch8() { return memory[ip++]; }
    // The low byte is fetched in a statement of its own, because the order of two fetches within
    // one expression would not be fixed.
    std::uint16_t fetch16() {
        std::uint16_t low = fetch8();
        return static_cast<std::uint16_t>(low | fetch8() << 8);
    }
    // The cast wraps the second address, so a word at 0xFFFF takes its high byte from address 0.
    std::uint16_t word_at(std::uint16_t at) const {
        return static_cast<std::uint16_t>(memory[at] | memory[static_cast<std::uint16_t>(at + 1)]
                                                           << 8);
    }
    void push(std::uint16_t value) {
        std::uint16_t& sp = reg[4];
        sp = static_cast<std::uint16_t>(sp - 2);
        memory[sp] = static_cast<std::uint8_t>(value);
        memory[static_cast<std::uint16_t>(sp + 1)] = static_cast<std::uint8_t>(value >> 8);
    }
    std::uint16_t pop() {
        std::uint16_t& sp = reg[4];
        std::uint16_t value = word_at(sp);
        sp = static_cast<std::uint16_t>(sp + 2);
        return value;
    }
    // ZF and SF from a result; CF as given, OF left clear.
    void set_result_flags(std::uint16_t result, bool carried) {
        flags = static_cast<std::uint16_t>(flags & ~(carry | zero | sign | 0x0800));
        if (result == 0) flags |= zero;
        if (result & 0x8000) flags |= sign;
        if (carried) flags |= carry;
    }
    // The offset byte is fetched even when the jump is not taken, so that ip moves past it. A
    // taken jump counts from the next instruction: EB FE jumps to itself.
    void jump_if(bool taken) {
        auto offset = static_cast<std::int8_t>(fetch8());
        if (taken) ip = static_cast<std::uint16_t>(ip + offset);
    }
    void dos_call() {
        std::uint8_t function = static_cast<std::uint8_t>(reg[0] >> 8);
        if (function == 0x09) {
            for (std::uint16_t at = reg[2]; memory[at] != '$'; ++at)
                run.printed += static_cast<char>(memory[at]);
        } else if (function == 0x4C) {
            run.exit_code = reg[0] & 0xFF;
        } else {
            char text[48];
            std::snprintf(text, sizeof text, "INT 21h function %02Xh", function);
            run.fault = text;
        }
    }
    // One instruction; false once the run has ended.
    bool step() {
        // The address is kept before the fetch moves ip on, so that a fault names the
        // instruction's first byte.
        std::uint16_t at = ip;
        std::uint8_t op = fetch8();
        if (op >= 0x50 && op <= 0x57)
            push(reg[op & 7]);
        else if (op >= 0x58 && op <= 0x5F)
            reg[op & 7] = pop();
        else if (op >= 0xB8 && op <= 0xBF)
            reg[op & 7] = fetch16();
        else if (op >= 0xB4 && op <= 0xB7) // MOV AH/CH/DH/BH, imm8
            reg[op & 3] = static_cast<std::uint16_t>((reg[op & 3] & 0xFF) | fetch8() << 8);
        else if (op == 0x89 || op == 0x8B) {
            std::uint8_t modrm = fetch8();
            // Just the register-to-register forms are known. In 89 D8 the register field is 3 and
            // the other operand 0, so BX is copied to AX.
            if ((modrm & 0xC0) != 0xC0) return unknown(at, op);
            int r = modrm >> 3 & 7, m = modrm & 7;
            if (op == 0x89)
                reg[m] = reg[r];
            else
                reg[r] = reg[m];
        } else if (op == 0x25)
            set_result_flags(reg[0] &= fetch16(), false);
        else if (op == 0x0D)
            set_result_flags(reg[0] |= fetch16(), false);
        else if (op == 0xA9)
            set_result_flags(reg[0] & fetch16(), false);
        else if (op == 0x3D) {
            // A compare leaves AX alone. Carry is the unsigned borrow: AX = 1 against 2 gives
            // 0xFFFF, with carry and sign set.
            std::uint16_t value = fetch16();
            set_result_flags(static_cast<std::uint16_t>(reg[0] - value), reg[0] < value);
        } else if (op == 0x9C)
            push(flags);
        else if (op == 0x9D)
            flags = as_model_keeps(model, pop());
        else if (op == 0x74)
            jump_if(flags & zero);
        else if (op == 0x75)
            jump_if(!(flags & zero));
        else if (op == 0xEB)
            jump_if(true);
        else if (op == 0xCD) {
            std::uint8_t number = fetch8();
            if (number != 0x21) return unknown(at, op);
            dos_call();
            // A DOS call ends the run by leaving a fault or an exit code of 0 or more. After
            // printing neither is there and the run goes on.
            return run.fault.empty() && run.exit_code < 0;
        } else
            return unknown(at, op);
        return true;
    }
    bool unknown(std::uint16_t at, std::uint8_t op) {
        char text[64];
        std::snprintf(text, sizeof text, "no instruction %02Xh here, at %04Xh", op, at);
        run.fault = text;
        return false;
    }
};

} // namespace

// The stop address is tested before each step, so the instruction there is not executed. Arriving
// takes a pass of its own: with three instructions before stop, step_limit must be at least 4.
CpuRun run_com(const std::vector<std::uint8_t>& image, FlagsModel model, std::uint16_t entry_flags,
               std::uint16_t stop, int step_limit) {
    auto cpu = std::make_unique<Cpu>();
    cpu->model = model;
    for (std::size_t i = 0; i < image.size() && 0x100 + i < cpu->memory.size(); ++i)
        cpu->memory[0x100 + i] = image[i];
    cpu->reg[4] = 0xFFFE;
    // The entry flags go through the model as well, so the program starts with top bits that this
    // processor could hold.
    cpu->flags = as_model_keeps(model, entry_flags);
    for (int steps = 0; steps < step_limit; ++steps) {
        if (cpu->ip == stop) {
            cpu->run.reached = true;
            break;
        }
        if (!cpu->step()) break;
    }
    // Every other way out of the loop has set reached, an exit code or a fault, so a run with none
    // of them used up its steps.
    if (!cpu->run.reached && cpu->run.exit_code < 0 && cpu->run.fault.empty())
        cpu->run.fault = "still running after the step limit";
    cpu->run.flags = cpu->flags;
    return cpu->run;
}

} // namespace testing_support
