# Compiles one-line probes as sources of each portable layer would be
# compiled, with that layer's include path, and checks which headers the
# layer may reach: its own and those below it, never a host/ or dos/ header,
# a layer above it, or an operating-system header.
#   cmake -DCXX=compiler -DVIEWS=folder -P layering.cmake
# VIEWS holds NAME.txt per layer: its include folders, one a line.

# layer | header | whether it must build
set(cases
    "update|\"update/program.h\"|yes"
    "update|\"screen/text.h\"|yes"
    "update|\"os/os.h\"|yes"
    "update|\"pc/machine.h\"|yes"
    "update|\"host/machine/vpc.h\"|no"
    "update|\"host/terminal/front.h\"|no"
    "update|\"host/dosview/dos_view.h\"|no"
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
    "os|\"host/dosview/dos_names.h\"|no"
    "os|\"dos/services.h\"|no"
    "os|<fcntl.h>|no"
    "os|<cstdlib>|no"
    "os|<cstring>|yes")

set(work ${VIEWS}/probes)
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
