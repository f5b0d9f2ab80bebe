// DOSBox's side of a run: the work folder of links it mounts, the drive it
// lends the launcher and the configuration it is started with.
#pragma once

#include "host/driveview/drive_table.h"

#include <string>
#include <vector>

namespace host {

// Z:, which DOSBox keeps for itself.
inline constexpr int dosbox_drive = 'Z' - 'A';

// The letter DOSBox can lend the work folder: one the view leaves free,
// taken from Y: down. -1 when there is none.
int dosbox_work_drive(const DriveView& view);

// The folder under which the work folder is made: TMPDIR when it is a plain
// absolute folder name (letters, digits, '.', '_', '-' and '/', at most 64
// characters, naming a folder), else /tmp. DOSBox reads the work folder's
// name from its configuration, so nothing else may reach it.
std::string dosbox_work_base(const char* tmpdir, bool tmpdir_is_folder);

// The name of the link to a drive's folder inside the work folder ("C"),
// and of the folder mounted on the work drive, which holds the launcher,
// the job and the result.
std::string dosbox_link_name(int drive);
inline constexpr const char* dosbox_run_folder = "RUN";

// The configuration: the links and the run folder mounted, the launcher
// started from the work drive, DOSBox left when it ends. work_folder is one
// LOFTEX made under dosbox_work_base.
std::string dosbox_config(const DriveView& view, int work_drive, const std::string& work_folder);

// The configuration that makes the pseudo-terminal port ("pts/3") DOSBox's
// COM1, and the one that keeps DOSBox without a window of its own unless
// the user asks for it.
std::string dosbox_serial_config(const std::string& port);
std::vector<std::string> dosbox_line_settings(const char* window_setting);

// Whether DOSBox's window can open: an X or Wayland display is named, or
// SDL is told to draw without one (the framebuffer, a dummy window). The
// arguments are DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER; any may be
// null.
bool dosbox_window_can_open(const char* display, const char* wayland, const char* sdl_driver);

} // namespace host
