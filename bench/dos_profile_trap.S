// DOSPROF.EXE's trap handler: one count per instruction of our code
// segment, by its address, in the segment trap_segment names.

        .code16gcc
        .text
        .globl  TrapHandler, trap_segment, TraceOn, TraceOff

TrapHandler:
        pushw   %bp
        movw    %sp, %bp
        pushw   %bx
        pushw   %ds
        movw    %cs, %bx
        cmpw    %bx, 4(%bp)
        jne     1f
        movw    %cs:trap_segment, %bx
        movw    %bx, %ds
        movw    2(%bp), %bx
        andw    $0xFFFE, %bx
        incw    (%bx)
1:      popw    %ds
        popw    %bx
        popw    %bp
        iretw

TraceOn:
        pushfw
        popw    %ax
        orw     $0x0100, %ax
        pushw   %ax
        popfw
        retl

TraceOff:
        pushfw
        popw    %ax
        andw    $~0x0100, %ax
        pushw   %ax
        popfw
        retl

trap_segment:   .word 0
