# Start-up and interrupt entries of the DOS programs (real mode, 386 or
# later). One source for both shapes: with EXE defined the data has its own
# segment after the code (CS:0 code, SS = DS = ES data); without it a .COM
# has one segment for all. The start-up zero-extends ESP (the compiler's
# code forms 32-bit addresses from it), clears BSS, gives DOS back the
# memory beyond the program, runs the constructors and calls dos_main; its
# result is the exit code. The handlers only record and return: the machine
# acts at its check points. Before all that, in 8086 code, it makes sure
# the PC can run the program: a 386 or later, and for a .COM the 64 KB
# segment; else one line (PROGRAM_NAME says whose) and DOS_EXIT_CANNOT_RUN.
#include "hosts/dos/runtime/cannot_run.h"
        .code16
        .section .startup, "ax"
        .globl _start
_start:
        # An 8086 or 80186 holds FLAGS bits 12-15 set, a 286 in real mode
        # holds them clear; a 386 lets a program change them.
        pushfw
        pushfw
        popw %ax
        andw $0x0FFF, %ax
        pushw %ax
        popfw
        pushfw
        popw %ax
        andw $0xF000, %ax
        cmpw $0xF000, %ax
        je 1f
        orw $0x7000, %ax
        pushw %ax
        popfw
        pushfw
        popw %ax
        popfw
        testw $0x7000, %ax
        jnz 2f
1:      movw $no_386, %dx
        jmp cannot_run
2:
#ifndef EXE
        # A .COM is given the largest free block; the PSP's word 2 is its end.
        movw %cs, %ax
        movw %cs:2, %bx
        subw %ax, %bx
        cmpw $0x1000, %bx
        jae 3f
        movw $no_memory, %dx
        jmp cannot_run
3:
#endif
        cli
#ifdef EXE
        movw %ss, %ax
        movw %ax, %ds
        movw %es, %bx                   # the PSP
#else
        movw %cs, %ax
        movw %ax, %bx
#endif
        movl $__stack_top, %esp
        movw %ax, %es
        movw %ax, %cs:saved_ds
        sti
        cld
        # BSS first: the segments found are kept there
        movw %ax, %dx
        movl $__bss_start, %edi
        movl $__bss_end, %ecx
        subl %edi, %ecx
        xorb %al, %al
        rep stosb
        movw %bx, dos_psp_seg
        movw %dx, dos_data_seg
#ifndef EXE
        # keep the PSP, code and 64 KB of data; the rest goes back to DOS
        # (an .EXE's header asks for no more than that)
        movw dos_data_seg, %bx
        subw dos_psp_seg, %bx
        addw $0x1000, %bx
        movw dos_psp_seg, %es
        movb $0x4A, %ah
        int $0x21
        movw %ds, %ax
        movw %ax, %es
#endif
        # constructors
        movl $__init_array_start, %esi
1:      cmpl $__init_array_end, %esi
        jae 2f
        pushl %esi
        calll *(%esi)
        popl %esi
        addl $4, %esi
        jmp 1b
2:      calll dos_main
        movb $0x4C, %ah
        int $0x21

# The line at CS:DX, "$" at its end, and the exit.
cannot_run:
        pushw %cs
        popw %ds
        movb $0x09, %ah
        int $0x21
        movw $(0x4C00 + DOS_EXIT_CANNOT_RUN), %ax
        int $0x21

no_386:
        .ascii PROGRAM_NAME
        .ascii " needs a 386 or later.\r\n$"
#ifndef EXE
no_memory:
        .ascii PROGRAM_NAME
        .ascii " needs 64 KB of free memory.\r\n$"
#endif

        .text
        .globl dos_code_seg
dos_code_seg:
        movw %cs, %ax
        movzwl %ax, %eax
        retl

saved_ds:
        .word 0

# void dos_enter_image(cs, ip, ss, sp): a loaded .EXE image's entry, with
# DS and ES the PSP as DOS hands them to a program.
        .globl dos_enter_image
dos_enter_image:
        movl 4(%esp), %eax
        movl 8(%esp), %ebx
        movl 12(%esp), %ecx
        movl 16(%esp), %edx
        movw dos_psp_seg, %si
        cli
        movw %cx, %ss
        movw %dx, %sp
        sti
        movw %si, %ds
        movw %si, %es
        pushw %ax
        pushw %bx
        lretw

# void bios_int(int n, regs* r): ax bx cx dx si di es flags, 16 bits each.
        .globl bios_int
bios_int:
        pushal
        movl 36(%esp), %eax
        movb %al, %cs:3f+1
        jmp 2f                          # a jump after changing the code ahead
2:      movl 40(%esp), %ebp
        pushl %ebp
        movw 12(%bp), %ax
        testw %ax, %ax
        jnz 1f
        movw %ds, %ax
1:      movw %ax, %es
        movw (%bp), %ax
        movw 2(%bp), %bx
        movw 4(%bp), %cx
        movw 6(%bp), %dx
        movw 8(%bp), %si
        movw 10(%bp), %di
3:      int $0
        pushfw
        movw %cs:saved_ds, %bp
        movw %bp, %ds
        movl 2(%esp), %ebp
        movw %ax, (%bp)
        movw %bx, 2(%bp)
        movw %cx, 4(%bp)
        movw %dx, 6(%bp)
        movw %si, 8(%bp)
        movw %di, 10(%bp)
        movw %es, 12(%bp)
        popw %ax
        movw %ax, 14(%bp)
        popl %ebp
        movw %ds, %ax
        movw %ax, %es
        popal
        retl

# Ctrl-Break from the BIOS and Ctrl-C from DOS: note it and go on.
        .globl dos_int1b_entry
dos_int1b_entry:
        .globl dos_int23_entry
dos_int23_entry:
        pushw %ds
        movw %cs:saved_ds, %ds
        movb $1, dos_break_flag
        popw %ds
        iret

# The mouse driver's event hook (int 33h, 0Ch): AX condition mask, BX
# buttons, CX and DX the position. A full ring drops the event.
        .globl dos_mouse_entry
dos_mouse_entry:
        pushw %ds
        pushw %si
        pushw %di
        movw %cs:saved_ds, %ds
        movw dos_mouse_head, %si
        movw %si, %di
        incw %di
        andw $15, %di
        cmpw dos_mouse_tail, %di
        je 1f
        shlw $3, %si
        movw %ax, dos_mouse_ring(%si)
        movw %bx, dos_mouse_ring+2(%si)
        movw %cx, dos_mouse_ring+4(%si)
        movw %dx, dos_mouse_ring+6(%si)
        movw %di, dos_mouse_head
1:      popw %di
        popw %si
        popw %ds
        lretw

# What the start-up code and the handlers share with the machine (bios.h).
        .bss
        .globl dos_break_flag, dos_mouse_ring, dos_mouse_head, dos_mouse_tail
        .globl dos_psp_seg, dos_data_seg
        .p2align 2
dos_mouse_ring:
        .space 16 * 8
dos_mouse_head:
        .word 0
dos_mouse_tail:
        .word 0
dos_psp_seg:
        .word 0
dos_data_seg:
        .word 0
dos_break_flag:
        .byte 0
