# The key feeder of the DOSBox harness: an int 16h hook that, when a program
# asks whether a key is waiting (01h, 11h) and none is, counts the asks; after
# enough of them in a row (the program is idle in a wait) it puts the next
# key of its list into the BIOS queue through function 05h (the word 0 also
# raises int 1Bh, as the BIOS does at Ctrl-Break). So each key goes
# in when the program waits for one, never at a fixed time. Before the first
# key (or the key feeder_snap_at counts from 0) it copies the screen as it
# stands: the picture of the program waiting.
        .code16
        .text
        .globl feeder_entry, feeder_old, feeder_keys, feeder_count, feeder_next, feeder_settle
        .globl feeder_snap_at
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
        movw %cs:pacer_tick, %bx
        cmpw %cs:feeder_from_tick, %bx
        jb 2f
        movw %cs:feeder_next, %bx
        cmpw %cs:feeder_count, %bx
        jae 2f
        cmpw %cs:feeder_snap_at, %bx
        jne 4f
        call take_snapshot
4:      shlw $1, %bx
        movw %cs:feeder_keys(%bx), %cx
        incw %cs:feeder_next
        movw $0, %cs:feeder_idle
        movb $0x05, %ah
        pushfw
        lcallw *%cs:feeder_old
        testw %cx, %cx
        jnz 2f
        int $0x1B                       # the word 0: Ctrl-Break, as the BIOS does it
        jmp 2f
3:      movw $0, %cs:feeder_idle
2:      popw %ds
        popw %cx
        popw %bx
        popw %ax
        popfw
        ljmpw *%cs:feeder_old

# Video memory (B800h, or B000h in mode 7, from the page's start) into
# feeder_snap; feeder_snap_bytes long.
take_snapshot:
        pushw %si
        pushw %di
        pushw %cx
        pushw %es
        pushw %ds
        movw %cs, %cx
        movw %cx, %es
        movw 0x4E, %si                  # DS is the BIOS data area here
        movw $0xB800, %cx
        cmpb $7, 0x49
        jne 5f
        movw $0xB000, %cx
5:      movw %cx, %ds
        movw $feeder_snap, %di
        movw %cs:feeder_snap_bytes, %cx
        cld
        rep movsb
        popw %ds
        popw %es
        popw %cx
        popw %di
        popw %si
        movw $1, %cs:feeder_snapped
        ret

# The pace recorder: an int 1Ch hook that at every timer tick sums the
# characters of the screen and notes the tick (counted from the hook's
# start) when the sum differs from the last one, up to pacer_size changes.
        .globl pacer_entry
pacer_entry:
        pushw %ax
        pushw %bx
        pushw %cx
        pushw %si
        pushw %ds
        incw %cs:pacer_tick
        movw %cs:pacer_count, %bx
        cmpw $pacer_size, %bx
        jae 3f
        movw $0x40, %ax
        movw %ax, %ds
        movw 0x4E, %si
        movw $0xB800, %ax
        cmpb $7, 0x49
        jne 1f
        movw $0xB000, %ax
1:      movw %ax, %ds
        movw %cs:pacer_cells, %cx
        movw $1, %bx                    # (from 0 a blank screen sums to FFFFh)
2:      movb (%si), %al
        rolw $1, %bx
        xorb %al, %bl
        addw $2, %si
        loop 2b
        cmpw %cs:pacer_sum, %bx
        je 3f
        movw %bx, %cs:pacer_sum
        movw %cs:pacer_count, %bx
        shlw $1, %bx
        movw %cs:pacer_tick, %ax
        movw %ax, %cs:pacer_changes(%bx)
        incw %cs:pacer_count
3:      popw %ds
        popw %si
        popw %cx
        popw %bx
        popw %ax
        ljmpw *%cs:pacer_old

        .set pacer_size, 64
        .p2align 1
        .globl pacer_old, pacer_tick, pacer_cells, pacer_count, pacer_changes, feeder_from_tick
pacer_old:
        .word 0, 0
pacer_tick:
        .word 0
pacer_cells:
        .word 0
pacer_sum:
        .word 0xFFFF
pacer_count:
        .word 0
pacer_changes:
        .space 2 * pacer_size
feeder_from_tick:
        .word 0

        .p2align 1
        .globl feeder_snap_bytes, feeder_snapped
feeder_snap_bytes:
        .word 0
feeder_snapped:
        .word 0
feeder_old:
        .word 0, 0
feeder_idle:
        .word 0
feeder_settle:
        .word 8
feeder_snap_at:
        .word 0
feeder_count:
        .word 0
feeder_next:
        .word 0
feeder_keys:
        .space 2 * 32

        .bss
        .globl feeder_snap
feeder_snap:
        .space 132 * 60 * 2
