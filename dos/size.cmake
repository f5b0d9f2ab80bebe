# Prints the size of a DOS program: its file, and the memory its one segment
# needs with data, heap and stack.
#   cmake -DPROGRAM=file -DELF=linked.elf -DNM=nm -P size.cmake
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
