/* A .COM program: one segment, loaded at offset 100h after the PSP; code,
   data and BSS, then the heap up to the stack at the top of the segment. */
OUTPUT_FORMAT("elf32-i386")
ENTRY(_start)
SECTIONS {
    . = 0x100;
    .text : { KEEP(*(.startup)) *(.text .text.*) }
    .data : {
        *(.rodata .rodata.*) *(.data .data.*)
        . = ALIGN(4);
        __init_array_start = .;
        KEEP(*(SORT(.init_array.*))) KEEP(*(.init_array))
        __init_array_end = .;
    }
    .bss (NOLOAD) : { __bss_start = .; *(.bss .bss.*) *(COMMON) . = ALIGN(4); __bss_end = .; }
    __stack_top = 0xFFF0;
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
