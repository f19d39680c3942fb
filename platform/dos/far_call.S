// The gates into BIOS, DOS and driver code: load the registers of a record,
// enter the routine, store what comes back. Arguments (regparm): EAX = the
// target (segment << 16 | offset), EDX = the record
// (AX BX CX DX BP SI DI DS ES Flags, words).

        .code16gcc
        .text

// The status flags of the record go in (CF PF AF ZF SF OF), so a routine
// that leaves them alone hands them back unchanged; IF, DF and TF stay ours.
#define STATUS_FLAGS 0x08D5

.macro GATE name, as_interrupt
        .globl  \name
\name:
        pushfw                          // our flags, restored at the end
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    %eax, %cs:target
        pushl   %edx                    // the record, found again afterwards
        movw    %dx, %bx
        pushfw
        popw    %ax
        andw    $~STATUS_FLAGS, %ax
        movw    18(%bx), %cx
        andw    $STATUS_FLAGS, %cx
        orw     %cx, %ax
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
        pushfw
        pushw   %ds
        pushw   %bx
        movw    %cs:data_segment, %bx
        movw    %bx, %ds
        movzwl  %sp, %esp               // the routine may have left junk above SP
        movl    6(%esp), %ebx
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
        addl    $4, %esp
        movw    %ds, %ax
        movw    %ax, %es
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        popfw                           // IF as before, DF clear
        retl
.endm

        GATE    InvokeInterrupt, 1
        GATE    InvokeFarCall, 0

// Not reentrant, and need not be: a routine we call never calls back into us
// except to end the program, which does not return here.
target:         .long 0
entry_flags:    .word 0
