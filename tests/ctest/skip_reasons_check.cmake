# The summary of skipped tests, from the lines of three skipped tests with
# two reasons between them: sorted by name, then counted by reason.
execute_process(COMMAND ${CMAKE_COMMAND} -DSKIPS=${SKIPS} -P ${SCRIPT}
                OUTPUT_VARIABLE out ERROR_VARIABLE said RESULT_VARIABLE status)
set(expected "Skipped, and why:
  DosPrompt.Typed: dosbox is not installed
  DosboxRun.TheResultComesBack: dosbox is not installed
  Terminal.HelpPages: tmux is not installed
2 tests skipped: dosbox is not installed
1 test skipped: tmux is not installed
")
if(NOT status EQUAL 0 OR NOT said STREQUAL expected)
  message(FATAL_ERROR "status ${status}; said:\n${said}\nexpected:\n${expected}")
endif()
