// The installation with a DOS stand-in as its install program, and the
// fixtures that skip where DOSBox or tmux is missing.
#include "support/stand_in.h"

#include "support/dosbox.h"
#include "support/tmux.h"

#include <cstdio>
#include <cstdlib>

namespace testing_support {

StandInInstallation::StandInInstallation(const std::string& image, unsigned min_paragraphs) {
    std::string code = read_file(std::string(LOFTEX_STAND_IN_DIR) + "/" + image);
    std::remove(tree.path("C/KAVORN/BRASKO.EXE").c_str());
    tree.file("C/KAVORN/BRASKO.EXE", dos_exe(code, min_paragraphs));
    tree.folder(".home");
}

Invocation StandInInstallation::run() const {
    Invocation inv = typical();
    allow_dosbox(inv, tree.path(".home"));
    inv.env.erase("SDL_VIDEODRIVER");
    return inv;
}

void DosboxTest::SetUp() {
    std::string why = dosbox_unavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    unsetenv("DISPLAY"); // before anything starts, so that nothing below has one
}

void DosboxTerminalTest::SetUp() {
    if (!Tmux::available()) GTEST_SKIP() << "tmux is not installed";
    DosboxTest::SetUp();
}

} // namespace testing_support
