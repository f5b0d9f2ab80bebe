// The values and buffers that the parts of the update procedure share.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t dir_buffer_size = 80;
inline constexpr std::size_t command_tail_size = 128;
inline constexpr std::size_t message_buf_size = 192;

extern std::int16_t debug_flag;
extern std::int16_t exit_status;

extern char current_dir[dir_buffer_size];
extern char install_dir[dir_buffer_size];
extern char install_prog_dir[dir_buffer_size];
extern char update_lib_dir[dir_buffer_size];
extern char product_version[4];
extern char install_prog_path[dir_buffer_size];
extern char command_tail[command_tail_size];
extern char message_buf[message_buf_size];

// Puts every shared value back to its state at program start.
void reset_update_state();
