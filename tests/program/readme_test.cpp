// README's commands work as written: every command line it gives (each line
// of an indented block; what a command prints is shown in fenced blocks) is
// run here on a fresh copy of the source tree, or is one that .ci/run takes
// from README and runs on a fresh clone, so that none can drift.
#include <gtest/gtest.h>

#include "support/drive_fixture.h"
#include "support/loftex_run.h"
#include "support/tmux.h"

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

using testing_support::lines_of;
using testing_support::read_file;
using testing_support::shell_quote;

namespace {

const std::string source_dir = LOFTEX_SOURCE_DIR;

std::string build_dir() {
    std::string binary = LOFTEX_BINARY;
    return binary.substr(0, binary.rfind('/'));
}

// The command lines of README: the lines of its indented blocks, a comment
// after "  # " cut off.
std::vector<std::string> readme_commands() {
    std::vector<std::string> commands;
    bool fenced = false;
    for (const std::string& line : lines_of(read_file(source_dir + "/README.md"))) {
        if (line.rfind("```", 0) == 0) fenced = !fenced;
        if (fenced || line.rfind("    ", 0) != 0 ||
            line.find_first_not_of(' ') == std::string::npos)
            continue;
        std::string command = line.substr(4);
        std::size_t comment = command.find("  # ");
        if (comment != std::string::npos) command.erase(comment);
        command.erase(command.find_last_not_of(' ') + 1);
        commands.push_back(command);
    }
    return commands;
}

// What a shell command prints on standard output and error, and its status.
struct Ran {
    int status = -1;
    std::string out;
};

Ran run_shell(const std::string& command) {
    Ran ran;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return ran;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        ran.out.append(buffer, n);
    int status = pclose(pipe);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

TEST(Readme, EveryCommandRunsOnAFreshCopyOfTheTree) {
    // The tree as a clone has it: the files git holds, nothing built.
    drive_test::Tree clone;
    Ran copied =
        run_shell("cd " + shell_quote(source_dir) +
                  " && git ls-files -z | xargs -0 cp --parents -t " + shell_quote(clone.root()));
    if (copied.status != 0) GTEST_SKIP() << "the sources are not a git checkout: " << copied.out;
    // Built as the two commands build it, in build/ beside the sources.
    ASSERT_EQ(run_shell("ln -s " + shell_quote(build_dir()) + " " + shell_quote(clone.at("build")))
                  .status,
              0);

    enum class How { status, by_ci, by_dos_demo, not_run };
    struct Known {
        const char* command;
        How how;
        int status; // for How::status, with standard input at its end (Esc)
    };
    const Known known[] = {
        {"demo/run", How::status, 0},
        {"demo/run '?'", How::status, 1},
        {"demo/run A:", How::status, 1},
        {"demo/run A: 'B:\\'", How::status, 0},
        {"DEBUG= demo/run", How::status, 0},
        {"build/loftex --help", How::status, 0},
        // Read through man by Documentation.ManualPageBreaksNoWordWithinItself.
        {"man -l man/loftex.1", How::not_run, 0},
        // DOSBox runs these: the DosboxDemo tests run them, in tmux and from
        // standard input.
        {"demo/run --dos", How::by_dos_demo, 0},
        {"printf y | demo/run --dos > update.log", How::by_dos_demo, 0},
        // Taken from README by .ci/run, on a fresh clone.
        {"cmake -S . -B build && cmake --build build -j\"$(nproc)\" --target demo && demo/run",
         How::by_ci, 0},
        {"cmake -S . -B build && cmake --build build -j\"$(nproc)\" && ctest --test-dir build "
         "-j\"$(($(nproc) * 2))\" --output-on-failure",
         How::by_ci, 0},
    };
    std::vector<std::string> commands = readme_commands();
    EXPECT_FALSE(commands.empty());
    std::string ci = read_file(source_dir + "/.ci/run");
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        if (command.rfind("apt-get install ", 0) == 0 ||
            command.rfind("sudo apt-get install ", 0) == 0)
            continue; // installs packages; .ci/run installs the same
        const Known* k = nullptr;
        for (const Known& candidate : known)
            if (command == candidate.command) k = &candidate;
        ASSERT_NE(k, nullptr) << "a command README gives that no test runs";
        if (k->how == How::by_ci) {
            // .ci/run finds it in README by a piece of it.
            const char* pieces[] = {"--target demo && demo/run", "ctest --test-dir build"};
            bool taken = false;
            for (const char* piece : pieces)
                taken = taken || (command.find(piece) != std::string::npos &&
                                  ci.find("readme_command '" + std::string(piece) + "'") !=
                                      std::string::npos);
            EXPECT_TRUE(taken) << ".ci/run takes it from README";
            continue;
        }
        if (k->how != How::status) continue;
        Ran ran = run_shell("cd " + shell_quote(clone.root()) + " && PATH=/usr/bin:/bin sh -c " +
                            shell_quote(command) + " </dev/null");
        EXPECT_EQ(ran.status, k->status) << ran.out;
    }
}

} // namespace
