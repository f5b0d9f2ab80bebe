// The screens that tell the user what to do.
#include "update/guidance.h"

#include "os/os.h"
#include "pc/keys.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/text.h"
#include "screen/window.h"

namespace {

// In the texts below, %c%c stands for esc followed by an attribute, which switches the attribute
// of the text after it. A highlighted piece therefore needs two pairs, one to turn it on and one
// to go back to normal. The constants are ints because that is what %c takes from a variable
// argument list.
constexpr int esc = attr_escape; // as a %c argument
constexpr int bright = attr_bright;
constexpr int normal = attr_normal;
constexpr int reverse = attr_reverse;

const char help_file_list[] =
    "In order to update your Print Driver library, this program needs to know\n"
    "where to find the following files:\n"
    "   LOFTEX  .EXE - This program\n"
    "   BRASKO  .EXE - The Library/Driver Install program\n"
    "   DRVLnnn .KVL - Your installed Print driver library (nnn is the version)\n"
    "   DRVLnnnU.UPK - The Print Driver UPDATE library\n"
    "\n";

// Used as a format, so a percent sign in the text would have to be doubled. The eight %c are four
// for [PGDN] and four for [ESC]. There is no closing newline: the text position stays at the end
// of the last line, where the shell prompt appears after Esc.
#define HARD_DISK_PAGE                                                                             \
    "HARD DISK USERS:  (floppy disk users on next page)\n"                                         \
    "If a file cannot be found, you will be asked to add the pathname of where the\n"              \
    "file is located to the command line. - Just press your F3 key to re-display\n"                \
    "the last command entered, press the space bar, type in the path where the\n"                  \
    "file asked for is located, and press [ENTER] or [RETURN]\n"                                   \
    "\n"                                                                                           \
    "If the files are in different subdirectories or drives, the above procedure\n"                \
    "may need to be repeated several times.\n"                                                     \
    "\n"                                                                                           \
    "\n"                                                                                           \
    "Press %c%c[PGDN]%c%c for next page, %c%c[ESC]%c%c to exit."

// Takes the same eight arguments in the same order as the other page. It has one line more, so its
// last line is one row lower.
#define FLOPPY_DISK_PAGE                                                                           \
    "FLOPPY DISK USERS:  (hard disk users on previous page)\n"                                     \
    "If you have a floppy-disk-only system, you will need to copy the needed files\n"              \
    "to a single disk (or two disks, if you have two drives). - All files must be\n"               \
    "available when the program is run. BRASKO.EXE and LOFTEX.EXE (this program)\n"                \
    "are both on your PRINT DISK, (PRINT DISK 'A' if more than one in your version)\n"             \
    "\n"                                                                                           \
    "If you have two disks, it is suggested that you copy the UPDATE library and\n"                \
    "the two .EXE files to the A: disk, and your installed library to the B: disk.\n"              \
    "You would then perform the update by typing (from A:) LOFTEX B:\n"                            \
    "\n"                                                                                           \
    "\n"                                                                                           \
    "Press %c%c[PGUP]%c%c for previous page, %c%c[ESC]%c%c to exit."

// Page Up selects the hard disk page and any other key the floppy page. The caller must therefore
// pass on just the two paging keys.
void show_page(std::uint16_t key) {
    txt_printf("%s", help_file_list);
    if (key == pc::key_pgup)
        txt_printf(HARD_DISK_PAGE, esc, reverse, esc, normal, esc, reverse, esc, normal);
    else
        txt_printf(FLOPPY_DISK_PAGE, esc, reverse, esc, normal, esc, reverse, esc, normal);
}

} // namespace

void show_cannot_locate(int argc, char** argv, const char* description) {
    scr_attr_reverse();
    txt_printf(" Cannot locate %s ", description);
    scr_attr_normal();
    txt_printf("\n\n");
    txt_printf("Run this program again, adding the update library path on the command line\n");
    txt_printf("Example: %c%cLOFTEX ", esc, bright);
    // Repeats the user's own arguments so the example is the command to type next: after LOFTEX B:
    // it reads LOFTEX B: (path). The bright attribute set before the loop lasts until the pair
    // after (path).
    for (int i = 1; i < argc; ++i) txt_printf("%s ", argv[i]);
    txt_printf("(path)%c%c\n", esc, normal);
    txt_printf("   -or-\n");
    txt_printf("Run this program again, adding a question mark (?) on the command line\n");
    txt_printf(" for help with the information needed to update your library.\n");
    txt_printf("\n");
    txt_printf("EXAMPLES:\n");
    txt_printf(" Type %c%cLOFTEX ?%c%c then press [ENTER] or [RETURN] for HELP\n", esc, bright, esc,
               normal);
    txt_printf("    -or-\n");
    // Twelve %c, four for each of the three highlighted pieces; the arguments must keep that
    // order.
    txt_printf(" press %c%cF3%c%c, %c%c[SPACE]%c%c, type the %c%cdrive:\\path%c%c, then press "
               "[ENTER] or [RETURN]\n",
               esc, bright, esc, normal, esc, bright, esc, normal, esc, bright, esc, normal);
    os_after_guidance();
}

// Shows a page, waits for a key and acts on it, until Esc returns with the page still on the
// screen.
void show_help(std::int16_t window) {
    // Starts as if Page Up had been pressed, which brings up the hard disk page without waiting
    // for a key.
    std::uint16_t key = pc::key_pgup;
    for (;;) {
        if (key == pc::key_esc) return;
        // There is no check of which page is showing: Page Up on the first page just draws it
        // again.
        if (key == pc::key_pgup || key == pc::key_pgdn) {
            win_clear(window);
            scr_set_hw_cursor(scr_cursor_row(), scr_cursor_col());
            show_page(key);
        } else {
            spk_tone(15000, 3);
        }
        // Moves the visible cursor alone to the row below the text; the text position stays put.
        // After a wrong key the sum is thus the same as before, for example 21 + 1 = 22, and the
        // cursor does not creep down.
        scr_set_hw_cursor(static_cast<std::int16_t>(scr_cursor_row() + 1), 0);
        key = kbd_wait_key();
    }
}
