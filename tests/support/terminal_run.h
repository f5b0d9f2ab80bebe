// One run of the program from the shell in a real terminal: a script around
// it notes the terminal settings (and the file status flags of the
// descriptor the shell reads it through) before and after, the program's
// process id and its exit status, in files of the fixture tree.
#pragma once

#include "support/loftex_run.h"
#include "support/tmux.h"

#include <string>
#include <sys/types.h>

namespace testing_support {

class TerminalRun {
  public:
    // Types the command that runs the program as run describes (its
    // wrapper's words first, the process id noted being the wrapper's),
    // followed by redirect (shell redirections, such as "</dev/null"), at
    // the shell.
    TerminalRun(const Tmux& tmux, const Installation& inst, const Invocation& run,
                const std::string& redirect = "");

    // The exit status, once the run has ended; -1 if it never does.
    int status() const;
    pid_t pid() const;
    // Whether the terminal settings and flags after the run are those before it.
    bool settings_kept() const;
    std::string settings_diff() const;
    // What the install program received, a line for each argument.
    std::string received() const;

  private:
    std::string file(const std::string& name) const;
    const Tmux& tmux_;
    const Installation& inst_;
};

} // namespace testing_support
