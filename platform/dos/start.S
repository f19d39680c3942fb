// Start-up of a DOS program in the small model: code at CS:0, then the
// data segment (.rodata, .data, .init_array, .bss, stack) right after the
// code paragraphs. DOS enters at _start with ES = DS = PSP.

#undef i386  // a predefined macro, and an architecture name below

#include "platform/dos/layout.h"

        .section .start, "ax"

// The layout record, read by the MZ writer: it needs no other input.
        .ascii  LAYOUT_MAGIC
        .word   __code_paras            // data segment = CS + this
        .word   __data_image_size       // bytes of the data segment in the file
        .word   __stack_top             // bytes of the data segment in memory
        .word   _start                  // entry offset
        .word   __bss_end               // where the stack begins (for the size report)
        .word   too_old_message         // the processor message, for a test on a 386
        .word   __text1_paras           // the second code segment = CS + this

// ---- 8086 code from here: an 8086 or 80286 must get its message ----
        .code16
        .arch   i8086
        .globl  _start
_start:
        pushf
        pushf
        pop     %ax
        and     $0x0FFF, %ax            // try to clear flags 12-15
        push    %ax
        popf
        pushf
        pop     %ax
        and     $0xF000, %ax
        cmp     $0xF000, %ax
        je      too_old                 // 8086/8088: 12-15 stay set
        .arch   i286
        smsw    %ax
        .arch   i8086
        test    $1, %al                 // virtual 8086 mode (EMM386...), where the
        jnz     at_least_386            // flags cannot tell: only a 386 has it
        mov     $0x7000, %ax            // try to set IOPL and NT
        push    %ax
        popf
        pushf
        pop     %ax
        test    $0x7000, %ax
        jz      too_old                 // 80286 in real mode: they stay clear
at_least_386:
        popf
        jmp     cpu_ok
too_old:
        popf
too_old_message:                        // with nothing of ours on the stack
        push    %cs
        pop     %ds
        mov     $too_old_text, %dx
        mov     $0x3000, %ax            // DOS 1 knows no 30h: AL comes back 0
        int     $0x21
        cmp     $2, %al
        jb      too_old_dos1
        // Standard error, so that the message shows with the output redirected.
        mov     $0x4000, %ax
        mov     $2, %bx
        mov     $too_old_length, %cx
        int     $0x21
        mov     $0x4C01, %ax
        int     $0x21
too_old_dos1:
        // No handles, no exit code: the console, then INT 20h at PSP:0000h,
        // reached with CS at the PSP as DOS 1 needs it (ES still holds it).
        mov     $0x09, %ah
        int     $0x21
        push    %es
        xor     %ax, %ax
        push    %ax
        lret
too_old_text:
        // "VELKOR benötigt mindestens einen 80386-Prozessor." in code page 437
        .ascii  "VELKOR ben"
        .byte   0x94
        .ascii  "tigt mindestens einen 80386-Prozessor.\r\n"
        .set    too_old_length, . - too_old_text
        .ascii  "$"

// ---- from here on a 386 ----
        .arch   i386
        .code16gcc
cpu_ok:
        movw    %cs, %ax
        addw    $__code_paras, %ax
        movw    %ax, %cs:data_segment
        movw    %es, %cs:psp_segment
        movw    %cs, %cs:code_segment
        cli
        movw    %ax, %ss
        movl    $__stack_top, %esp
        sti
        movw    %ax, %ds
        movw    %es, %dx                // PSP
        movw    %ax, %es                // ES = DS: the compiled code needs it
        cld                             // and the direction flag clear

        movl    $__bss_start, %edi
        movl    $__bss_end, %ecx
        subl    %edi, %ecx
        xorl    %eax, %eax
        rep stosb %al, %es:(%edi)
        // The stack gets a pattern, so that a test can see its deepest use.
        movl    $__stack_top, %ecx
        subl    %edi, %ecx
        movb    $STACK_PATTERN, %al
        rep stosb %al, %es:(%edi)

        // The command tail (PSP:80h length, PSP:81h text) into DS.
        movw    %dx, %fs
        movzbl  %fs:0x80, %ecx
        cmpl    $126, %ecx
        jbe     1f
        movl    $126, %ecx
1:      movb    %cl, command_length
        movl    $0x81, %esi
        movl    $command_tail, %edi
        rep movsb %fs:(%esi), %es:(%edi)

        movl    $__init_array_start, %ebx
2:      cmpl    $__init_array_end, %ebx
        jae     3f
        calll   *(%ebx)
        addl    $4, %ebx
        jmp     2b
3:
        movl    $command_tail, %eax
        movzbl  command_length, %edx
        calll   ProgramMain
        hlt                             // ProgramMain never returns

// Segments, kept in the code segment so that interrupt handlers find them.
        .globl  data_segment
data_segment:   .word 0
psp_segment:    .word 0
code_segment:   .word 0

        .text
        .globl  DataSegment, CodeSegment, PspSegment
DataSegment:
        movzwl  %cs:data_segment, %eax
        retl
CodeSegment:
        movzwl  %cs:code_segment, %eax
        retl
PspSegment:
        movzwl  %cs:psp_segment, %eax
        retl

        .bss
command_tail:   .skip 128
command_length: .skip 1
