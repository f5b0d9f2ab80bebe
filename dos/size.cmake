# Prints the size of a DOS program: its file, and the memory its one segment
# needs with data, heap and stack; then, from the linker's map, the bytes
# each object file puts into the file (code, constants and data), largest
# first, so that a change shows where its bytes go.
#   cmake -DPROGRAM=file -DELF=linked.elf -DMAP=linker.map -DNM=nm -P size.cmake
file(SIZE "${PROGRAM}" file_bytes)
execute_process(COMMAND "${NM}" "${ELF}" OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
string(REGEX MATCH "([0-9a-fA-F]+) [A-Za-z] __memory_end" found "${symbols}")
get_filename_component(name "${PROGRAM}" NAME)
if(failed OR NOT found)
  message(STATUS "${name}: ${file_bytes} bytes")
  return()
endif()
math(EXPR memory_bytes "0x${CMAKE_MATCH_1}" OUTPUT_FORMAT DECIMAL)
math(EXPR percent "${memory_bytes} * 100 / 65536")
message(STATUS "${name}: ${file_bytes} bytes; in memory ${memory_bytes} of the segment's 65536 "
               "bytes (${percent}%) with PSP, data, heap and stack")

if(NOT MAP OR NOT EXISTS "${MAP}")
  return()
endif()
# The map names each output section at the start of a line and lists under
# it the input sections it took: name, address, size and object file, the
# name on a line of its own when it is long. Mangled names hold no brackets
# or semicolons, so the lines make a plain CMake list.
#
# Strings that several objects hold alike are merged by the linker into one
# copy, and the map then shows merged sections at one address with sizes
# that overlap. So each byte of the file is counted once: the input
# sections of a section in the order of their addresses, each from where the
# ones before it ended, for the object that brings it first (at one address,
# the one of the smallest section).
file(STRINGS "${MAP}" lines REGEX "^\\.[a-z]|\\.o$")
set(section "")
set(placed "")
foreach(line ${lines})
  if(line MATCHES "^(\\.[a-z]+)")
    set(section ${CMAKE_MATCH_1})
  elseif(section MATCHES "^\\.(text|rodata|data)$"
         AND line MATCHES "^ [^ ]* +0x([0-9a-f]+) +0x([0-9a-f]+) (.+)\\.o$")
    math(EXPR address "0x${CMAKE_MATCH_1}")
    math(EXPR size "0x${CMAKE_MATCH_2}")
    # .../NAME.dir/SOURCE.o, with __/ for each step up out of the folder.
    set(object "${CMAKE_MATCH_3}")
    string(REGEX REPLACE "^.*\\.dir/" "" object "${object}")
    string(REPLACE "__/" "" object "${object}")
    if(NOT object MATCHES "/")
      set(object "dos/${object}")
    endif()
    list(APPEND placed "${address}|${size}|${object}")
  endif()
endforeach()
# By address, as numbers.
list(SORT placed COMPARE NATURAL)
set(objects "")
set(covered 0)
foreach(entry ${placed})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 address)
  list(GET fields 1 size)
  list(GET fields 2 object)
  math(EXPR end "${address} + ${size}")
  if(address LESS covered)
    set(address ${covered})
  endif()
  if(end GREATER address)
    string(MAKE_C_IDENTIFIER "${object}" key)
    if(NOT DEFINED bytes_${key})
      set(bytes_${key} 0)
      list(APPEND objects "${object}")
    endif()
    math(EXPR bytes_${key} "${bytes_${key}} + ${end} - ${address}")
    set(covered ${end})
  endif()
endforeach()
function(row bytes what)
  string(LENGTH "${bytes}" digits)
  math(EXPR pad "6 - ${digits}")
  string(REPEAT " " ${pad} spaces)
  set(row "${spaces}${bytes}  ${what}" PARENT_SCOPE)
endfunction()
set(rows "")
set(counted 0)
foreach(object ${objects})
  string(MAKE_C_IDENTIFIER "${object}" key)
  if(bytes_${key} GREATER 0)
    row(${bytes_${key}} "${object}")
    list(APPEND rows "${row}")
    math(EXPR counted "${counted} + ${bytes_${key}}")
  endif()
endforeach()
list(SORT rows COMPARE NATURAL ORDER DESCENDING)
math(EXPR rest "${file_bytes} - ${counted}")
if(rest LESS 0)
  # Only a map this script misreads counts more bytes than the file has.
  message(WARNING "${MAP}: the objects' bytes add up to more than ${name} holds")
  set(rest 0)
endif()
row(${rest} "the linker's: alignment and its own bytes")
list(APPEND rows "${row}")
string(JOIN "\n" table ${rows})
message(STATUS "${name} by object file, bytes:\n${table}")
