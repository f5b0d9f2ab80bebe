// The program's procedure from the command line to the launch of the install program.
#include "update/sequence.h"

#include "os/dos_name.h"
#include "os/format.h"
#include "os/os.h"
#include "screen/keyboard.h"
#include "screen/text.h"
#include "screen/window.h"
#include "update/guidance.h"
#include "update/launch.h"
#include "update/locate.h"
#include "update/state.h"

#include <cstring>

namespace {

// Runs the update as a chain of checks, each of which ends the process through fail when something
// needed is absent. The steps pass results through the shared buffers: the installation gives
// install_dir, that gives product_version, and the version names both libraries. Control reaches
// run_install_program only after every required file has been located.
constexpr long first_library_version = 300;

[[noreturn]] void fail() {
    exit_status = 1;
    os_exit(exit_status);
}

void upper_case_arguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) dos_upper_text(argv[i]);
}

void read_current_dir() {
    os_current_dir(current_dir, static_cast<std::int16_t>(dir_buffer_size));
    locate_dir_string(current_dir, current_dir);
}

// Compares as a number, so 300 passes and 299 stops the program with exit status 1.
void check_version() {
    if (version_number(product_version) >= first_library_version) return;
    txt_printf("The %s version of KAVORN residing in %s is not a version\n", product_version,
               install_dir);
    txt_printf(" which uses print driver libraries.\n");
    fail();
}

void require_installed_library(int argc, char** argv) {
    if (locate_installed_library(argc, argv) == 0) return;
    os_format(message_buf, message_buf_size, "Installed Print Driver library file DRVL%s.KVL",
              product_version);
    show_cannot_locate(argc, argv, message_buf);
    // message_buf is reused here, so the cannot-locate message must be shown first. The three
    // pieces total 191 characters and with the terminator fill the 192-byte buffer exactly; longer
    // wording needs a larger message_buf_size.
    std::strcpy(message_buf,
                "  NOTE: You must have an installed print driver library in order to\n");
    std::strcat(message_buf,
                "  use this UPDATE. - If you have not installed any KAVORN print drivers\n");
    std::strcat(message_buf, "  please do so, then return to this update program\n");
    txt_printf("\n%s", message_buf);
    fail();
}

void require_update_library(int argc, char** argv) {
    if (locate_update_library(argc, argv) == 0) return;
    os_format(message_buf, message_buf_size, "Print Driver Update library file DRVL%sU.UPK",
              product_version);
    show_cannot_locate(argc, argv, message_buf);
    fail();
}

void confirm_launch() {
    txt_printf("KAVORN version %s located at %s\n", product_version, install_dir);
    txt_printf("BRASKO.EXE located at: %s\n", install_prog_dir);
    txt_printf("Update library DRVL%sU.UPK located at %s\n", product_version, update_lib_dir);
    txt_printf("Command line to exec update is:\n");
    show_command_line();
    txt_printf("\nPress \"G\" to GO, any other key to exit.\n");
    // Only the low byte of the key is compared, and a lower-case g also counts. Declining is not a
    // failure: exit_status is still 0 at this point.
    if (dos_upper(static_cast<char>(kbd_wait_key() & 0xFF)) != 'G') os_exit(exit_status);
}

} // namespace

long version_number(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    long value = 0;
    // Stops at the first non-digit, so 31A gives 31. There is no overflow check; product_version
    // holds at most three characters, which keeps its value small.
    for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + (*text - '0');
    return negative ? -value : value;
}

void run_update_sequence(int argc, char** argv, std::int16_t window) {
    // Help needs the question mark to start the sole argument; with more arguments it is treated
    // as a place to search. This path also exits with status 1.
    if (argc == 2 && argv[1][0] == '?') {
        show_help(window);
        fail();
    }
    upper_case_arguments(argc, argv);
    read_current_dir();
    if (locate_installation(argc, argv) != 0) {
        show_cannot_locate(argc, argv, "KAVORN directory path.");
        fail();
    }
    // The result is not tested: if no module file matches, the initial 300 stays in
    // product_version and passes check_version.
    locate_product_version();
    check_version();
    if (debug_flag) txt_printf("KAVORN VERSION %s\n", product_version);
    if (locate_install_program(argc, argv) != 0) {
        show_cannot_locate(argc, argv, "Print Driver Install program BRASKO.EXE");
        fail();
    }
    require_installed_library(argc, argv);
    require_update_library(argc, argv);
    win_clear(window);
    if (debug_flag) confirm_launch();
    run_install_program();
}
