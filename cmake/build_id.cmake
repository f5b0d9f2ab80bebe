# Writes OUTPUT, a header defining LOFTEX_BUILD_ID as the commit the sources
# in SOURCE are at ("-dirty" when they have changed since), or "unknown"
# outside a git checkout. The file is written only when that changes, so
# that a build rebuilds nothing for it otherwise.
execute_process(COMMAND git -C ${SOURCE} describe --always --dirty --abbrev=12
                OUTPUT_VARIABLE id OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                RESULT_VARIABLE failed)
if(failed OR id STREQUAL "")
  set(id unknown)
endif()
set(content "#define LOFTEX_BUILD_ID \"${id}\"\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${content}")
