# The layers as targets. Each layer's headers are reached as "DIR/name.h"
# through a folder of the build tree that holds a link to that layer's
# folder alone, so a target sees the headers of the layers it links and no
# others; no target has the source root on its include path.

set(LOFTEX_NO_OS_HEADERS ${CMAKE_CURRENT_LIST_DIR}/no_os_headers)

# The include folder of a layer: ${CMAKE_BINARY_DIR}/layers/NAME, holding DIR
# as a link to the source folder DIR.
function(loftex_layer_view name dir out)
  set(view ${CMAKE_BINARY_DIR}/layers/${name})
  get_filename_component(parent ${view}/${dir} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${view}/${dir})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${dir} ${view}/${dir} SYMBOLIC)
  endif()
  set(${out} ${view} PARENT_SCOPE)
endfunction()

# loftex_layer(NAME DIR dir [PORTABLE] [SOURCES file...] [LINKS target...])
# A static library of the sources in DIR (or, without sources, a header-only
# interface) whose headers NAME and the targets linking it see. A PORTABLE
# layer is also built for DOS, and an OS header in it fails to build.
function(loftex_layer name)
  cmake_parse_arguments(L "PORTABLE" "DIR" "SOURCES;LINKS" ${ARGN})
  loftex_layer_view(${name} ${L_DIR} view)
  if(L_PORTABLE)
    set_property(GLOBAL APPEND PROPERTY LOFTEX_PORTABLE_LAYERS ${name})
  endif()
  if(NOT L_SOURCES)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${view})
    target_link_libraries(${name} INTERFACE ${L_LINKS})
    return()
  endif()
  list(TRANSFORM L_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/${L_DIR}/)
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${view})
  target_link_libraries(${name} PUBLIC ${L_LINKS})
  target_compile_options(${name} PRIVATE ${LOFTEX_WARNINGS} -fno-exceptions -fno-rtti)
  loftex_instrument(${name})
  if(L_PORTABLE)
    target_include_directories(${name} SYSTEM PRIVATE ${LOFTEX_NO_OS_HEADERS})
    set_property(GLOBAL APPEND PROPERTY LOFTEX_PORTABLE_SOURCES ${L_SOURCES})
  endif()
endfunction()
