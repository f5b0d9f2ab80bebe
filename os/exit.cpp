// The exit actions, run in reverse order before the process ends.
#include "os/os.h"

#include "pc/machine.h"

namespace {
constexpr int max_exit_actions = 32;
void (*exit_actions[max_exit_actions])();
int exit_action_count = 0;
} // namespace

std::int16_t os_at_exit(void (*action)()) {
    if (exit_action_count == max_exit_actions) return 1;
    exit_actions[exit_action_count++] = action;
    return 0;
}

void os_exit(std::int16_t status) {
    // An action that itself ends the process must not run the others twice.
    while (exit_action_count > 0) exit_actions[--exit_action_count]();
    pc::terminate(static_cast<std::uint8_t>(status & 0xFF));
}
