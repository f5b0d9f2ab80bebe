// The host program's own options, answered before anything else.
#include "options.h"

#include "loftex_build_id.h"

#include <cstring>

namespace host {

namespace {

// The whole word has to match, case included, so "--HELP" and "--help=all" are neither option here
// and end at the two-dash test in host_option.
bool is(const char* word, const char* option) {
    return std::strcmp(word, option) == 0;
}

} // namespace

// The scan goes on after a match, because a later unknown option has to override a help or version
// already found. For "loftex --version -h --bad" the choice becomes version, then help, and the
// call returns unknown with "--bad". The returned word points into argv and is not copied, so it
// has to be read while those strings are unchanged.
OptionChoice host_option(int argc, const char* const* argv) {
    OptionChoice choice;
    // Starts at 1 because argv[0] is the program's own name. With no arguments the loop does not
    // run and the choice stays none.
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        // Help is set without a look at the choice so far, which is how it replaces a version
        // found earlier.
        if (is(word, "--help") || is(word, "-h")) {
            choice.option = HostOption::help;
        } else if (is(word, "--version")) {
            // Set only over none, so in "-h --version" the help found first stays.
            if (choice.option == HostOption::none) choice.option = HostOption::version;
        } else if (std::strncmp(word, "--", 2) == 0) {
            // This test has to follow the exact ones, since "--help" and "--version" begin with
            // two dashes too. A bare "--" is refused here, while "-x" passes through as an
            // ordinary argument. Returning at once makes the first unknown word the one reported.
            return {HostOption::unknown, word};
        }
    }
    // The word is still null on this path, so a caller may read it only when the option is
    // unknown, as main does.
    return choice;
}

// The adjacent pieces join into one literal in static storage, so the caller must not free it.
// Each doubled backslash prints as one. The paragraph on refused arguments describes the tests in
// host_option, so a change there has to be made here too.
const char* help_text() {
    return "Usage: loftex [PLACE]...\n"
           "  or:  loftex '?'\n"
           "  or:  loftex -h | --help | --version\n"
           "Find the files the update of an installed KAVORN print-driver library\n"
           "needs, in the current directory and then in each PLACE, and run the\n"
           "install program BRASKO.EXE with its command line.\n"
           "\n"
           "  PLACE        a DOS drive or a drive and folder, such as B: or C:\\KAVORN,\n"
           "               searched in the order given\n"
           "  ?            a single argument beginning with ? shows two help pages;\n"
           "               quote it in a shell (loftex '?'), where ? is a pattern\n"
           "  -h, --help   show this help and exit\n"
           "  --version    show the version and the build and exit\n"
           "Any other argument beginning with -- is refused as an unknown option: no\n"
           "DOS place begins so, and a folder named --help is given by its path,\n"
           "such as C:\\KAVORN\\--help.\n"
           "\n"
           "Environment:\n"
           "  DEBUG          when set: the first search places are traced (the trace\n"
           "                 stays on the screen when a search fails), and once every\n"
           "                 file is found the install program runs only when G is\n"
           "                 pressed\n"
           "  PATH           host folders searched for BRASKO.EXE after the places\n"
           "  LOFTEX_DRIVES  the DOS drives as host folders: LETTER=FOLDER;...\n"
           "                 (unset: C=/, or the drives of LOFTEX_DOSBOX_CONF)\n"
           "  LOFTEX_DOSBOX  the DOSBox that runs a DOS install program (unset: dosbox)\n"
           "  LOFTEX_DOSBOX_CONF  a DOSBox configuration file: its mount lines make\n"
           "                 the drives when LOFTEX_DRIVES is unset, and DOSBox runs\n"
           "                 with its other settings\n"
           "  LOFTEX_DOSBOX_WINDOW  1: DOSBox shows its own window as well; else it runs\n"
           "                 without one while the terminal shows the DOS program\n"
           "  LOFTEX_DUMP    a file that receives the final text screen at exit\n"
           "  LOFTEX_PREFIX  the prefix key while a DOS program runs, a control key in\n"
           "                 caret notation such as ^^ (unset: ^], Ctrl+])\n"
           "  NO_COLOR       when set and not empty: no colour\n"
           "  TERM           dumb: the screens as plain text, no escape sequences\n"
           "  TMPDIR         where DOSBox's work folder is made (else /tmp)\n"
           "\n"
           "Exit status:\n"
           "  0    the install program was run (whatever it returned), or the launch\n"
           "       was declined in debug mode\n"
           "  1    a file was missing, the version is below 300, the help pages were\n"
           "       left with Esc, the install program could not be started, an option\n"
           "       was unknown, the drive table, the current directory or the\n"
           "       terminal was wrong, or standard input ended while a DOS install\n"
           "       program waited for a key\n"
           "  130  ended by Ctrl+C (128 + n for the signal n); while a host install\n"
           "       program runs, Ctrl+C is that program's\n"
           "\n"
           "While a DOS install program runs on the terminal every key is its own,\n"
           "Ctrl+C too (as DOS's Ctrl+C); Ctrl+] and then a key types that key with\n"
           "Alt, F1 and F2 type F11 and F12, Ctrl+C types Ctrl+Break, Ctrl+] types\n"
           "itself, and . ends DOSBox and LOFTEX at once (exit status 130).\n"
           "\n"
           "Full documentation: man loftex, or in the source tree: man -l man/loftex.1\n";
}

// The three macros are joined to the text around them at compile time, so each must expand to a
// string literal; a number or a variable would not compile.
const char* version_text() {
    return "loftex " LOFTEX_VERSION " (build " LOFTEX_BUILD_ID ", " LOFTEX_BUILD_TYPE ")\n"
           "The MS-DOS program on a virtual PC in the terminal.\n";
}

} // namespace host
