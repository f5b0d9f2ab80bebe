# Writes the flat image IMAGE as a C++ byte array to OUTPUT. The image is
# copied from an object that was never linked, so it holds the right bytes
# only if the object has no relocation: one means an address in the source
# was written without its base.
#   cmake -DIMAGE=file -DOBJECT=file.o -DOBJDUMP=objdump -DOUTPUT=file.cpp -P ...
if(OBJDUMP)
  execute_process(COMMAND "${OBJDUMP}" -r "${OBJECT}" OUTPUT_VARIABLE records
                  RESULT_VARIABLE failed)
  if(NOT failed AND records MATCHES "RELOCATION RECORDS")
    message(FATAL_ERROR "${OBJECT} needs relocations:\n${records}")
  endif()
endif()
file(READ "${IMAGE}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Behind its 32-byte MZ header, the image is loaded at 0x100 and must end
# before its EXEC blocks at 0xE50 (FCB1 in the source).
if(size GREATER 3440)
  math(EXPR image "${size} - 32")
  message(FATAL_ERROR "${IMAGE} (an image of ${image} bytes) runs into its EXEC blocks at 0xE50")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.new"
"// Generated from host/child/dosbox/launcher/launcher.s at build time; not kept in the source tree.\n"
"#include \"host/child/dosbox/launcher_image.h\"\n\n"
"namespace host {\n\n"
"const unsigned char launcher_image[] = {\n    ${bytes}\n};\n"
"const std::size_t launcher_image_size = ${size};\n\n"
"} // namespace host\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
