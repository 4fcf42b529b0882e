// The PC below the machine: software interrupts with a register record,
// far memory (segment:offset, through FS so that DS and ES stay the
// program's), I/O ports and the interrupt flag. Only the DOS host uses it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace dos {

struct regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
    uint16_t es = 0;  // 0: the program's own data segment
    uint16_t flags = 0;
    bool carry() const { return flags & 1; }
    bool zero() const { return flags & 0x40; }
};

}  // namespace dos

extern "C" {
// Software interrupt n with the registers of r, which receives them back.
__attribute__((regparm(0))) void bios_int(int n, dos::regs* r);
// Set by crt0's handlers: a Ctrl-C (int 23h) or Ctrl-Break (int 1Bh) came.
extern volatile uint8_t dos_break_flag;
// Events recorded by crt0's mouse hook: condition mask, buttons, x, y.
struct dos_mouse_record {
    uint16_t mask, buttons, x, y;
};
extern volatile dos_mouse_record dos_mouse_ring[16];
extern volatile uint16_t dos_mouse_head, dos_mouse_tail;
// crt0's entries, as far addresses in the code segment.
void dos_int1b_entry();
void dos_int23_entry();
void dos_mouse_entry();
// Segments the start-up code found.
extern uint16_t dos_psp_seg, dos_data_seg;
uint16_t dos_code_seg();
// Starts a loaded .EXE image as DOS would (DS = ES = the PSP); never returns.
[[noreturn]] __attribute__((regparm(0))) void dos_enter_image(uint16_t cs, uint16_t ip, uint16_t ss, uint16_t sp);
}

namespace dos {

inline uint8_t peekb(uint16_t seg, uint16_t off)
{
    uint8_t v;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0" : "=q"(v) : "r"(seg), "r"(uint32_t(off)) : "memory");
    return v;
}

inline uint16_t peekw(uint16_t seg, uint16_t off)
{
    uint16_t v;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %0" : "=r"(v) : "r"(seg), "r"(uint32_t(off)) : "memory");
    return v;
}

inline void pokeb(uint16_t seg, uint16_t off, uint8_t v)
{
    asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%k1)" : : "r"(seg), "r"(uint32_t(off)), "q"(v) : "memory");
}

inline void pokew(uint16_t seg, uint16_t off, uint16_t v)
{
    asm volatile("movw %w0, %%fs\n\tmovw %2, %%fs:(%k1)" : : "r"(seg), "r"(uint32_t(off)), "r"(v) : "memory");
}

inline uint32_t peekl(uint16_t seg, uint16_t off)
{
    return peekw(seg, off) | uint32_t(peekw(seg, uint16_t(off + 2))) << 16;
}

// Copies between far memory and the data segment.
inline void far_read(uint16_t seg, uint16_t off, void* to, size_t n)
{
    auto* d = static_cast<uint8_t*>(to);
    for (size_t i = 0; i < n; i++)
        d[i] = peekb(seg, uint16_t(off + i));
}

inline void far_write(uint16_t seg, uint16_t off, const void* from, size_t n)
{
    auto* s = static_cast<const uint8_t*>(from);
    for (size_t i = 0; i < n; i++)
        pokeb(seg, uint16_t(off + i), s[i]);
}

inline uint8_t inb(uint16_t port)
{
    uint8_t v;
    asm volatile("inb %w1, %0" : "=a"(v) : "Nd"(port));
    return v;
}

inline void outb(uint16_t port, uint8_t v) { asm volatile("outb %0, %w1" : : "a"(v), "Nd"(port)); }

inline void cli() { asm volatile("cli" ::: "memory"); }
inline void sti() { asm volatile("sti" ::: "memory"); }
// Interrupts on and halt until the next one: "sti" lets an interrupt in only
// after the "hlt" has begun, so one that came while they were off wakes it.
inline void sti_halt() { asm volatile("sti\n\thlt" ::: "memory"); }

inline regs call(int n, regs r)
{
    bios_int(n, &r);
    return r;
}

// Interrupt n (a BIOS service) with the registers most calls take, the
// others 0: one copy of the record's set-up for every call (bios.cpp).
regs bios_call(int n, uint16_t ax = 0, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0);

// A DOS call (int 21h) with the registers most calls take.
inline regs int21(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint16_t si = 0)
{
    return call(0x21, regs{.ax = ax, .bx = bx, .cx = cx, .dx = dx, .si = si});
}

// The offset of an object of the data segment, as DOS takes it in DX or SI.
inline uint16_t near_offset(const void* p) { return uint16_t(reinterpret_cast<uintptr_t>(p)); }

}  // namespace dos
