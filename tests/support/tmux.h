// A real terminal for tests: a tmux server of its own, with one window of a
// given size running a plain shell, driven by keys and read back as text.
// The server's socket is in a scratch folder of its own, removed with it,
// so that no run leaves a socket in tmux's folder under the temporary one.
#pragma once

#include "support/drive_fixture.h"

#include <string>
#include <vector>

namespace testing_support {

class Tmux {
  public:
    // Whether tmux can be run here at all.
    static bool available();

    Tmux(int cols = 80, int rows = 25);
    ~Tmux();
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    // Types text literally, then Enter when asked.
    void type(const std::string& text, bool enter = true) const;
    // Presses keys by tmux's names: "Escape", "PageDown", "C-c".
    void press(const std::string& key) const;
    // Pastes text byte for byte, bracketed (ESC [200~ ... ESC [201~) when
    // asked and the program has turned bracketed paste on.
    void paste(const std::string& text, bool bracketed) const;
    void resize(int cols, int rows) const;

    // The screen's rows as text, trailing blanks cut; with_attributes keeps
    // the SGR sequences tmux reports for each run of cells.
    std::vector<std::string> screen(bool with_attributes = false) const;
    int cursor_row() const;
    int cursor_col() const;
    // Whether the window has rung the bell since it was last checked.
    bool rang_bell() const;

    // Polls until the check holds; false if it never did within a generous
    // limit (a hung program must fail the test, not hang it).
    template <typename Check> bool wait_until(Check check) const {
        for (int i = 0; i < wait_polls; ++i) {
            if (check()) return true;
            pause();
        }
        return check();
    }
    bool wait_for_row(int row, const std::string& text) const;

    // One line of what a tmux command prints.
    std::string query(const std::vector<std::string>& args) const;

  private:
    static constexpr int wait_polls = 500; // 20 ms each
    static void pause();
    std::string run(const std::vector<std::string>& args) const;
    drive_test::Tree scratch_;
    std::string socket_;
};

// A word quoted for the shell.
std::string shell_quote(const std::string& word);

} // namespace testing_support
