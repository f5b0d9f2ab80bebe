// Composing the install program's command tail and running it.
#include "update/launch.h"

#include "os/format.h"
#include "os/os.h"
#include "os/tail.h"
#include "screen/text.h"
#include "update/state.h"

namespace {

// The tail DOS passes a child begins with a blank.
constexpr int longest_tail = static_cast<int>(os_tail_max) - 1;

// One format for both the tail that is run and the line that is shown, so the two cannot differ.
// It takes the version three times, the two directories, then the version twice more.
#define TAIL_WORDS "!DRV%s DRVL%s DRVL%s %s %s NULL !DRV%sU DRVL%sU"

int compose_tail() {
    const char* v = product_version;
    return os_format(command_tail, command_tail_size, TAIL_WORDS, v, v, v, update_lib_dir,
                     install_dir, v, v);
}

// Sets the status but does not end the run, so a caller with steps left must return itself. It
// prints the directory and name separately, since install_prog_path may have been cut short.
void refuse(const char* reason) {
    txt_printf("Cannot run the install program %sBRASKO.EXE:\n%s\n", install_prog_dir, reason);
    exit_status = 1;
}

} // namespace

void run_install_program() {
    int path_length = os_format(install_prog_path, sizeof install_prog_path, "%s%s",
                                install_prog_dir, "BRASKO.EXE");
    // os_format returns the length the whole text needs, so a result equal to the buffer size
    // already means that the closing null did not fit.
    if (path_length >= static_cast<int>(sizeof install_prog_path)) {
        refuse("its path is longer than the 79 characters DOS allows.");
        return;
    }
    int tail_length = compose_tail();
    if (tail_length > longest_tail) {
        char reason[96];
        os_format(reason, sizeof reason,
                  "its command line would be %d characters long; DOS passes at most %d.",
                  tail_length, longest_tail);
        refuse(reason);
        return;
    }
    const char* arguments[] = {install_prog_path, command_tail, nullptr};
    // Only -1 means the start failed; any other result leaves exit_status alone.
    if (os_run_and_wait(install_prog_path, arguments) == -1)
        refuse("the program could not be started.");
}

void show_command_line() {
    const char* v = product_version;
    txt_printf("%sBRASKO " TAIL_WORDS "\n", install_prog_dir, v, v, v, update_lib_dir, install_dir,
               v, v);
}
