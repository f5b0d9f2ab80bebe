# The size table the build prints for a DOS program: every row a byte count
# of zero or more, and the rows together the whole file, each byte counted
# once.
#   cmake -DPROGRAM=file -DELF=linked.elf -DMAP=linker.map -DNM=nm -DSIZE=size.cmake -P ...
execute_process(COMMAND ${CMAKE_COMMAND} -DPROGRAM=${PROGRAM} -DELF=${ELF} -DMAP=${MAP} -DNM=${NM}
                        -P ${SIZE}
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE failed)
if(failed OR out MATCHES "Warning")
  message(FATAL_ERROR "the size table was not made:\n${out}")
endif()
string(REGEX MATCH "by object file, bytes:\n(.*)" table "${out}")
string(REGEX MATCHALL "\n *-?[0-9]+  [^\n]*" rows "\n${CMAKE_MATCH_1}")
list(LENGTH rows count)
if(count LESS 3)
  message(FATAL_ERROR "no table in:\n${out}")
endif()
set(sum 0)
foreach(row ${rows})
  string(REGEX MATCH "-?[0-9]+" bytes "${row}")
  if(bytes LESS 0)
    message(FATAL_ERROR "a negative byte count:${row}\n${out}")
  endif()
  math(EXPR sum "${sum} + ${bytes}")
endforeach()
file(SIZE ${PROGRAM} file_bytes)
if(NOT sum EQUAL file_bytes)
  message(FATAL_ERROR "the rows add up to ${sum} bytes, the file has ${file_bytes}:\n${out}")
endif()
