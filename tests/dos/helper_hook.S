// VTRUN's interrupt 16h hook. Every keyboard poll that finds no key (AH =
// 01h/11h with ZF set, or a wait of AH = 00h/10h on an empty buffer) runs
// OnIdlePoll on the helper's own data segment and stack.

        .code16gcc
        .text
        .globl  Int16Hook, old_int16, saved_ss

Int16Hook:
        cmpb    $0x01, %ah
        je      poll
        cmpb    $0x11, %ah
        je      poll
        cmpb    $0x00, %ah
        je      wait
        cmpb    $0x10, %ah
        je      wait
        ljmpw   *%cs:old_int16

poll:
        pushfw
        lcallw  *%cs:old_int16
        jnz     key_there
        calll   idle
        pushw   %bp
        movw    %sp, %bp
        orw     $0x0040, 6(%bp)         // ZF in the caller's flags
        popw    %bp
        iretw
key_there:
        pushw   %bp
        movw    %sp, %bp
        andw    $~0x0040, 6(%bp)
        popw    %bp
        iretw

wait:
        pushw   %ax
1:      popw    %ax
        pushw   %ax
        orb     $0x01, %ah              // 00h -> 01h, 10h -> 11h
        pushfw
        lcallw  *%cs:old_int16
        jnz     2f
        calll   idle
        jmp     1b
2:      popw    %ax
        ljmpw   *%cs:old_int16          // the BIOS hands the key over

idle:
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        movw    %ss, %cs:saved_ss
        movl    %esp, %cs:saved_esp
        movw    %cs:data_segment, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ax, %ss
        movl    $idle_stack + 2048, %esp
        cld
        calll   OnIdlePoll
        movw    %cs:saved_ss, %ss
        movl    %cs:saved_esp, %esp
        popw    %fs
        popw    %es
        popw    %ds
        popal
        retl

old_int16:      .long 0
saved_esp:      .long 0
saved_ss:       .word 0

// VTRUN's interrupt 21h hook, in place only while a script names a drive
// that is not ready (DOSBox's own DOS never raises a critical error). A DOS
// open (3Dh) of a path on that drive, or its free space (36h, DL the drive),
// meets "drive not ready" as a real DOS meets it: interrupt 24h with DOS's
// registers, whose answer decides what the call returns (36h: FFFFh in AX
// unless ignored). Every other call goes on to DOS unchanged.
        .globl  Int21Hook, old_int21, not_ready_drive
Int21Hook:
        movb    $0, %cs:space_call
        cmpb    $0x36, %ah
        jne     3f
        pushw   %ax
        movb    %cs:not_ready_drive, %al
        subb    $('A' - 1), %al         // the drive's number, 1 for A:
        cmpb    %al, %dl
        popw    %ax
        jne     to_dos
        movb    $1, %cs:space_call
        jmp     not_ready
3:      cmpb    $0x3D, %ah
        jne     to_dos
        pushw   %ax
        pushw   %bx
        movw    %dx, %bx
        movb    (%bx), %al
        andb    $0xDF, %al              // upper case
        cmpb    %cs:not_ready_drive, %al
        jne     1f
        cmpb    $':', 1(%bx)
        jne     1f
        popw    %bx
        popw    %ax
        jmp     not_ready
1:      popw    %bx
        popw    %ax
to_dos:
        ljmpw   *%cs:old_int21

not_ready:
        pushw   %bx
        pushw   %cx
        pushw   %dx
        pushw   %si
        pushw   %di
        pushw   %bp
        pushw   %ds
        pushw   %es
        movb    $3, %cs:tries_left
ask:
        movb    %cs:not_ready_drive, %al
        subb    $'A', %al               // the drive's number
        movb    $0x3C, %ah              // Ignore, Retry and Fail allowed; directory; read
        movw    $0x0002, %di            // drive not ready
        movw    %cs, %bp
        movw    $device_header, %si
        int     $0x24
        cmpb    $3, %al
        je      failed
        cmpb    $2, %al
        je      aborted
        cmpb    $1, %al
        jne     ignored
        decb    %cs:tries_left          // the drive stays not ready
        jnz     ask
        movw    $0x0015, %ax            // given up after the retries: "not ready"
        jmp     1f
failed:
        movw    $0x0053, %ax            // "fail on interrupt 24h", as DOS 3.1 and later give it
1:      cmpb    $0, %cs:space_call
        je      4f
        movw    $0xFFFF, %ax            // 36h's "invalid drive", its only failure
4:      stc
        jmp     back
ignored:
        xorw    %ax, %ax                // DOS goes on as though the read had worked
        clc
back:
        popw    %es
        popw    %ds
        popw    %bp
        popw    %di
        popw    %si
        popw    %dx
        popw    %cx
        popw    %bx
        pushw   %bp
        movw    %sp, %bp
        jc      2f
        andw    $~0x0001, 6(%bp)        // CF in the caller's flags
        popw    %bp
        iretw
2:      orw     $0x0001, 6(%bp)
        popw    %bp
        iretw
aborted:
        popw    %es
        popw    %ds
        popw    %bp
        popw    %di
        popw    %si
        popw    %dx
        popw    %cx
        popw    %bx
        movw    $0x4C00, %ax            // DOS ends the program
        ljmpw   *%cs:old_int21

old_int21:      .long 0
not_ready_drive: .byte 0
tries_left:     .byte 0
space_call:     .byte 0                 // the call is 36h
// A block device's header, for the handler that looks at BP:SI.
device_header:  .long -1
                .word 0x0000            // attributes: block device
                .word 0, 0
                .byte 1
                .ascii  "       "
