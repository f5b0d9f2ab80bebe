// Running the real loftex binary as a child process on a fixture tree of
// folders and files, as a user would.
#pragma once

#include "support/dos_fixture.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// A temporary folder tree, removed when the fixture ends, with an install
// program that records what it receives.
class FixtureTree : public dos_test::Tree {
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
    bool debug = false;
    std::string input;                      // bytes on standard input (keys)
    std::map<std::string, std::string> env; // further variables
};

struct Outcome {
    int status = -1;
    std::string out; // standard output: the final screen as text
    std::string err;
    std::vector<std::uint8_t> dump; // 4000 bytes of video memory + cursor row, column
    bool install_program_ran = false;
    std::vector<std::string> received; // the install program's arguments

    std::string row(int r) const; // characters of one screen row, trailing blanks cut
    std::uint8_t attr(int r, int c) const;
    int cursor_row() const { return dump.size() == 4002 ? dump[4000] : -1; }
    int cursor_col() const { return dump.size() == 4002 ? dump[4001] : -1; }
};

Outcome run_loftex(const FixtureTree& tree, const Invocation& run);

// The typical installation: the product, a module file, the install program
// and the installed library in C:\KAVORN; the update library on drive B.
struct Installation {
    FixtureTree tree;
    Installation();
    // "LOFTEX B:" typed in C:\KAVORN.
    Invocation typical() const;
};

} // namespace testing_support
