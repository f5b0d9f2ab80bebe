// Handing the user's terminal to a child program and taking it back.
#include "host/machine/handover.h"

#include "host/machine/vpc.h"

namespace host {

void terminal_child_starts() {
    Devices& devices = vpc().devices;
    if (devices.child_starts) devices.child_starts();
}

void terminal_hand_over() {
    Devices& devices = vpc().devices;
    // A front end that suspends shows the screen as it does so, in one
    // write; one without is only synced.
    if (devices.suspend)
        devices.suspend();
    else if (devices.sync)
        devices.sync();
}

void terminal_take_back() {
    Devices& devices = vpc().devices;
    if (devices.resume) devices.resume();
}

bool terminal_mirrors() {
    return vpc().devices.mirror_begin != nullptr;
}

} // namespace host
