# The key feeder of the DOSBox harness: an int 16h hook that, when a program
# asks whether a key is waiting (01h, 11h) and none is, counts the asks; after
# enough of them in a row (the program is idle in a wait) it puts the next
# key of its list into the BIOS queue through function 05h. So each key goes
# in when the program waits for one, never at a fixed time.
        .code16
        .text
        .globl feeder_entry, feeder_old, feeder_keys, feeder_count, feeder_next, feeder_settle
feeder_entry:
        pushfw
        cmpb $0x01, %ah
        je 1f
        cmpb $0x11, %ah
        je 1f
        popfw
        ljmpw *%cs:feeder_old
1:      pushw %ax
        pushw %bx
        pushw %cx
        pushw %ds
        movw $0x40, %bx
        movw %bx, %ds
        movw 0x1A, %bx
        cmpw 0x1C, %bx
        jne 3f                          # a key is waiting: not idle
        incw %cs:feeder_idle
        movw %cs:feeder_idle, %bx
        cmpw %cs:feeder_settle, %bx
        jb 2f
        movw %cs:feeder_next, %bx
        cmpw %cs:feeder_count, %bx
        jae 2f
        shlw $1, %bx
        movw %cs:feeder_keys(%bx), %cx
        incw %cs:feeder_next
        movw $0, %cs:feeder_idle
        movb $0x05, %ah
        pushfw
        lcallw *%cs:feeder_old
        jmp 2f
3:      movw $0, %cs:feeder_idle
2:      popw %ds
        popw %cx
        popw %bx
        popw %ax
        popfw
        ljmpw *%cs:feeder_old

        .p2align 1
feeder_old:
        .word 0, 0
feeder_idle:
        .word 0
feeder_settle:
        .word 8
feeder_count:
        .word 0
feeder_next:
        .word 0
feeder_keys:
        .space 2 * 32
