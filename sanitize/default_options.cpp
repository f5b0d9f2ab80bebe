// Settings the sanitizer runtimes read at start-up, built into every program
// of a sanitizer build. A finding ends the process with its own exit code, so
// that no whole-program test can take it for the program's exit status 1,
// whatever environment the test gives the program. Leaks are found by the
// address sanitizer's own leak check and end with its code.
extern "C" {

const char* __asan_default_options() {
    return "exitcode=86:detect_leaks=1:strict_string_checks=1:check_initialization_order=1:"
           "strict_init_order=1:detect_stack_use_after_return=1";
}

const char* __ubsan_default_options() {
    return "exitcode=87:halt_on_error=1:print_stacktrace=1";
}
}
