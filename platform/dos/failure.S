// VELKOR's interrupt handlers: the division failure, the break that DOS
// signals, Ctrl-Break from the keyboard BIOS and DOS's critical error.

        .code16gcc
        .text

// Our data segment and stack, whatever the interrupted code had, and on to
// a C++ routine that ends the program. The interrupted stack is abandoned.
.macro TO_OUR_STACK
        movw    %cs:data_segment, %bx
        movw    %bx, %ds
        movw    %bx, %es
        movw    %bx, %ss                // the CPU holds interrupts for the next one
        movl    $__stack_top, %esp
        cld
        sti
.endm

// Interrupt 0: the CPU (386 and later) pushed the address of the failing
// instruction.
        .globl  DivisionHandler
DivisionHandler:
        popw    %ax                     // IP
        popw    %dx                     // CS
        TO_OUR_STACK
        calll   DivisionFailed
        hlt

// Interrupt 23h: DOS found Ctrl-C or Ctrl-Break. DOS allows any call here.
        .globl  BreakHandler
BreakHandler:
        TO_OUR_STACK
        calll   BreakSignalled
        hlt

// Interrupt 1Bh: the keyboard BIOS saw Ctrl-Break (and puts 0000h into the
// buffer). Only a flag: the program acts on it at its next poll or wait.
        .globl  CtrlBreakHandler, break_flag
CtrlBreakHandler:
        movb    $1, %cs:break_flag
        iretw
break_flag:     .byte 0

// Interrupt 24h: a critical error. "Fail" (DOS 3.1 and later) or "Ignore"
// hands the error back to the call; DOS's own "Abort" would end the program
// behind the exit chain's back, with our vectors still hooked.
        .globl  CriticalErrorHandler, critical_answer
CriticalErrorHandler:
        movb    %cs:critical_answer, %al
        iretw
critical_answer: .byte 3
