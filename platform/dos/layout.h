/* The layout record at the start of every DOS image of the project (see
   start.S), for the MZ writer, the size report and the DOSBox tests. A
   packed file's image starts with it too (unpack.S). */
#ifndef VELKOR_DOS_LAYOUT_H
#define VELKOR_DOS_LAYOUT_H

#define LAYOUT_MAGIC "VLKR"
#define LAYOUT_CODE_PARAS 4    /* word: data segment = CS + this */
#define LAYOUT_DATA_IMAGE 6    /* word: bytes of the data segment in the file */
#define LAYOUT_STACK_TOP 8     /* word: bytes of the data segment in memory */
#define LAYOUT_ENTRY 10        /* word: entry offset */
#define LAYOUT_BSS_END 12      /* word: where the stack begins */
#define LAYOUT_TOO_OLD 14      /* word: the processor message's code, entered
                                  as the entry is (tests) */
#define LAYOUT_TEXT2 16         /* word: the second code segment = CS + this */
#define LAYOUT_SIZE 18

/* Every byte of the stack holds this at start. */
#define STACK_PATTERN 0xA5

#endif
