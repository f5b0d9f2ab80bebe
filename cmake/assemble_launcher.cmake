# LAUNCH.COM, the DOS program through which the host build runs a DOS
# install program under DOSBox, is assembled from host/child/dosbox/launcher/launcher.s at every
# build with the assembler the host compiler drives and copied out as a flat
# image, then embedded in the program as a byte array. Nothing of the DOS
# build (no 16-bit C++ compiler, no 32-bit headers) is needed, and no copy
# of its bytes is kept that could fall behind its source.

# loftex_launcher_image(TARGET target): adds the embedded image to target.
function(loftex_launcher_image)
  cmake_parse_arguments(L "" "TARGET" "" ${ARGN})
  set(folder ${PROJECT_SOURCE_DIR}/host/child/dosbox/launcher)
  set(source ${folder}/launcher.s)
  # launcher.s includes the other sources of its folder.
  file(GLOB parts CONFIGURE_DEPENDS ${folder}/*.s ${folder}/*.inc)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/launcher.o)
  set(image ${CMAKE_CURRENT_BINARY_DIR}/LAUNCH.COM)
  set(array ${CMAKE_CURRENT_BINARY_DIR}/launcher_image.cpp)
  add_custom_command(
    OUTPUT ${image} ${array}
    COMMAND ${CMAKE_CXX_COMPILER} -m32 -c -x assembler -Wa,--fatal-warnings
            -Wa,-I${folder} -o ${object} ${source}
    COMMAND ${CMAKE_OBJCOPY} -O binary -j .text ${object} ${image}
    COMMAND ${CMAKE_COMMAND} -DIMAGE=${image} -DOBJECT=${object} -DOBJDUMP=${CMAKE_OBJDUMP}
            -DOUTPUT=${array} -P ${PROJECT_SOURCE_DIR}/cmake/embed_launcher.cmake
    DEPENDS ${parts}
            ${PROJECT_SOURCE_DIR}/cmake/embed_launcher.cmake
    VERBATIM
    COMMENT "Assembling the DOS launcher LAUNCH.COM")
  target_sources(${L_TARGET} PRIVATE ${array})
  set(LOFTEX_LAUNCHER_COM ${image} PARENT_SCOPE)
endfunction()
