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
