// The pseudo-terminal that DOSBox takes for COM1: opened by LOFTEX, so it
// belongs to the user, its slave readable and writable by the user alone,
// and shut to every later opener once DOSBox holds it.
#pragma once

#include <string>

namespace host {

struct SerialLine {
    int master = -1;
    int slave = -1;   // kept open, so the line outlives DOSBox's closing it
    std::string name; // "pts/N", as DOSBox's realport takes it
};

// Opens the pair: the master non-blocking, the slave raw and mode 0600.
// False, with the reason, when the system has none to give.
bool open_serial_line(SerialLine& line, std::string& reason);

// DOSBox has the slave (the launcher spoke on it): no one else may open it.
void lock_serial_line(const SerialLine& line);

void close_serial_line(SerialLine& line);

} // namespace host
