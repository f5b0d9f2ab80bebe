# `cmake --install` of the build folder BUILD into PREFIX: the program comes
# stripped (no symbol table), with its manual page (compressed when gzip is
# there), the copyright file and the changelog, and LOFTEX.COM when DOS_BUILT,
# and runs.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(failed)
  message(FATAL_ERROR "cmake --install failed:\n${out}")
endif()
if(NOT EXISTS ${PREFIX}/bin/loftex)
  message(FATAL_ERROR "not installed: bin/loftex\n${out}")
endif()
if(NOT EXISTS ${PREFIX}/share/man/man1/loftex.1.gz AND NOT EXISTS ${PREFIX}/share/man/man1/loftex.1)
  message(FATAL_ERROR "not installed: the manual page\n${out}")
endif()
foreach(file share/doc/loftex/copyright share/doc/loftex/changelog)
  if(NOT EXISTS ${PREFIX}/${file} AND NOT EXISTS ${PREFIX}/${file}.gz)
    message(FATAL_ERROR "not installed: ${file}\n${out}")
  endif()
endforeach()
if(DOS_BUILT AND NOT EXISTS ${PREFIX}/share/loftex/LOFTEX.COM)
  message(FATAL_ERROR "not installed: share/loftex/LOFTEX.COM\n${out}")
endif()
execute_process(COMMAND ${READELF} -S ${PREFIX}/bin/loftex OUTPUT_VARIABLE sections
                RESULT_VARIABLE failed)
if(failed OR sections MATCHES "\\.symtab" OR sections MATCHES "\\.debug_")
  message(FATAL_ERROR "the installed program is not stripped:\n${sections}")
endif()
execute_process(COMMAND ${PREFIX}/bin/loftex --version OUTPUT_VARIABLE version
                RESULT_VARIABLE failed)
if(failed OR NOT version MATCHES "^loftex 1\\.05 ")
  message(FATAL_ERROR "the installed program says: ${version}")
endif()
file(REMOVE_RECURSE ${PREFIX})
