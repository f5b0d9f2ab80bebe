/*
 * Runs the machine's device callbacks around a handover, sync before suspend and later resume,
 * skipping one that is unset.
 */
#include "host/terminal/handover.h"

#include "host/machine/vpc.h"

namespace host {

void terminal_hand_over() {
    Devices& devices = vpc().devices;
    if (devices.sync) devices.sync();
    if (devices.suspend) devices.suspend();
}

void terminal_take_back() {
    Devices& devices = vpc().devices;
    if (devices.resume) devices.resume();
}

} // namespace host
