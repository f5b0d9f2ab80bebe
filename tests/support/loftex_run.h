// Running the real loftex binary as a child process on a fixture tree of
// folders and files, as a user would.
#pragma once

#include "support/drive_fixture.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A temporary folder tree, removed when the fixture ends, with an install
// program that records what it receives.
class FixtureTree : public drive_test::Tree {
  public:
    std::string path(const std::string& relative) const {
        return relative.empty() ? root() : at(relative);
    }
    // An install program that writes each argument it receives on a line of
    // the file named by $BRASKO_RECORD, then exits with $BRASKO_STATUS.
    void recording_install_program(const std::string& relative) const;
};

struct Invocation {
    std::vector<std::string> args; // after the program name
    std::string cwd;               // host folder to start in
    std::string drives;            // LOFTEX_DRIVES; empty: unset
    std::string path;              // PATH for the program; empty: a minimal one
    bool unset_path = false;       // no PATH at all
    bool debug = false;
    std::string input;                      // bytes on standard input (keys)
    std::map<std::string, std::string> env; // further variables
    bool close_stdin = false;               // the program starts with no standard input
    bool close_stdout = false;              // ... or with no standard output
    bool as_other_user = false;             // run as "nobody" (only when the tests run as root)
    // Runs once the program waits for a key with a screen row showing the
    // plain text waiting_shows, trailing blanks cut, before any input is sent; it
    // is given the program's process id. The program draws its screen on its
    // terminal right before it waits, so such a run has a terminal of its
    // own as standard output, and Outcome::out holds what it was sent.
    std::function<void(int pid)> while_waiting;
    std::string waiting_shows;
    // Runs as soon as the program has started, before any input is sent or
    // output read; it is given the program's process id.
    std::function<void(int pid)> while_running;
    // A run still going after this long is taken to hang, and killed; a
    // sanitizer build gives it several times as long.
    int deadline_seconds = 30;
    // LOFTEX_DUMP when not empty; Outcome::screen is then left empty, the
    // test reads what it needs.
    std::string dump_to;
    // The largest file the program may write (RLIMIT_FSIZE, with SIGXFSZ
    // ignored so that a write past it fails instead); -1 for no limit.
    long file_size_limit = -1;
    // ... with SIGXFSZ left at its default action instead, as a shell's
    // ulimit -f leaves it.
    bool file_size_signal = false;
    // The most descriptors the program may hold (RLIMIT_NOFILE, with
    // nothing open beyond its standard streams); -1 for no limit.
    long open_files_limit = -1;
    // Standard output a pipe whose reader has gone, with SIGPIPE at its
    // default action; Outcome::out stays empty.
    bool stdout_reader_gone = false;
    // A command that runs the program: its words come before the program's
    // path and arguments.
    std::vector<std::string> wrapper;
    // The kernel answers openat2 with ENOSYS, as one older than 5.6 does.
    bool without_openat2 = false;
};

struct Outcome {
    int status = -1;
    std::string out; // standard output: the final screen as text (see while_waiting)
    std::string err;
    bool dump_written = false;             // LOFTEX_DUMP holds anything at all
    std::optional<picture::Screen> screen; // the screen it holds
    bool install_program_ran = false;
    std::vector<std::string> received; // the install program's arguments

    // The characters of one screen row, trailing blanks cut; "<no dump>"
    // without a screen.
    std::string row(int r) const;
    // Without a screen: attribute 0, cursor at -1, -1.
    std::uint8_t attr(int r, int c) const;
    int cursor_row() const { return screen ? screen->cursor_row : -1; }
    int cursor_col() const { return screen ? screen->cursor_col : -1; }
};

Outcome run_loftex(const FixtureTree& tree, const Invocation& run);

// Screen rows from first on, trailing blanks cut, compared with rows
// (picture::rows_are).
testing::AssertionResult rows_are(const Outcome& o, int first,
                                  const std::vector<std::string>& rows);

// What a file holds; empty when it cannot be read.
std::string read_file(const std::string& path);

// The lines of text, each without its line end.
std::vector<std::string> lines_of(const std::string& text);

// Whether one of those lines is exactly line.
bool has_line(const std::string& text, const std::string& line);

// Whether the tests run as root, so that permissions do not bind them and
// Invocation::as_other_user is what makes them bind.
bool running_as_root();

// Whether permissions bind a run with Invocation::as_other_user: the tests do
// not run as root, or the other user can reach the program and the tree.
bool permissions_bind(const FixtureTree& tree);

// The typical installation: the product, a module file, the install program
// and the installed library in C:\KAVORN; the update library on drive B.
struct Installation {
    FixtureTree tree;
    Installation();
    // "LOFTEX B:" typed in C:\KAVORN.
    Invocation typical() const;
    // The same with other arguments in place of "B:".
    Invocation typical(std::vector<std::string> args) const;
};

} // namespace testing_support
