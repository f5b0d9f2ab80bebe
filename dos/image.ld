/* The program image inside its segment, from offset 0x100 behind the PSP:
   the start-up code first, since DOS jumps to the first byte, then code and
   data; .bss and the stack take memory but no bytes of the file. */
.text 0x100 : {
  KEEP(*(.text.start))
  *(.text .text.*)
}
.rodata : { *(.rodata .rodata.*) }
.data : {
  *(.data .data.*)
  . = ALIGN(4);
  __init_array_start = .;
  KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
  KEEP(*(.init_array))
  __init_array_end = .;
  /* Gives the section bytes in the file even when it holds nothing else,
     so the file always ends at __image_end. */
  LONG(0)
}
__image_end = .;

.bss (NOLOAD) : {
  . = ALIGN(4);
  __bss_start = .;
  *(.bss .bss.*)
  *(COMMON)
  . = ALIGN(4);
  __bss_end = .;
}
.stack (NOLOAD) : {
  . = ALIGN(16);
  . += 0x2000;
  __stack_top = .;
}
__memory_end = .;
__memory_paragraphs = (__memory_end + 15) / 16;

/* DOS keeps the last paragraph of the segment for its own stack word. */
ASSERT(__memory_end <= 0xFFF0, "the program does not fit one segment")

/DISCARD/ : {
  *(.comment) *(.note*) *(.eh_frame*) *(.fini_array*) *(.dtors*) *(.debug*) *(.stab*)
}
