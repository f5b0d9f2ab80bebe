# The Debian package's maintainer, "Name <address>", into
# LOFTEX_PACKAGE_MAINTAINER: LOFTEX_MAINTAINER when it is set; else the
# packager's own identity as Debian's tools take it (DEBEMAIL, with
# DEBFULLNAME), else the author of the source tree's last commit. With none
# of them the package has no maintainer and cpack says so, rather than the
# package carrying an address that reaches no one.
set(LOFTEX_MAINTAINER "" CACHE STRING "The Debian package's maintainer, Name <address>")
set(LOFTEX_PACKAGE_MAINTAINER "${LOFTEX_MAINTAINER}")
if(NOT LOFTEX_PACKAGE_MAINTAINER AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  set(LOFTEX_PACKAGE_MAINTAINER "$ENV{DEBEMAIL}")
  if(NOT LOFTEX_PACKAGE_MAINTAINER MATCHES "<" AND NOT "$ENV{DEBFULLNAME}" STREQUAL "")
    set(LOFTEX_PACKAGE_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  endif()
endif()
if(NOT LOFTEX_PACKAGE_MAINTAINER)
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 "--format=%an <%ae>"
                    OUTPUT_VARIABLE LOFTEX_PACKAGE_MAINTAINER OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      set(LOFTEX_PACKAGE_MAINTAINER "")
    endif()
  endif()
endif()
if(LOFTEX_PACKAGE_MAINTAINER)
  message(STATUS "The Debian package's maintainer: ${LOFTEX_PACKAGE_MAINTAINER}")
else()
  message(STATUS "The Debian package has no maintainer: cpack -G DEB needs "
                 "-DLOFTEX_MAINTAINER='Name <address>', or DEBFULLNAME and DEBEMAIL")
endif()
