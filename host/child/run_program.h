// Running a child program through the drive view.
#pragma once

namespace host {

// The end of a child as os_run_and_wait reports it, from a wait status: the
// exit code in the low byte; a child ended by a signal gives 1 in the high
// byte (as a program stopped with Ctrl-C) and the signal in the low byte.
int dos_child_result(int wait_status);

} // namespace host
