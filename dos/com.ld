/* A .COM program: code, data, heap and stack in one 64 KiB segment, the
   file holding the image from offset 0x100 on. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  INCLUDE image.ld
}
