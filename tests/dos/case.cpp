// CASE.COM of the DOSBox harness: runs one program with its command tail,
// its keys fed by the int 16h hook of feeder.S whenever it waits, and
// writes what the run left: "exit N keys K cursor R,C size ROWSxCOLS snap S",
// a line end, the screen's cells (character, attribute) from video memory,
// and with S = 1 the screen as it stood when the first key went in. Usage:
// CASE OUTFILE KEYFILE [@HH:MM:SS] [+N] PROGRAM [ARGUMENTS...]; KEYFILE holds
// the keys as words (character, scan code), "-" for none; @ sets the clock
// first, +N takes the picture before key N (from 0) instead of the first.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "hosts/dos/bios.h"

extern "C" {
void feeder_entry();
extern uint32_t feeder_old;
extern uint16_t feeder_keys[32], feeder_count, feeder_next, feeder_settle, feeder_snap_bytes, feeder_snapped,
    feeder_snap_at;
extern uint8_t feeder_snap[80 * 50 * 2];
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

using dos::int21;
using dos::near_offset;
using dos::regs;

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
    if (program && program[0] == '@') {
        int h = 0, m = 0, sec = 0;
        for (const char* t = program + 1; *t; t++)
            if (*t >= '0' && *t <= '9')
                sec = sec * 10 + (*t - '0');
            else if (*t == ':') {
                h = m;
                m = sec;
                sec = 0;
            }
        // DOS's set-time call may be refused (DOSBox ignores it); its time of
        // day follows the BIOS tick count, so the count is set instead.
        uint64_t seconds = uint64_t(h) * 3600 + uint64_t(m) * 60 + uint64_t(sec);
        uint32_t ticks = uint32_t(seconds * 1193180u / 65536u);
        dos::cli();
        dos::pokew(0x40, 0x6C, uint16_t(ticks));
        dos::pokew(0x40, 0x6E, uint16_t(ticks >> 16));
        dos::pokeb(0x40, 0x70, 0);
        dos::sti();
        program = next_word(p);
    }
    if (program && program[0] == '+') {
        unsigned n = 0;
        for (const char* t = program + 1; *t >= '0' && *t <= '9'; t++)
            n = n * 10 + unsigned(*t - '0');
        feeder_snap_at = uint16_t(n);
        program = next_word(p);
    }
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
    char from_file[128];
    while (*p == ' ')
        p++;
    if (*p == '#') {
        regs f = int21(0x3D00, 0, 0, near_offset(p + 1));
        if (f.carry())
            return 3;
        regs r = int21(0x3F00, f.ax, sizeof from_file - 1, near_offset(from_file));
        int21(0x3E00, f.ax);
        from_file[r.ax] = 0;
        p = from_file;
    }
    int n = std::snprintf(child + 1, sizeof child - 2, "%s%s", *p ? " " : "", p);
    child[0] = char(n);
    child[n + 1] = '\r';
    uint16_t block[7] = {0, near_offset(child), dos_data_seg, 0x5C, dos_psp_seg, 0x6C, dos_psp_seg};

    {
        regs mode = dos::call(0x10, regs{.ax = 0x0F00});
        regs ega = dos::call(0x10, regs{.ax = 0x1200, .bx = 0x0010});
        int rows = (ega.bx & 0xFF) != 0x10 ? dos::peekb(0x40, 0x84) + 1 : 25;
        size_t bytes = size_t(rows) * (mode.ax >> 8) * 2;
        feeder_snap_bytes = uint16_t(bytes < sizeof feeder_snap ? bytes : sizeof feeder_snap);
    }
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
    int h = std::snprintf(head, sizeof head, "exit %d keys %u cursor %u,%u size %dx%d snap %u\r\n",
                          code, unsigned(feeder_next), unsigned(cur.dx >> 8), unsigned(cur.dx & 0xFF), rows,
                          cols, unsigned(feeder_snapped));
    int21(0x4000, f.ax, uint16_t(h), near_offset(head));
    uint8_t row[320];
    for (int r = 0; r < rows; r++) {
        dos::far_read(seg, uint16_t(start + r * cols * 2), row, size_t(cols) * 2);
        int21(0x4000, f.ax, uint16_t(cols * 2), near_offset(row));
    }
    if (feeder_snapped)
        int21(0x4000, f.ax, feeder_snap_bytes, near_offset(feeder_snap));
    int21(0x3E00, f.ax);
    return code < 0 ? 5 : 0;
}
