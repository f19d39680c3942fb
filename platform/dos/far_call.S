// The gates into BIOS, DOS and driver code: load the registers of a record,
// enter the routine, store what comes back. Arguments (regparm): EAX = the
// target (segment << 16 | offset), EDX = the record
// (AX BX CX DX BP SI DI DS ES Flags, words).
//
// The routine may return with its stack changed: 25h and 26h return with
// RETF and leave the flags on it, others return with RETF 2, DOS 2.x's exec
// comes back with SS:SP of its own. So our SS:ESP is kept in code-segment
// variables and the stack is loaded from there before anything is read from
// it; the record and our registers wait on our stack. A hook may call a
// gate while the routine runs (the test helper's keyboard hook does, inside
// its exec): each call keeps the SS:ESP it found on its stack and puts it
// back, so the calls nest. The target is read only before the routine runs.
//
// Both gates push the flags as INT does (a routine that returns with RETF
// leaves them behind, which the reload of ESP drops); the interrupt gate
// also enters with IF clear, as INT does. This gate pushes them with IF set
// whatever ours are, as a program that runs with interrupts on has them, so
// a routine that returns with IRET gives back the flags it was called with;
// ours (page P holds interrupts off around the call) are held again at
// once after it.

        .code16gcc
        .text

// The status flags (CF PF AF ZF SF OF): not taken from the record; the
// routine is entered with them clear, IF and DF as ours, TF clear.
#define STATUS_FLAGS 0x08D5
#define TRAP_FLAG 0x0100
#define INTERRUPT_FLAG 0x0200

// What every gate does alike.
// EAX = vector AL, read whole; ZF set when it is empty. Clobbers scratch, FS.
.macro READ_VECTOR scratch
        movzbl  %al, %eax
        xorw    \scratch, \scratch
        movw    \scratch, %fs
        movl    %fs:(,%eax,4), %eax
        testl   %eax, %eax
.endm
// The flags the routine finds pushed (status and trap clear), and on top of
// them the flags it runs with (those, ANDed with mask).
.macro ENTRY_FLAGS mask, set=0
        pushfw
        andw    $~(STATUS_FLAGS | TRAP_FLAG), (%esp)
.if \set
        orw     $\set, (%esp)
.endif
        pushw   (%esp)
        andw    \mask, (%esp)
.endm
// The registers from the record at BX, DS last but BX.
.macro LOAD_RECORD
        movw    0(%bx), %ax
        movw    4(%bx), %cx
        movw    6(%bx), %dx
        movw    8(%bx), %bp
        movw    10(%bx), %si
        movw    12(%bx), %di
        movw    16(%bx), %es
        movw    14(%bx), %ds
        movw    %ss:2(%bx), %bx
.endm
// The registers but BX and the flags into the record at SS:BX.
.macro STORE_RECORD
        movw    %ax, %ss:0(%bx)
        movw    %cx, %ss:4(%bx)
        movw    %dx, %ss:6(%bx)
        movw    %bp, %ss:8(%bx)
        movw    %si, %ss:10(%bx)
        movw    %di, %ss:12(%bx)
        movw    %ds, %ss:14(%bx)
        movw    %es, %ss:16(%bx)
.endm

        .globl  InterruptGate, InvokeFarCall

InvokeFarCall:
        movw    $0xFFFF, %cx            // the routine runs with interrupts on, as VELKOR does
        jmp     gate
// EAX = the vector's number (AL), EDX = the record. One 32-bit read takes
// the vector whole (offset low, segment high, as the gate wants it), so no
// interrupt can change it between its halves. An empty vector would send
// the CPU into the vector table itself: the call does nothing instead.
InterruptGate:
        READ_VECTOR %cx
        jz      1f
        movw    $~INTERRUPT_FLAG, %cx
gate:
        pushfw                          // our flags, restored at the end
        pushal
        pushl   %cs:saved_esp           // an outer call's
        pushw   %cs:saved_ss
        pushw   %dx                     // the record
        movl    %eax, %cs:target
        movw    %ss, %cs:saved_ss
        movl    %esp, %cs:saved_esp
        movw    %dx, %bx
        ENTRY_FLAGS %cx, INTERRUPT_FLAG
        LOAD_RECORD
        popfw
        lcallw  *%cs:target
        // Whatever SS:SP the routine left: MOV changes no flag, and the CPU
        // holds interrupts for the instruction after a load of SS. Our SS
        // is our DS.
        movw    %cs:saved_ss, %ss
        movl    %cs:saved_esp, %esp
        pushfw                          // the flags the routine returned
        cli                             // ours again from here on
        xchgw   %bx, 2(%esp)            // the record for the routine's BX
        STORE_RECORD
        popw    %ss:18(%bx)
        popw    %ss:2(%bx)
        movw    %ss, %ax
        movw    %ax, %ds
        movw    %ax, %es
        popw    %cs:saved_ss
        popl    %cs:saved_esp
        popal
        popfw                           // IF as before, DF clear
1:      retl

// The innermost call's; the outer calls' are on their stacks.
target:         .long 0
saved_esp:      .long 0
saved_ss:       .word 0

// The call of every service VELKOR asks for itself: CallInterrupt (EAX =
// the vector's number in AL, EDX = the record) and CallWithAx (EAX = the
// record the registers come back in, DL = the number, CX = AX; every other
// register goes in zero, DS and ES too; returns EAX = the record). Neither
// keeps state of its own, so they nest by themselves, and both take SS:SP
// as the routine leaves it, which every BIOS, DOS and driver service keeps;
// the calls that do not (25h and 26h, DOS 2's exec) go through the gate
// above. An empty vector is not called: CallInterrupt leaves the record as
// it is, CallWithAx gives back AX and the rest zero. Both are the C++
// functions themselves: a stub would move the registers about first.
        .globl  _Z13CallInterrupthR9Registers, _Z10CallWithAxht, RawCallInterrupt
_Z10CallWithAxht:
        cmpb    $0, CaptureStage        // a capture sees every call
        jne     _Z13CaptureWithAxht
        xchgl   %eax, %edx              // EDX the record, as CallInterrupt has it
        pushfw                          // our flags, restored at the end
        pushal
        calll   vector
        jz      4f
        pushl   %eax                    // the target
        ENTRY_FLAGS $~INTERRUPT_FLAG
        movw    %cx, %ax
        xorw    %cx, %cx
        xorw    %dx, %dx
        xorw    %bx, %bx
        xorw    %bp, %bp
        xorw    %si, %si
        xorw    %di, %di
        movw    %cx, %es
        movw    %cx, %ds
        jmp     2f
_Z13CallInterrupthR9Registers:
        cmpb    $0, CaptureStage
        jne     _Z16CaptureInterrupthR9Registers
RawCallInterrupt:
        pushfw
        pushal
        calll   vector
        jz      3f
        pushl   %eax
        ENTRY_FLAGS $~INTERRUPT_FLAG
        movw    %dx, %bx
        LOAD_RECORD
2:      popfw
        lcallw  *2(%esp)
        movzwl  %sp, %esp               // a routine may leave ESP's upper half set
        pushfw                          // the flags the routine returned
        pushw   %bx
        movw    %ss:8+20(%esp), %bx     // the record: EDX of PUSHAL
        popw    %ss:2(%bx)
        STORE_RECORD
        popw    %ss:18(%bx)
        popl    %eax                    // the target
        movw    %ss, %ax
        movw    %ax, %ds
        movw    %ax, %es
3:      popal
        popfw                           // IF as before, DF clear
        movl    %edx, %eax
        retl
// CallWithAx with no routine: AX, and nine zero words.
4:      movw    %dx, %di
        movw    %cx, %ax
        stosw
        xorw    %ax, %ax
        movw    $9, %cx
        rep stosw
        jmp     3b

vector:
        READ_VECTOR %si
        retl
