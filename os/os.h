// DOS file and process services as the update procedure relies on them. The
// target supplies the services; argument splitting and the exit actions are
// portable and live beside this header.
//
// Where each build implements them:
//   service            host (Linux)                             dos (LOFTEX.COM)
//   os_find_first      host/driveview/drive_find.cpp            dos/files.cpp
//   os_current_dir     host/driveview/drive_current_dir.cpp     dos/files.cpp
//   os_search_path     host/driveview/drive_path_search.cpp     dos/search_path.cpp
//   os_get_env         host/driveview/env_lookup.cpp            dos/env.cpp
//   os_run_and_wait    host/child/run_program.cpp               dos/exec.cpp
//   os_after_guidance  host/terminal/command_line_advice.cpp    dos/advice.cpp
//   os_at_exit, os_exit  os/exit.cpp, in both
#pragma once

#include <cstdint>

// One match of os_find_first: the name in upper case, at most 12 characters.
struct FindRecord {
    std::uint8_t attribute;
    char name[13];
};

// Pattern: drive, directory, then a name that may hold '*' and '?'. Mask 0
// matches ordinary files only. 0 on a match, -1 otherwise whatever the cause.
std::int16_t os_find_first(const char* pattern, std::uint16_t attributes, FindRecord* record);

// The current drive and directory ("C:\KAVORN", "C:\"), upper case. 0 when it
// fits in size characters with its terminator; otherwise -1 and nothing is
// written.
std::int16_t os_current_dir(char* buffer, std::int16_t size);

// The first existing file of that name in the current directory, then along
// PATH, as a full upper-case DOS path in a buffer of the service's own (at
// most 79 characters); nullptr when there is none.
const char* os_search_path(const char* name);

// Runs the program at path with the arguments (argv[0] the path, nullptr
// ends the vector) and waits for it: the child's exit code in the low byte
// and how it ended in the high byte, or -1 when it could not be started.
int os_run_and_wait(const char* path, const char* const* argv);

// The value of the variable of exactly that name, or nullptr.
const char* os_get_env(const char* name);

// The guidance screen has just told the user, in DOS's words, to type the
// command again with a path added (F3 brings it back) or with ? for help. A
// target whose prompt is not DOS's gives the same advice in that prompt's
// terms once the screen is the user's again; on DOS the screen's words are
// the advice.
void os_after_guidance();

// Registers an exit action; 0, or 1 when the table of 32 is full.
std::int16_t os_at_exit(void (*action)());

// Runs the exit actions in reverse order and ends the process with the low
// 8 bits of status.
[[noreturn]] void os_exit(std::int16_t status);
