// Connects the virtual PC to the process: the terminal when standard output
// is one, plain standard streams otherwise.
#pragma once

namespace host {

// Sets up the devices of the virtual PC for this process (terminal or plain
// streams, keys, clock, speaker, the exit-time screen and LOFTEX_DUMP).
void front_start();

} // namespace host
