// How a record of the tests lays out a text screen: the 80 x 25 page as video
// memory holds it (for each cell its character, then its attribute), then the
// hardware cursor's row and column. A LOFTEX_DUMP file holds exactly that; the
// DOS harness's record adds the program's exit code and how it ended.
//
// Plain C++ with no library behind it, so that the DOS harness, which writes
// such records, and the tests, which read them, share one layout.
#pragma once

#include "pc/machine.h"

#include <cstddef>

namespace screen_layout {

inline constexpr int rows = pc::screen_rows;
inline constexpr int cols = pc::screen_cols;
inline constexpr std::size_t page_bytes = rows * cols * 2;

inline constexpr std::size_t cursor_row_at = page_bytes;
inline constexpr std::size_t cursor_col_at = page_bytes + 1;
inline constexpr std::size_t dump_bytes = page_bytes + 2;

inline constexpr std::size_t exit_code_at = dump_bytes;
inline constexpr std::size_t ended_how_at = dump_bytes + 1;
inline constexpr std::size_t harness_record_bytes = dump_bytes + 2;

} // namespace screen_layout
