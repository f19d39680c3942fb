/* Small model for a DOS program: the code at CS:0, the data segment after
   the code paragraphs, .bss and the stack behind it. STACK_SIZE comes from
   the command line (--defsym). An ELF file, which objcopy makes the flat
   image. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  .text 0 : {
    KEEP(*(.start))
    *(EXCLUDE_FILE(*.far2.o) .text EXCLUDE_FILE(*.far2.o) .text.*)
  }
  __text1_paras = (SIZEOF(.text) + 15) / 16;

  /* A second code segment right after the first (far_segment.py): its CS
     is the first one's plus __text1_paras. */
  .text2 0 : AT(__text1_paras * 16) {
    *.far2.o(.text .text.*)
    *(.text2 .text2.*)
  }
  __code_paras = __text1_paras + (SIZEOF(.text2) + 15) / 16;

  .data 0 : AT(__code_paras * 16) {
    *(.rodata .rodata.*)
    *(.data .data.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
    . = ALIGN(2);
  }
  __data_image_size = SIZEOF(.data);

  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(16);
    __bss_end = .;
  }
  __stack_top = __bss_end + STACK_SIZE;

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) }
}

ASSERT(SIZEOF(.text) <= 0xFFF0, "code beyond one segment")
ASSERT(SIZEOF(.text2) <= 0xFFF0, "code beyond the second segment")
ASSERT(__stack_top <= 0xFFF0, "data beyond one segment: every data address must stay below 10000h")
