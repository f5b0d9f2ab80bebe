// The serial line of one run under DOSBox: the pseudo-terminal, the screen
// LOFTEX hands the launcher, and the serving of the line while DOSBox runs:
// what the launcher sends goes on the terminal, what the user types goes to
// the program.
#pragma once

#include "host/child/dosbox/key_flow.h"
#include "host/child/dosbox/line_codec.h"
#include "host/child/dosbox/line_screen.h"
#include "host/child/dosbox/serial_line.h"

#include <csignal>
#include <cstdint>
#include <string>

namespace host {

class LineRun {
  public:
    LineRun() = default;
    ~LineRun();
    LineRun(const LineRun&) = delete;
    LineRun& operator=(const LineRun&) = delete;

    bool open(std::string& reason);
    const std::string& port() const { return line_.name; }

    // The terminal shows LOFTEX's screen and gives every key to the program;
    // the bytes of SCREEN.DAT: that screen's 4000 bytes, the cursor's row and
    // column.
    std::string begin();
    // One round: waits until the line or the terminal has something (with
    // no time limit unless a key sequence is under way), takes what came on
    // the line and the keys the program has room for. False when the user
    // asked to end DOSBox and LOFTEX.
    bool serve();
    // DOSBox has ended: the rest of what it sent, and the terminal keeps
    // the program's last screen.
    void end();

    // Whether the launcher spoke on the line, and the result it sent there
    // ("" when none came).
    bool heard() const { return screen_.heard; }
    std::string result() const { return screen_.has_result ? screen_.result : ""; }

  private:
    bool read_line();
    bool take_keys();
    void send_keys();
    SerialLine line_;
    LineDecoder decoder_;
    LineScreen screen_;
    // Typed keys wait here, from before the launcher listens, until the
    // keyboard buffer has room for them.
    KeyFlow flow_;
    bool begun_ = false;
    // SIGCHLD stays blocked between the waits, so that DOSBox's end cannot
    // slip in between a look at the child and a wait with no time limit.
    bool masked_ = false;
    sigset_t unmasked_{};
    std::uint64_t line_read_ms_ = 0; // when the last read of the line brought bytes
};

} // namespace host
