/* An .EXE program of the small model: the code segment from offset 0, then
   in the file the data segment, also from offset 0 (read-only data, data,
   constructors), with BSS, the heap and the stack after it in memory up to
   its top. The image writer puts the MZ header in front. */
OUTPUT_FORMAT("elf32-i386")
ENTRY(_start)
SECTIONS {
    .text 0 : AT(0) { KEEP(*(.startup)) *(.text .text.*) }
    __data_load = ALIGN(LOADADDR(.text) + SIZEOF(.text), 16);
    .data 0 : AT(__data_load) {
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
