// The values and buffers that the parts of the update procedure share.
#include "update/state.h"

#include <cstring>

// Holds the results that the search steps leave for later ones; exit_status becomes the process's
// exit code.
std::int16_t debug_flag = 0;
std::int16_t exit_status = 0;

char current_dir[dir_buffer_size];
char install_dir[dir_buffer_size];
char install_prog_dir[dir_buffer_size];
char update_lib_dir[dir_buffer_size];
// Three version characters plus the terminator; the initial value stands until a module file name
// replaces it.
char product_version[4] = "300";
char install_prog_path[dir_buffer_size];
char command_tail[command_tail_size];
char message_buf[message_buf_size];

void reset_update_state() {
    debug_flag = 0;
    exit_status = 0;
    current_dir[0] = install_dir[0] = install_prog_dir[0] = update_lib_dir[0] = '\0';
    std::memcpy(product_version, "300", 4);
    install_prog_path[0] = command_tail[0] = message_buf[0] = '\0';
}
