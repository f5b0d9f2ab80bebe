/* The same image as a .COM, behind a 32-byte MZ header. With CS and SS
   relocated by -10h, DOS starts it exactly as a .COM: CS = DS = ES = SS =
   PSP, IP = 100h. The memory it asks for beyond the file reaches the end of
   the stack and no further. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  .mz_header 0xE0 : {
    SHORT(0x5A4D)                                 /* signature */
    SHORT((__image_end - 0xE0) % 512)             /* bytes in the last page */
    SHORT((__image_end - 0xE0 + 511) / 512)       /* 512-byte pages */
    SHORT(0)                                      /* relocations */
    SHORT(2)                                      /* header paragraphs */
    SHORT(__memory_paragraphs - (__image_end + 15) / 16) /* minimum extra */
    SHORT(__memory_paragraphs - (__image_end + 15) / 16) /* maximum extra */
    SHORT(0xFFF0)                                 /* SS */
    SHORT(__stack_top)                            /* SP */
    SHORT(0)                                      /* checksum */
    SHORT(0x100)                                  /* IP */
    SHORT(0xFFF0)                                 /* CS */
    SHORT(0x1C)                                   /* relocation table */
    SHORT(0)                                      /* overlay */
    LONG(0)
  }
  INCLUDE image.ld
}
