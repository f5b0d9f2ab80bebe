# What a Debian package holds besides the program and its manual page, as
# Debian's policy asks: the copyright file and the changelog under
# share/doc/loftex, the reason the program is linked statically for lintian,
# and LOFTEX.COM under share/loftex for DOSBox, when it was built.
set(LOFTEX_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
install(FILES ${PROJECT_SOURCE_DIR}/package/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The changelog names the maintainer; compressed without the time in it, as
# the manual page is.
configure_file(${PROJECT_SOURCE_DIR}/package/changelog.in ${LOFTEX_PACKAGE_DIR}/changelog @ONLY)
if(LOFTEX_GZIP)
  add_custom_command(OUTPUT ${LOFTEX_PACKAGE_DIR}/changelog.gz
    COMMAND ${LOFTEX_GZIP} -9nc ${LOFTEX_PACKAGE_DIR}/changelog > ${LOFTEX_PACKAGE_DIR}/changelog.gz
    DEPENDS ${LOFTEX_PACKAGE_DIR}/changelog
    VERBATIM)
  add_custom_target(loftex_changelog ALL DEPENDS ${LOFTEX_PACKAGE_DIR}/changelog.gz)
  install(FILES ${LOFTEX_PACKAGE_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  install(FILES ${LOFTEX_PACKAGE_DIR}/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# Only a static program needs the override; an unused one is a finding too.
if(LOFTEX_STATIC AND NOT LOFTEX_SANITIZE AND NOT LOFTEX_FUZZ)
  install(FILES ${PROJECT_SOURCE_DIR}/package/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME loftex)
endif()

if(LOFTEX_DOS_BUILT)
  install(FILES ${LOFTEX_DOS_DIR}/LOFTEX.COM DESTINATION ${CMAKE_INSTALL_DATADIR}/loftex)
endif()
