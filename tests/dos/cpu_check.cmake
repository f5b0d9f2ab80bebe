# The start-up path of a DOS program up to the end of its processor check,
# disassembled as 8086 code, must hold only instructions an 8086 has: until
# the check has let a 386 or later through, anything else would be run by an
# 8086 or a 286 as something else.
#   cmake -DELF=linked.elf -DNM=nm -DOBJDUMP=objdump -P cpu_check.cmake
# The check runs from _start, which DOS enters at offset 100h, to the label
# cpu_checked.

execute_process(COMMAND "${NM}" "${ELF}" OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} cannot read ${ELF}")
endif()
foreach(name _start cpu_checked)
  if(NOT symbols MATCHES "(^|\n)([0-9a-fA-F]+) [A-Za-z] ${name}\n")
    message(FATAL_ERROR "${ELF} has no symbol ${name}")
  endif()
  math(EXPR ${name} "0x${CMAKE_MATCH_2}" OUTPUT_FORMAT HEXADECIMAL)
endforeach()
if(NOT _start EQUAL 0x100)
  message(FATAL_ERROR "_start lies at ${_start}, not at 0x100 where DOS enters the program")
endif()

execute_process(
  COMMAND "${OBJDUMP}" -d -m i8086 --start-address=${_start} --stop-address=${cpu_checked}
          "${ELF}"
  OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} cannot disassemble ${ELF}")
endif()

# What an opcode byte, after the prefixes, means for an 8086: empty when it
# has it.
function(not_on_8086 byte out)
  if(byte EQUAL 0x0F)
    set(why "two-byte opcode (286 or later)")
  elseif(byte GREATER_EQUAL 0x60 AND byte LESS_EQUAL 0x6F)
    set(why "186 or later (pusha, popa, bound, push immediate, imul immediate, ins, outs)")
  elseif(byte EQUAL 0xC0 OR byte EQUAL 0xC1)
    set(why "shift by an immediate count (186 or later)")
  elseif(byte EQUAL 0xC8 OR byte EQUAL 0xC9)
    set(why "enter or leave (186 or later)")
  elseif(byte EQUAL 0xD6 OR byte EQUAL 0xF1)
    set(why "no such 8086 instruction")
  elseif(byte GREATER_EQUAL 0xD8 AND byte LESS_EQUAL 0xDF)
    set(why "coprocessor instruction")
  else()
    set(why "")
  endif()
  set(${out} "${why}" PARENT_SCOPE)
endfunction()

string(REPLACE "\n" ";" lines "${listing}")
set(count 0)
set(faults "")
foreach(line ${lines})
  # address:<TAB>bytes<TAB>instruction; a line of bytes alone continues the
  # one before.
  if(NOT line MATCHES "^ *([0-9a-f]+):\t([0-9a-f ]+)\t(.*)$")
    continue()
  endif()
  set(address ${CMAKE_MATCH_1})
  set(instruction ${CMAKE_MATCH_3})
  string(STRIP "${CMAKE_MATCH_2}" bytes)
  string(REPLACE " " ";" byte_list "${bytes}")
  math(EXPR count "${count} + 1")
  set(why "")
  foreach(hex ${byte_list})
    math(EXPR byte "0x${hex}")
    if(byte EQUAL 0x26 OR byte EQUAL 0x2E OR byte EQUAL 0x36 OR byte EQUAL 0x3E
       OR byte EQUAL 0xF0 OR byte EQUAL 0xF2 OR byte EQUAL 0xF3)
      continue() # the 8086's own prefixes
    elseif(byte EQUAL 0x66)
      set(why "operand-size prefix (386 or later)")
    elseif(byte EQUAL 0x67)
      set(why "address-size prefix (386 or later)")
    elseif(byte EQUAL 0x64 OR byte EQUAL 0x65)
      set(why "FS or GS segment prefix (386 or later)")
    else()
      not_on_8086(${byte} why)
    endif()
    break()
  endforeach()
  if(why)
    string(APPEND faults "\n  ${address}: ${bytes}  ${instruction}: ${why}")
  endif()
endforeach()

if(count EQUAL 0)
  message(FATAL_ERROR "no instructions between _start and cpu_checked in ${ELF}")
endif()
if(faults)
  message(FATAL_ERROR "the processor check runs instructions an 8086 lacks:${faults}")
endif()
message(STATUS "${count} instructions from _start to cpu_checked, all of them the 8086's")
