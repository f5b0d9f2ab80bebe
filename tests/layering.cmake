# Compiles one-line probes as sources of each layer would be compiled, with
# that layer's include path, and checks which headers the layer may reach.
# A portable layer (CASES=portable) reaches its own and those below it,
# never a host/ or dos/ header, a layer above it, or an operating-system
# header. A room of the host (CASES=host) reaches the rooms it stands on and
# not the portable layers above the PC nor the rooms beside it.
#   cmake -DCXX=compiler -DVIEWS=folder -DCASES=portable|host -P layering.cmake
# VIEWS holds NAME.txt per layer: its include folders, one a line.

# layer | header | whether it must build
set(portable_cases
    "update|\"update/program.h\"|yes"
    "update|\"screen/text.h\"|yes"
    "update|\"os/os.h\"|yes"
    "update|\"pc/machine.h\"|yes"
    "update|\"host/machine/vpc.h\"|no"
    "update|\"host/terminal/front.h\"|no"
    "update|\"host/driveview/drive_view.h\"|no"
    "update|\"host/child/spawn.h\"|no"
    "update|\"dos/start.h\"|no"
    "update|<unistd.h>|no"
    "update|<cstdio>|no"
    "screen|\"screen/window.h\"|yes"
    "screen|\"pc/machine.h\"|yes"
    "screen|\"update/program.h\"|no"
    "screen|\"os/os.h\"|no"
    "screen|\"host/machine/vpc.h\"|no"
    "screen|\"dos/intr.h\"|no"
    "screen|<sys/stat.h>|no"
    "screen|<termios.h>|no"
    "os|\"os/args.h\"|yes"
    "os|\"pc/machine.h\"|yes"
    "os|\"screen/text.h\"|no"
    "os|\"host/driveview/dos_names.h\"|no"
    "os|\"dos/services.h\"|no"
    "os|<fcntl.h>|no"
    "os|<cstdlib>|no"
    "os|<cstring>|yes")
set(host_cases
    "host_io|\"host/io/exit_notes.h\"|yes"
    "host_io|\"host/machine/vpc.h\"|no"
    "host_machine|\"host/machine/handover.h\"|yes"
    "host_machine|\"pc/machine.h\"|yes"
    "host_machine|\"host/terminal/front.h\"|no"
    "host_terminal|\"host/machine/vpc.h\"|yes"
    "host_terminal|\"screen/screen.h\"|no"
    "host_terminal|\"update/program.h\"|no"
    "host_terminal|\"host/child/spawn.h\"|no"
    "host_child|\"host/machine/handover.h\"|yes"
    "host_child|\"host/io/exit_notes.h\"|yes"
    "host_child|\"host/terminal/front.h\"|no"
    "host_child|\"screen/screen.h\"|no"
    "host_driveview|\"os/os.h\"|yes"
    "host_driveview|\"host/machine/vpc.h\"|no")
set(cases ${${CASES}_cases})

set(work ${VIEWS}/probes-${CASES})
file(MAKE_DIRECTORY ${work})
set(failures "")
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 layer)
  list(GET fields 1 header)
  list(GET fields 2 expected)
  file(STRINGS ${VIEWS}/${layer}.txt folders)
  set(flags -std=c++20 -fsyntax-only)
  foreach(folder ${folders})
    list(APPEND flags -I${folder})
  endforeach()
  file(WRITE ${work}/probe.cpp "#include ${header}\n")
  execute_process(COMMAND ${CXX} ${flags} ${work}/probe.cpp
                  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  if(failed)
    set(built no)
  else()
    set(built yes)
  endif()
  if(NOT built STREQUAL expected)
    string(APPEND failures "  ${layer} including ${header}: built ${built}, expected ${expected}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "The layering does not hold:\n${failures}")
endif()
list(LENGTH cases count)
message(STATUS "${count} probes: each layer reaches what it may and nothing else")
