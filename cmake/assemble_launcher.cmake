# LAUNCH.EXE, the DOS program through which the host build runs a DOS
# install program under DOSBox, is assembled from host/child/dosbox/launcher/launcher.s at every
# build with the assembler the host compiler drives and copied out as it lies,
# its MZ header first, then embedded in the program as a byte array. Nothing of the DOS
# build (no 16-bit C++ compiler, no 32-bit headers) is needed, and no copy
# of its bytes is kept that could fall behind its source. The numbers it
# shares with LOFTEX come from host/child/dosbox/launcher_layout.h, written
# out as an assembler include by a small program of the build, which runs
# on the building machine and is never instrumented.

# loftex_launcher_image(TARGET target): adds the embedded image to target.
function(loftex_launcher_image)
  cmake_parse_arguments(L "" "TARGET" "" ${ARGN})
  set(folder ${PROJECT_SOURCE_DIR}/host/child/dosbox/launcher)
  set(source ${folder}/launcher.s)
  # launcher.s includes the other sources of its folder.
  file(GLOB parts CONFIGURE_DEPENDS ${folder}/*.s ${folder}/*.inc)
  loftex_layer_view(host_child host/child view)
  add_executable(loftex_write_layout ${folder}/write_layout.cpp)
  target_include_directories(loftex_write_layout PRIVATE ${view})
  target_compile_options(loftex_write_layout PRIVATE ${LOFTEX_WARNINGS})
  set(layout ${CMAKE_CURRENT_BINARY_DIR}/launcher_layout.inc)
  add_custom_command(
    OUTPUT ${layout}
    COMMAND loftex_write_layout ${layout}
    DEPENDS loftex_write_layout
    VERBATIM
    COMMENT "Writing the launcher's layout include")
  set(object ${CMAKE_CURRENT_BINARY_DIR}/launcher.o)
  set(image ${CMAKE_CURRENT_BINARY_DIR}/LAUNCH.EXE)
  set(array ${CMAKE_CURRENT_BINARY_DIR}/launcher_image.cpp)
  add_custom_command(
    OUTPUT ${image} ${array}
    COMMAND ${CMAKE_CXX_COMPILER} -m32 -c -x assembler -Wa,--fatal-warnings
            -Wa,-I${folder} -Wa,-I${CMAKE_CURRENT_BINARY_DIR} -o ${object} ${source}
    COMMAND ${CMAKE_OBJCOPY} -O binary -j .text ${object} ${image}
    COMMAND ${CMAKE_COMMAND} -DIMAGE=${image} -DOBJECT=${object} -DOBJDUMP=${CMAKE_OBJDUMP}
            -DOUTPUT=${array} -P ${PROJECT_SOURCE_DIR}/cmake/embed_launcher.cmake
    DEPENDS ${parts} ${layout}
            ${PROJECT_SOURCE_DIR}/cmake/embed_launcher.cmake
    VERBATIM
    COMMENT "Assembling the DOS launcher LAUNCH.EXE")
  target_sources(${L_TARGET} PRIVATE ${array})
  set(LOFTEX_LAUNCHER_EXE ${image} PARENT_SCOPE)
endfunction()
