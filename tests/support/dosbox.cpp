// DOSBox and the DOS programs of the build, for the tests that run them.
#include "support/dosbox.h"

#include "support/needs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {
namespace {

// Finds DOSBox and the built DOS programs, makes tiny DOS executables, and runs DOSBox headless as
// a child process under a host timeout. A lookup that finds nothing gives an empty string, and the
// reasons for not running tests are worked out from those answers. A direct run and a host program
// allowed to start DOSBox take its folder and its variables from the same two functions, so both
// see the same screen, sound and home settings.
bool is_file(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string built(const char* path) {
    return is_file(path) ? path : "";
}

} // namespace

std::string loftex_com() {
    return built(LOFTEX_DOS_COM);
}
std::string dos_harness() {
    return built(LOFTEX_DOS_HARNESS);
}
std::string dos_install_program() {
    return built(LOFTEX_DOS_BRASKO);
}

std::string dosbox_folder() {
    test_needs(Need::dosbox);
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty entry would make the candidate "/dosbox", a file in the root folder that PATH
        // does not name.
        if (folder.empty()) continue;
        std::string candidate = folder + "/dosbox";
        if (access(candidate.c_str(), X_OK) == 0) return folder;
    }
    return "";
}

std::string dos_tests_unavailable() {
    test_needs(Need::dosbox);
    if (loftex_com().empty() || dos_harness().empty() || dos_install_program().empty())
        return "the DOS programs were not built (the compiler cannot build for -m16)";
    if (dosbox_folder().empty()) return "dosbox is not installed";
    return "";
}

std::string dosbox_unavailable() {
    return dosbox_folder().empty() ? "dosbox is not installed" : "";
}

std::vector<std::string> entries_of(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(dir);
    }
    return names;
}

std::vector<int> processes_naming(const std::string& folder) {
    std::vector<int> found;
    for (const std::string& name : entries_of("/proc")) {
        // Only an all-digit name in /proc is a process, and std::stoi below relies on that.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process may end between the listing and this read; the text is then empty and matches
        // nothing.
        std::string cmdline = read_file("/proc/" + name + "/cmdline");
        // The added slash keeps a folder "/tmp/a" from matching a command line that names
        // "/tmp/ab/x".
        if (cmdline.find(folder + "/") != std::string::npos) found.push_back(std::stoi(name));
    }
    return found;
}

std::string dos_exe(const std::string& code, unsigned min_paragraphs) {
    const std::size_t header = 32;
    std::size_t size = header + code.size();
    // Stores a 16-bit header field low byte first, as the MZ format has it; higher bits are
    // dropped.
    auto word = [](std::string& s, std::size_t at, std::size_t value) {
        s[at] = static_cast<char>(value & 0xFF);
        s[at + 1] = static_cast<char>(value >> 8 & 0xFF);
    };
    std::string exe(header, '\0');
    exe[0] = 'M';
    exe[1] = 'Z';
    // The size is given as the bytes in the last 512-byte page and the count of pages, a partial
    // one included. Five bytes of code make 37 bytes in all: 37 and 1. A size of exactly 512 gives
    // 0 and 1, where 0 means a full last page.
    word(exe, 2, size % 512);
    word(exe, 4, (size + 511) / 512);
    // The header's size in 16-byte paragraphs, here 2, tells DOS where the code begins. CS:IP
    // stays 0:0, so the program starts at the first byte of code.
    word(exe, 8, header / 16);
    word(exe, 10, min_paragraphs);
    word(exe, 12, 0xFFFF);
    // The default of 20h paragraphs is 200h bytes beyond the code, so the stack top lies in memory
    // the program owns. The stack grows down towards the code in the same segment.
    word(exe, 16, 0x200); // SS:SP at 0:200h, inside the memory asked for
    word(exe, 24, 0x1C);
    return exe + code;
}

std::string dos_exit_code(unsigned char code) {
    // The code is appended as a single character, so 0 becomes a real zero byte and does not cut
    // the string short: B8 00 4C CD 21.
    return std::string("\xB8") + static_cast<char>(code) + "\x4C\xCD\x21"; // mov ax,4Cxxh; int 21h
}

std::string dos_endless_loop() {
    return "\xEB\xFE"; // jmp $
}

std::vector<std::string> dosbox_environment(const std::string& home) {
    return {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + home};
}

void allow_dosbox(Invocation& run, const std::string& home) {
    std::string path = dosbox_folder() + ":/usr/bin:/bin";
    // Folders the test has already put on the path stay in front, so its own programs are found
    // first.
    run.path = run.path.empty() ? path : run.path + ":" + path;
    for (const std::string& v : dosbox_environment(home)) {
        std::size_t eq = v.find('=');
        run.env[v.substr(0, eq)] = v.substr(eq + 1);
    }
}

void use_dos_install_program(const FixtureTree& tree, const std::string& folder) {
    // The typical installation has a shell script in this place. When another folder is given,
    // C/KAVORN is left without an install program.
    std::remove(tree.path("C/KAVORN/BRASKO.EXE").c_str());
    tree.file(folder + "/BRASKO.EXE", read_file(dos_install_program()));
    tree.folder(".home");
}

std::optional<HarnessRecord> harness_record(const std::string& bytes) {
    using namespace screen_layout;
    if (bytes.size() != harness_record_bytes || bytes[ended_how_at] != 0) return std::nullopt;
    std::optional<picture::Screen> screen = picture::Screen::from_dump(bytes.substr(0, dump_bytes));
    if (!screen) return std::nullopt;
    // Through unsigned char an exit code of 255 stays 255 and does not turn into -1, the value of
    // a record without a code.
    return HarnessRecord{*screen, static_cast<unsigned char>(bytes[exit_code_at])};
}

namespace {

// Runs DOSBox headless with the arguments after its name, ended by a host
// timeout if it has not finished by itself. True when it ended by itself.
bool run_dosbox_with(std::vector<std::string> arguments, const std::string& home,
                     int timeout_seconds) {
    std::string dosbox = dosbox_folder() + "/dosbox";
    std::string log = home + "/dosbox.log";
    // With "-c exit" and 30 seconds the command becomes: timeout -k 5 30 (folder)/dosbox -c exit.
    // At the limit timeout sends SIGTERM, and SIGKILL five seconds later if DOSBox is still there.
    arguments.insert(arguments.begin(),
                     {"timeout", "-k", "5", std::to_string(timeout_seconds), dosbox});
    pid_t child = fork();
    if (child == 0) {
        // The log keeps DOSBox's output out of the test's own. The home folder must exist already,
        // as open makes only the file.
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        // Ours replace the variables of the same name, HOME above all.
        std::vector<std::string> env = dosbox_environment(home);
        for (char** e = environ; *e; ++e) {
            // The name keeps its "=", so that HOME= replaces HOME and leaves a variable such as
            // HOMEPAGE alone.
            std::string name = std::string(*e).substr(0, std::strcspn(*e, "=") + 1);
            bool ours = false;
            for (const std::string& v : dosbox_environment(home)) ours |= v.rfind(name, 0) == 0;
            if (!ours) env.emplace_back(*e);
        }
        // The pointers are taken only once env is complete, since adding to it could move the
        // strings they point to.
        std::vector<char*> envp;
        for (auto& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        std::vector<char*> argv;
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvpe("timeout", argv.data(), envp.data());
        // Reached only when the exec fails. _exit skips the exit handlers and buffered output
        // copied from the parent test.
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    // timeout passes on DOSBox's own status but gives 124 after stopping it, so zero means that it
    // finished by itself and without an error.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

bool run_dosbox(const std::string& config_path, const std::string& home, int timeout_seconds) {
    return run_dosbox_with({"-conf", config_path}, home, timeout_seconds);
}

std::string first_dosbox_conf(const std::string& home) {
    if (!run_dosbox_with({"-c", "exit"}, home, 30)) return "";
    DIR* folder = opendir((home + "/.dosbox").c_str());
    if (!folder) return "";
    std::string text;
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        // A file named just ".conf" does not count. Of several matches the last one read is kept,
        // in whatever order the folder lists them.
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".conf") == 0)
            text = read_file(home + "/.dosbox/" + name);
    }
    closedir(folder);
    return text;
}

} // namespace testing_support
