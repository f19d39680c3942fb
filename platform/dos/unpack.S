// The unpacker of a packed DOS program (mz_writer --pack). It runs before
// the program's processor test, so 8086 code only.
//
// The file: the 32-byte MZ header (no relocations; CS:IP 0002:0000; SS:SP
// at the end of the block; the same minimum and maximum allocation), then
// the load image, paragraph by paragraph from the load segment:
//   0           the program's layout record (LAYOUT_SIZE bytes), as in the
//               unpacked image, where the program's first bytes stay; the
//               size report and the tests read it from the file
//   2           this unpacker (CS:IP = 2:0), padded to a paragraph
//   SOURCE      the stream (pack.h) of the image from its byte LAYOUT_SIZE on
// DOS allocates what the unpacked program needs (image, .bss, stack), more
// only if unpacking in place needs it. The top of that block while this
// runs:
//   ... STREAM_AT  the stream, moved up    STUB_AT  this code    256-byte stack
// Unpacking writes from load segment:LAYOUT_SIZE on and stays below the
// stream bytes not yet read (mz_writer has checked that for this stream).
// Then it enters the program at load segment:(layout record's entry) with
// DOS's registers as it left them: DS = ES = PSP, SS:SP as DOS set them.
// start.S takes its own stack and fills it, so nothing of this stays where
// a test measures the stack's use.
//
// The last 4 bytes are no code: the offsets of the immediates mz_writer
// fills in, in the order STUB_AT, SOURCE, STREAM_AT - SOURCE, stream words.

#undef i386

#include "platform/dos/layout.h"

// A word mz_writer fills in; not one that fits a byte, so that the
// assembler keeps room for a word.
#define PATCHED 0x1111

        .code16
        .arch   i8086
        .text
        .globl  unpack
unpack:
        mov     %es, %ax
        add     $0x10, %ax              // the load segment, behind the PSP
        mov     %ax, %dx
        push    %ax                     // for the far jump at the end
        push    %cs
        pop     %ds
        add     $PATCHED, %ax
stub_at = . - 2
        mov     %ax, %es
        xor     %si, %si
        xor     %di, %di
        mov     $(code_end - unpack + 1) / 2, %cx
        cld
        rep movsw
        push    %es
        mov     $moved, %ax
        push    %ax
        lret
moved:
        // The stream behind its place at the top, so back to front.
        mov     %dx, %ax
        add     $PATCHED, %ax
source = . - 2
        mov     %ax, %ds
        add     $PATCHED, %ax
stream_delta = . - 2
        mov     %ax, %es
        mov     $PATCHED, %cx
stream_words = . - 2
        mov     %cx, %si
        dec     %si
        shl     %si
        mov     %si, %di
        std
        rep movsw
        cld
        push    %es
        pop     %ds
        xor     %si, %si                // DS:SI the stream
        mov     %dx, %es
        mov     $LAYOUT_SIZE, %di       // ES:DI the image
        mov     $0x80, %bl              // no control bits left
token:
        // DI below C000h before each token: a match reaches at most 8000h
        // back and 3000h on.
        cmp     $0xC000, %di
        jb      1f
        sub     $0x4000, %di
        mov     %es, %ax
        add     $0x400, %ax
        mov     %ax, %es
1:      call    bit
        jnc     match
        movsb
        jmp     token
match:
        call    gamma
        dec     %cx
        mov     %cl, %ch
        lodsb
        mov     %al, %cl
        jcxz    done
        mov     %cx, %dx                // distance
        call    gamma
        inc     %cx                     // length
        push    %ds
        push    %si
        mov     %di, %si
        sub     %dx, %si
        push    %es
        pop     %ds
        rep movsb                       // no segment prefix: an 8086 loses one on an interrupt
        pop     %si
        pop     %ds
        jmp     token

// CX = n; 1, then while a bit 1 comes: n = 2n + the next bit.
gamma:
        mov     $1, %cx
2:      call    bit
        jnc     3f
        call    bit
        adc     %cx, %cx
        jmp     2b

// CF = the next control bit. BL holds those left, with a 1 behind them.
bit:
        add     %bl, %bl
        jnz     3f
        mov     (%si), %bl
        inc     %si
        adc     %bl, %bl
3:      ret

done:
        pop     %ax                     // the load segment
        mov     %ax, %ds
        push    %ax
        pushw   LAYOUT_ENTRY
        sub     $0x10, %ax
        mov     %ax, %ds
        mov     %ax, %es
        lret
code_end:
        .byte   stub_at - unpack, source - unpack, stream_delta - unpack, stream_words - unpack
