// DOSBox and the DOS programs of the build, for the tests that run them.
#pragma once

#include "support/loftex_run.h"
#include "support/picture.h"

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// The DOS programs as the build made them; "" when it made none.
std::string loftex_com();
std::string dos_harness();
std::string dos_install_program(); // the BRASKO.EXE stand-in

// The names in a folder, "." and ".." aside; none when it cannot be read.
std::vector<std::string> entries_of(const std::string& folder);

// Processes whose command line names something under folder: DOSBox, given
// its configuration in the work folder there.
std::vector<int> processes_naming(const std::string& folder);

// The folder holding the dosbox found on PATH, "" when there is none.
std::string dosbox_folder();

// Why the DOS tests cannot run here, or "" when they can.
std::string dos_tests_unavailable();

// Why DOSBox cannot run here, or "" when it can (the launcher that runs a
// DOS program under it is always built).
std::string dosbox_unavailable();

// A DOS executable of the code bytes behind an MZ header that asks DOS for
// min_paragraphs of memory beyond them (0xFFFF: more than DOS has).
std::string dos_exe(const std::string& code, unsigned min_paragraphs = 0x20);

// Machine code of a DOS program that ends at once with the exit code, and of
// one that never ends.
std::string dos_exit_code(unsigned char code);
std::string dos_endless_loop();

// The variables that keep DOSBox headless and silent and give it a home
// folder of its own, so that no run touches the user's.
std::vector<std::string> dosbox_environment(const std::string& home);

// Lets a run of the host build start DOSBox headless, with home as its
// home folder: dosbox's folder on PATH and the variables above.
void allow_dosbox(Invocation& run, const std::string& home);

// The installation with the DOS stand-in as its install program, and the
// folder .home for DOSBox.
void use_dos_install_program(const FixtureTree& tree, const std::string& folder = "C/KAVORN");

// What HARNESS.COM recorded once the program it ran had ended: the screen
// and the program's exit code. None when the record is not a record's size
// or says that the program did not end by itself.
struct HarnessRecord {
    picture::Screen screen;
    int exit_code = -1;
};
std::optional<HarnessRecord> harness_record(const std::string& bytes);

// Runs DOSBox headless on the configuration file, ended by a host timeout
// if it has not finished by itself. True when it ended by itself.
bool run_dosbox(const std::string& config_path, const std::string& home, int timeout_seconds);

// The configuration DOSBox writes for a user on its first start, made by
// running it once with home as the home folder; "" when it wrote none.
std::string first_dosbox_conf(const std::string& home);

} // namespace testing_support
