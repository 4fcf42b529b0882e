// CASE.COM of the DOSBox harness: runs one program with its command tail,
// its keys fed by the int 16h hook of feeder.S whenever it waits, and
// writes what the run left: "exit N keys K cursor R,C size ROWSxCOLS snap S",
// a line end, the screen's cells (character, attribute) from video memory,
// and with S = 1 the screen as it stood when the first key went in (with
// "+N" before key N, from 0, instead); with "!N" also the line "pace T1 T2
// ...", the ticks at which the screen's text changed, and no key goes in
// before tick N (with "!N/S" each at the S-th look at the keyboard that
// finds none); with "~N" the program has about N KB of memory; with "^M" it
// runs in another text mode (below); @ sets the clock first. Usage:
// CASE OUTFILE KEYFILE [@HH:MM:SS] [+N] [!N] [^M] [~N] PROGRAM [ARGUMENTS...];
// KEYFILE holds the keys as words (character, scan code), "-" for none.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "hosts/dos/bios.h"

extern "C" {
void feeder_entry();
extern uint32_t feeder_old;
extern uint16_t feeder_keys[32], feeder_count, feeder_next, feeder_settle, feeder_snap_bytes, feeder_snapped,
    feeder_snap_at;
extern uint8_t feeder_snap[132 * 60 * 2];
void pacer_entry();
extern uint32_t pacer_old;
extern uint16_t pacer_tick, pacer_cells, pacer_count, pacer_changes[64], feeder_from_tick;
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

// Puts handler in interrupt vector n, the old one kept in old.
void hook(int n, uint32_t& old, void (*handler)())
{
    regs v = int21(uint16_t(0x3500 | n));
    old = uint32_t(v.es) << 16 | v.bx;
    dos::cli();
    dos::pokew(0, uint16_t(n * 4), near_offset(reinterpret_cast<const void*>(handler)));
    dos::pokew(0, uint16_t(n * 4 + 2), dos_code_seg());
    dos::sti();
}

void unhook(int n, uint32_t old)
{
    dos::cli();
    dos::pokew(0, uint16_t(n * 4), uint16_t(old));
    dos::pokew(0, uint16_t(n * 4 + 2), uint16_t(old >> 16));
    dos::sti();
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
    // "!N": the pace is recorded, and the keys go in from the N-th tick on;
    // "!N/S": each key at the S-th idle look (8 without).
    bool pace = program && program[0] == '!';
    if (pace) {
        const char* t = program + 1;
        for (; *t >= '0' && *t <= '9'; t++)
            feeder_from_tick = uint16_t(feeder_from_tick * 10 + (*t - '0'));
        if (*t == '/') {
            feeder_settle = 0;
            for (t++; *t >= '0' && *t <= '9'; t++)
                feeder_settle = uint16_t(feeder_settle * 10 + (*t - '0'));
        }
        program = next_word(p);
    }
    // "^43" or "^50": the colour text mode with so many rows; "^Vxxx": that
    // VESA mode, "^Bxx" that BIOS mode (hex).
    bool other_mode = program && program[0] == '^';
    if (other_mode) {
        unsigned n = 0;
        for (const char* t = program + 2; *t; t++)
            n = n * 16 + unsigned(*t <= '9' ? *t - '0' : (*t | 0x20) - 'a' + 10);
        if (program[1] == 'V') {
            dos::call(0x10, regs{.ax = 0x4F02, .bx = uint16_t(n)});
        } else if (program[1] == 'B') {
            dos::call(0x10, regs{.ax = uint16_t(n)});
        } else {
            if (program[1] == '4')
                dos::call(0x10, regs{.ax = 0x1201, .bx = 0x30});  // 350 lines: 43 rows of 8
            dos::call(0x10, regs{.ax = 0x0003});
            dos::call(0x10, regs{.ax = 0x1112});
        }
        program = next_word(p);
    }
    // "~N": the program is given only about N KB: the rest is taken first.
    uint16_t hold = 0;
    if (program && program[0] == '~') {
        uint16_t kb = 0;
        for (const char* t = program + 1; *t >= '0' && *t <= '9'; t++)
            kb = uint16_t(kb * 10 + (*t - '0'));
        regs largest = int21(0x4800, 0xFFFF);
        if (largest.bx > kb * 64u) {
            regs r = int21(0x4800, uint16_t(largest.bx - kb * 64u));
            hold = r.carry() ? 0 : r.ax;
        }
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
        pacer_cells = uint16_t(bytes / 2);
    }
    hook(0x16, feeder_old, feeder_entry);
    if (pace) {
        // The screen as it stands before the program is the first sum, not a change.
        hook(0x1C, pacer_old, pacer_entry);
        while (*static_cast<volatile uint16_t*>(&pacer_tick) == 0) {
        }
        pacer_count = 0;
        pacer_tick = 0;
    }
    regs e;
    e.ax = 0x4B00;
    e.dx = near_offset(program);
    e.bx = near_offset(block);
    bios_int(0x21, &e);
    int code = e.carry() ? -1 : int21(0x4D00).ax & 0xFF;
    if (hold) {
        regs r;
        r.ax = 0x4900;
        r.es = hold;
        bios_int(0x21, &r);
    }
    if (pace)
        unhook(0x1C, pacer_old);
    unhook(0x16, feeder_old);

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
    if (pace) {
        char line[8 * 64 + 8];
        int n = std::snprintf(line, sizeof line, "pace");
        for (unsigned i = 0; i < pacer_count && n < int(sizeof line) - 8; i++)
            n += std::snprintf(line + n, sizeof line - size_t(n), " %u", unsigned(pacer_changes[i]));
        n += std::snprintf(line + n, sizeof line - size_t(n), "\r\n");
        int21(0x4000, f.ax, uint16_t(n), near_offset(line));
    }
    int21(0x3E00, f.ax);
    if (other_mode) {
        dos::call(0x10, regs{.ax = 0x1202, .bx = 0x30});  // 400 lines again
        dos::call(0x10, regs{.ax = 0x0003});
    }
    return code < 0 ? 5 : 0;
}
