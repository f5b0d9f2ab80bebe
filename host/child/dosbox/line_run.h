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
    // column. Only a result with the run's mark is taken (launcher_result.h).
    std::string begin(const std::string& mark);
    // One round: waits until the line or the terminal has something (with
    // no time limit unless a key sequence is under way or the program's
    // waiting is yet to be told), takes what came on the line and the keys
    // the program has room for. False when DOSBox and LOFTEX are to end:
    // ending() says why.
    bool serve();
    enum class Ending { none, by_user, input_ended };
    Ending ending() const { return ending_; }
    // DOSBox has ended: the rest of what it sent, and the terminal keeps
    // the program's last screen.
    void end();

    // Whether the launcher spoke on the line, and the first result it sent
    // there with the run's mark ("" when none came).
    bool heard() const { return screen_.heard; }
    std::string result() const { return screen_.has_result ? screen_.result : ""; }
    // Whether the launcher's last check before its result matched what the
    // terminal was given: the program's last screen is shown whole.
    bool screen_whole() const { return screen_.whole_at_result; }

  private:
    bool read_line(bool to_the_end = false);
    bool take_keys();
    void send_keys();
    SerialLine line_;
    LineDecoder decoder_;
    LineScreen screen_;
    // Typed keys wait here, from before the launcher listens, until the
    // keyboard buffer has room for them.
    KeyFlow flow_;
    bool begun_ = false;
    Ending ending_ = Ending::none;
    // SIGCHLD stays blocked between the waits, so that DOSBox's end cannot
    // slip in between a look at the child and a wait with no time limit.
    bool masked_ = false;
    sigset_t unmasked_{};
    std::uint64_t line_read_ms_ = 0; // when the last read of the line brought bytes
    // The program was last told to wait in a key read, after the key frame
    // of this number; a key sent since ends that wait.
    bool waits_ = false;
    std::uint8_t waits_after_ = 0;
};

} // namespace host
