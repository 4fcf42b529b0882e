// CASE.COM of the DOSBox harness: runs one program with its command tail,
// its keys fed by the int 16h hook of feeder.S whenever it waits, and
// writes what the run left: "exit N keys K cursor R,C size ROWSxCOLS",
// a line end, then the screen's cells (character, attribute) from video
// memory. Usage: CASE OUTFILE KEYFILE PROGRAM [ARGUMENTS...]; KEYFILE holds
// the keys as words (character, scan code), "-" for none.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "hosts/dos/bios.h"

extern "C" {
void feeder_entry();
extern uint32_t feeder_old;
extern uint16_t feeder_keys[32], feeder_count, feeder_next, feeder_settle;
[[noreturn]] void dos_runtime_abort()
{
    dos::regs r;
    r.ax = 0x4CFF;
    bios_int(0x21, &r);
    for (;;) {
    }
}
}

namespace {

using dos::regs;

uint16_t near_offset(const void* p) { return uint16_t(reinterpret_cast<uintptr_t>(p)); }

regs int21(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0)
{
    regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    bios_int(0x21, &r);
    return r;
}

// The next blank-separated word of the tail at *p.
const char* next_word(char*& p)
{
    while (*p == ' ')
        p++;
    if (!*p)
        return nullptr;
    char* start = p;
    while (*p && *p != ' ')
        p++;
    if (*p)
        *p++ = 0;
    return start;
}

}  // namespace

extern "C" int dos_main()
{
    char tail[130];
    uint8_t length = dos::peekb(dos_psp_seg, 0x80);
    dos::far_read(dos_psp_seg, 0x81, tail, length);
    tail[length] = 0;
    char* p = tail;
    const char* out = next_word(p);
    const char* keys = next_word(p);
    const char* program = next_word(p);
    if (!out || !keys || !program)
        return 2;
    if (std::strcmp(keys, "-") != 0) {
        regs f = int21(0x3D00, 0, 0, near_offset(keys));
        if (f.carry())
            return 3;
        regs r = int21(0x3F00, f.ax, sizeof feeder_keys, near_offset(feeder_keys));
        feeder_count = uint16_t(r.ax / 2);
        int21(0x3E00, f.ax);
    }
    // The child's tail: the rest of ours, with its leading blank.
    char child[130];
    int n = std::snprintf(child + 1, sizeof child - 2, "%s%s", *p ? " " : "", p);
    child[0] = char(n);
    child[n + 1] = '\r';
    uint16_t block[7] = {0, near_offset(child), dos_data_seg, 0x5C, dos_psp_seg, 0x6C, dos_psp_seg};

    regs v = int21(0x3516);
    feeder_old = uint32_t(v.es) << 16 | v.bx;
    dos::cli();
    dos::pokew(0, 0x16 * 4, near_offset(reinterpret_cast<const void*>(&feeder_entry)));
    dos::pokew(0, 0x16 * 4 + 2, dos_code_seg());
    dos::sti();
    regs e;
    e.ax = 0x4B00;
    e.dx = near_offset(program);
    e.bx = near_offset(block);
    bios_int(0x21, &e);
    int code = e.carry() ? -1 : int21(0x4D00).ax & 0xFF;
    dos::cli();
    dos::pokew(0, 0x16 * 4, uint16_t(feeder_old));
    dos::pokew(0, 0x16 * 4 + 2, uint16_t(feeder_old >> 16));
    dos::sti();

    regs mode = dos::call(0x10, regs{.ax = 0x0F00});
    int cols = mode.ax >> 8, page = mode.bx >> 8;
    regs ega = dos::call(0x10, regs{.ax = 0x1200, .bx = 0x0010});
    int rows = (ega.bx & 0xFF) != 0x10 ? dos::peekb(0x40, 0x84) + 1 : 25;
    regs cur = dos::call(0x10, regs{.ax = 0x0300, .bx = uint16_t(page << 8)});
    uint16_t seg = (mode.ax & 0x7F) == 7 ? 0xB000 : 0xB800;
    uint16_t start = dos::peekw(0x40, 0x4E);

    regs f = int21(0x3C00, 0, 0, near_offset(out));
    if (f.carry())
        return 4;
    char head[80];
    int h = std::snprintf(head, sizeof head, "exit %d keys %u cursor %u,%u size %dx%d\r\n", code,
                          unsigned(feeder_next), unsigned(cur.dx >> 8), unsigned(cur.dx & 0xFF), rows, cols);
    int21(0x4000, f.ax, uint16_t(h), near_offset(head));
    uint8_t row[320];
    for (int r = 0; r < rows; r++) {
        dos::far_read(seg, uint16_t(start + r * cols * 2), row, size_t(cols) * 2);
        int21(0x4000, f.ax, uint16_t(cols * 2), near_offset(row));
    }
    int21(0x3E00, f.ax);
    return code < 0 ? 5 : 0;
}
