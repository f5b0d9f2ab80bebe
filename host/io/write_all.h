// Writing to a file descriptor, whole: the one write loop of the host, for
// the terminal, standard error, the dump file, DOSBox's files and the pipes
// to and from children.
#pragma once

#include <cstddef>

namespace host {

// Writes all count bytes, going on after a short write and after a signal
// that interrupts one, and waiting on a non-blocking descriptor that is
// full. False when a write fails otherwise (or writes nothing); what was
// written stays. It calls only write(2) and poll(2), so signal handlers and
// a child between fork and exec may use it.
bool write_all(int fd, const void* bytes, std::size_t count);

// The same, given up (false, with EINTR) once a signal that interrupts the
// write has set *give_up.
bool write_all(int fd, const void* bytes, std::size_t count, const volatile int* give_up);

} // namespace host
