// The DOS host's machine: its start, its ends (the exit, the run-time's
// abort), its memory and the vectors it takes. Each call is the BIOS or DOS
// service it is; the screen and the speaker are in dos_video.cpp, the
// keyboard, the mouse and the clock in dos_input.cpp, the DOS services and
// the break in dos_services.cpp.
#include "hosts/dos/dos_pc.h"

#include <cstdio>

#include "hosts/dos/bios.h"
#include "hosts/dos/machine_parts.h"
#include "hosts/dos/runtime/runtime.h"
#include "pc/dos.h"

extern "C" {
// Only the addresses of these two symbols matter: the heap begins at the first, and the stack runs
// down from the second.
extern char __bss_end[];
extern char __stack_top[];
}

namespace dos {

namespace {

// The stack below the top of the data segment: each program's main says how
// much (the harness shows the peaks).
const size_t stack_bytes = dos_stack_bytes;
constexpr uint8_t stack_fill = 0xA5;  // what an unused stack byte holds

// Set first thing in the constructor so that dos_runtime_abort, which is given no object, can hand
// the machine back; null until then.
dos_pc* running = nullptr;

char* heap_start() { return __bss_end; }
// The end of the heap is also the lowest byte reserved for the stack, so the constructor fills
// from here and exit counts from here.
char* heap_end() { return __stack_top - stack_bytes; }

uint32_t get_vector(int n)
{
    regs r = int21(uint16_t(0x3500 | n));
    return uint32_t(r.es) << 16 | r.bx;
}

void set_vector(int n, uint32_t far_address)
{
    // DS:DX is the handler; DS cannot be set through the record, so the
    // vector is written with the interrupts off, as DOS itself does.
    cli();
    // Vector n lies at 0:n*4, offset word first: 1Bh has its offset at 6Ch and its segment at 6Eh.
    // The sti below turns interrupts on whatever they were before, so no caller may count on
    // staying in a cli section.
    pokew(0, uint16_t(n * 4), uint16_t(far_address));
    pokew(0, uint16_t(n * 4 + 2), uint16_t(far_address >> 16));
    sti();
}

uint32_t code_address(void (*f)())
{
    return uint32_t(dos_code_seg()) << 16 | uint16_t(reinterpret_cast<uintptr_t>(f));
}

}  // namespace

dos_pc::dos_pc()
{
    running = this;
    dos_heap_init(heap_start(), size_t(heap_end() - heap_start()));
    // The stack below the part in use, marked to measure its peak: up to a
    // margin below the stack pointer, since the caller's frame (with this
    // machine in it, when the constructor is inlined into the main) is in use.
    char* sp;
    asm volatile("movl %%esp, %0" : "=r"(sp));
    for (char* p = heap_end(); p < sp - 256; p++)
        *p = char(stack_fill);

    far_read(dos_psp_seg, 0, psp_, sizeof psp_);
    uint16_t env_seg = peekw(dos_psp_seg, 0x2C);
    size_t env_size = 0;
    if (env_seg)
        while (env_size < 32767 && (peekb(env_seg, uint16_t(env_size)) || peekb(env_seg, uint16_t(env_size + 1))))
            env_size++;
    env_ = static_cast<char*>(malloc(env_size + 2));
    if (env_) {
        far_read(env_seg, 0, env_, env_size);
        env_[env_size] = env_[env_size + 1] = 0;
        if (env_size == 0)
            env_[0] = 0;
        else
            env_size++;
    }
    enhanced_ = (peekb(bios_data, 0x96) & 0x10) != 0;
    for (int h = 0; h < 3; h++) {
        regs r = int21(0x4400, uint16_t(h));
        console_[h] = !r.carry() && (r.dx & 0x80) && (r.dx & 0x03);
    }
    read_screen();
    // A colour adapter that is neither an EGA nor one that answers the
    // display combination call (VGA, MCGA) is a CGA.
    regs ega = bios_call(0x10, 0x1200, 0x0010);
    regs combination = bios_call(0x10, 0x1A00);
    cga_ = video_.mode != 7 && (ega.bx & 0xFF) == 0x10 && (combination.ax & 0xFF) != 0x1A;
    start_mode_ = video_.mode;
    start_cursor_start_ = video_.cursor_start;
    start_cursor_end_ = video_.cursor_end;
    hook_vectors(true);
    seen_key_tail_ = peekw(bios_data, 0x1C);
}

void* dos_pc::allocate(size_t size) { return malloc(size); }
void dos_pc::release(void* block) { free(block); }

void dos_pc::exit(int code)
{
    present();
    give_back(false);
    if (const char* figures = pc::dos_getenv(*this, "KLIV_FIGURES")) {
        // Memory figures for the build notes, written only when asked for.
        size_t unused = 0;
        // Counts the marks still whole from the bottom up; the first changed byte is the deepest
        // the stack went. With 3544 left, the peak is 6144 - 3544 = 2600.
        for (const char* p = heap_end(); *p == char(stack_fill) && p < __stack_top; p++)
            unused++;
        char line[96];
        int n = std::snprintf(line, sizeof line, "heap_peak=%u heap=%u stack_peak=%u stack=%u\r\n",
                              unsigned(dos_heap_peak()), unsigned(dos_heap_size()),
                              unsigned(stack_bytes - unused), unsigned(stack_bytes));
        char name[128];
        dos_path(figures, name, sizeof name);
        regs r = int21(0x3C00, 0, 0, near_offset(name));
        if (!r.carry()) {
            int21(0x4000, r.ax, uint16_t(n), near_offset(line));
            int21(0x3E00, r.ax);
        }
    }
    int21(uint16_t(0x4C00 | (code & 0xFF)));
    for (;;) {
    }
}

// --- memory of the command interpreter ------------------------------------------------

const uint8_t* dos_pc::dos_memory(uint32_t address, size_t n)
{
    // Only the first megabyte can be reached. The length is compared with what remains, as address
    // + n could wrap round.
    if (address >= 0x100000 || n > 0x100000 - address)
        return nullptr;
    // The result points into a buffer of this object that later calls reuse, so the caller must be
    // done with it or copy it before asking again.
    uint8_t* to = small_window_;
    if (n > sizeof small_window_) {
        if (n > large_size_) {
            // Freed before the new request so that the small heap need not hold both; the old
            // contents are not needed. After a failure the size is 0, and the next large request
            // tries afresh.
            free(large_window_);
            large_window_ = static_cast<uint8_t*>(malloc(n));
            large_size_ = large_window_ ? n : 0;
            if (!large_window_)
                return nullptr;
        }
        to = large_window_;
    }
    for (size_t i = 0; i < n; i++) {
        uint32_t a = address + i;
        // Each address gets its own segment, 12345h becoming 1234:0005, so a block may cross a 64
        // KB boundary.
        to[i] = peekb(uint16_t(a >> 4), uint16_t(a & 15));
    }
    return to;
}

uint16_t dos_pc::bios_memory_kb() { return bios_call(0x12).ax; }
uint16_t dos_pc::psp_segment() { return dos_psp_seg; }

// --- ways out -------------------------------------------------------------------------

void dos_pc::hook_vectors(bool on)
{
    // Hooking twice would save this program's own entries as the old vectors, and the real ones
    // would be lost.
    if (on == hooked_)
        return;
    if (on) {
        old_int1b_ = get_vector(0x1B);
        old_int23_ = get_vector(0x23);
        set_vector(0x1B, code_address(dos_int1b_entry));
        set_vector(0x23, code_address(dos_int23_entry));
    } else {
        // DOS does not restore int 1Bh when a program ends, so leaving it set would send a later
        // Ctrl-Break into memory that is no longer this program's.
        set_vector(0x1B, old_int1b_);
        set_vector(0x23, old_int23_);
    }
    hooked_ = on;
}

void dos_pc::give_back(bool whole)
{
    mouse_watch(false);
    speaker(0);
    hook_vectors(false);
    if (whole) {
        if (video_.mode != start_mode_)
            bios_call(0x10, start_mode_);
        bios_call(0x10, 0x0100, 0, uint16_t(start_cursor_start_ << 8 | start_cursor_end_));
    }
}

}  // namespace dos

// A program that cannot go on (no memory for the run-time's own needs).
extern "C" void dos_runtime_abort()
{
    if (dos::running)
        dos::running->give_back(true);
    dos::int21(0x4CFF);
    for (;;) {
    }
}
