// The gates into BIOS, DOS and driver code: load the registers of a record,
// enter the routine, store what comes back. Arguments (regparm): EAX = the
// target (segment << 16 | offset), EDX = the record
// (AX BX CX DX BP SI DI DS ES Flags, words).
//
// The routine may return with its stack changed: 25h and 26h return with
// RETF and leave the flags on it, others return with RETF 2, DOS 2.x's exec
// comes back with SS:SP of its own. So everything the gate needs afterwards
// (our SS:ESP, the record, the target) is kept in code-segment variables and
// the stack is loaded from there before anything is read from it. A hook
// may call a gate while the routine runs (the test helper's keyboard hook
// does, inside its exec): each call keeps the variables it found on its
// stack and puts them back, so the calls nest.

        .code16gcc
        .text

// The status flags (CF PF AF ZF SF OF): not taken from the record; the
// routine is entered with them clear, IF and DF as ours, TF clear.
#define STATUS_FLAGS 0x08D5
#define TRAP_FLAG 0x0100

.macro GATE name, as_interrupt
        .globl  \name
\name:
        pushfw                          // our flags, restored at the end
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushl   %cs:target              // an outer call's variables
        pushl   %cs:saved_esp
        pushw   %cs:saved_ss
        pushw   %cs:record
        movl    %eax, %cs:target
        movw    %dx, %cs:record
        movw    %ss, %cs:saved_ss
        movl    %esp, %cs:saved_esp
        movw    %dx, %bx
        pushfw
        popw    %ax
        andw    $~(STATUS_FLAGS | TRAP_FLAG), %ax
        movw    %ax, %cs:entry_flags
        movw    0(%bx), %ax
        movw    4(%bx), %cx
        movw    6(%bx), %dx
        movw    8(%bx), %bp
        movw    10(%bx), %si
        movw    12(%bx), %di
        movw    16(%bx), %es
        pushw   14(%bx)
        movw    2(%bx), %bx
        popw    %ds
        pushw   %cs:entry_flags
        popfw
.if \as_interrupt
        pushfw                          // the frame INT builds: flags, CS, IP
        cli
.endif
        lcallw  *%cs:target
        // Whatever SS:SP the routine left: MOV changes no flag, and the CPU
        // holds interrupts for the instruction after a load of SS.
        movw    %ax, %cs:back_ax
        movw    %cs:saved_ss, %ax
        movw    %ax, %ss
        movl    %cs:saved_esp, %esp
        pushfw                          // the flags the routine returned
        pushw   %ds
        pushw   %bx
        movw    %cs:data_segment, %bx
        movw    %bx, %ds
        movzwl  %cs:record, %ebx
        movw    %cs:back_ax, %ax
        movw    %ax, 0(%ebx)
        movw    %cx, 4(%ebx)
        movw    %dx, 6(%ebx)
        movw    %bp, 8(%ebx)
        movw    %si, 10(%ebx)
        movw    %di, 12(%ebx)
        movw    %es, 16(%ebx)
        popw    2(%ebx)
        popw    14(%ebx)
        popw    18(%ebx)
        movw    %ds, %ax
        movw    %ax, %es
        popw    %cs:record
        popw    %cs:saved_ss
        popl    %cs:saved_esp
        popl    %cs:target
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        popfw                           // IF as before, DF clear
        retl
.endm

        GATE    InvokeInterrupt, 1
        GATE    InvokeFarCall, 0

// The innermost call's; the outer calls' are on their stacks.
target:         .long 0
saved_esp:      .long 0
saved_ss:       .word 0
record:         .word 0
entry_flags:    .word 0
back_ax:        .word 0
