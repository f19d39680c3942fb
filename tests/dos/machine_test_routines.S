// MACHTEST's routines behind a vector and a far address: they note the
// registers and flags they were entered with (in the code segment, as DS is
// the caller's choice) and return fixed ones.

        .code16gcc
        .text
        .globl  TestInterrupt, TestFarRoutine, seen

.macro NOTE
        movw    %ax, %cs:seen+0
        movw    %bx, %cs:seen+2
        movw    %cx, %cs:seen+4
        movw    %dx, %cs:seen+6
        movw    %bp, %cs:seen+8
        movw    %si, %cs:seen+10
        movw    %di, %cs:seen+12
        movw    %ds, %cs:seen+14
        movw    %es, %cs:seen+16
        pushfw
        popw    %cs:seen+20             // the flags inside
.endm

.macro ANSWER
        movw    $0x1111, %ax
        movw    $0x2222, %bx
        movw    $0x3333, %cx
        movw    $0x4444, %dx
        movw    $0x5555, %bp
        movw    $0x6666, %si
        movw    $0x7777, %di
        pushw   $0x0040
        popw    %ds
        pushw   $0x0050
        popw    %es
.endm

TestInterrupt:
        NOTE
        pushw   %bp
        movw    %sp, %bp
        movw    6(%bp), %ax
        movw    %ax, %cs:seen+18        // the flags INT pushed
        orw     $0x0001, 6(%bp)         // carry set,
        andw    $~0x0040, 6(%bp)        // zero clear on return
        popw    %bp
        ANSWER
        iretw

TestFarRoutine:
        NOTE
        movw    $0, %cs:seen+18
        ANSWER
        stc
        lretw

seen:   .skip   22

// Handlers that leave the stack other than they found it.
        .globl  TestRetfHandler, TestOtherStackHandler

// Returns with RETF and leaves the flags INT pushed, as 25h and 26h do.
TestRetfHandler:
        NOTE
        ANSWER
        stc
        lretw

// Comes back on a stack of its own (SS = CS), as DOS 2.x's exec may.
TestOtherStackHandler:
        NOTE
        popw    %cs:return_to
        popw    %cs:return_to+2
        movw    %cs, %ax
        movw    %ax, %ss
        movl    $other_stack_top, %esp
        pushw   %cs:return_to+2
        pushw   %cs:return_to
        ANSWER
        stc
        lretw

return_to:      .long 0
other_stack:    .skip 64
other_stack_top:

// Handlers that leave the CPU untidy: ESP's upper half set (real-mode code
// addresses the stack with SP and never sees it), the direction flag set
// and IF changed, through RETF 2 (the flags as the routine left them) or by
// writing the flags IRET takes.
        .globl  TestUntidyRetf, TestUntidyIret

.macro HIGH_ESP
        rorl    $16, %esp
        movw    $0x1234, %sp
        rorl    $16, %esp
.endm

TestUntidyRetf:
        NOTE
        ANSWER
        cli
        HIGH_ESP                        // ROR changes the carry
        std
        stc
        lretw   $2

TestUntidyIret:
        NOTE
        pushw   %bp
        movw    %sp, %bp
        orw     $0x0401, 6(%bp)         // DF and carry set,
        andw    $~0x0200, 6(%bp)        // IF clear on return
        popw    %bp
        ANSWER
        HIGH_ESP
        iretw
