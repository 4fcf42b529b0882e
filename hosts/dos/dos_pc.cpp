// The DOS host's machine: each call as the BIOS or DOS service it is.
#include "hosts/dos/dos_pc.h"

#include <cstdio>
#include <cstring>

#include "hosts/dos/bios.h"
#include "hosts/dos/runtime.h"
#include "hosts/common/tz.h"
#include "pc/dos.h"

extern "C" {
extern char __bss_end[];
extern char __stack_top[];
}

namespace dos {

namespace {

constexpr uint16_t bios_data = 0x0040;
// The stack below the top of the data segment: each program's main says how
// much (the harness shows the peaks).
const size_t stack_bytes = dos_stack_bytes;
constexpr uint8_t stack_fill = 0xA5;  // what an unused stack byte holds
constexpr uint32_t ticks_per_day = 0x1800B0;
constexpr uint16_t mouse_events = 0x7E;  // presses and releases of three buttons
constexpr uint32_t double_click_ticks = 8;  // about 0.45 s between two presses

dos_pc* running = nullptr;

// Sleeps until the next interrupt (a timer tick at the latest) unless the
// tick count or the keyboard queue moved from what the caller saw, or a
// mouse event or a break came: asked with the interrupts off, so nothing
// that comes between the question and the sleep is slept through.
void idle_since(uint16_t tick, uint16_t key_tail, uint16_t mouse_head)
{
    cli();
    if (peekw(bios_data, 0x6C) == tick && peekw(bios_data, 0x1C) == key_tail && dos_mouse_head == mouse_head &&
        !dos_break_flag)
        sti_halt();
    else
        sti();
}

char* heap_start() { return __bss_end; }
char* heap_end() { return __stack_top - stack_bytes; }

uint32_t get_vector(int n)
{
    regs r;
    r.ax = uint16_t(0x3500 | n);
    bios_int(0x21, &r);
    return uint32_t(r.es) << 16 | r.bx;
}

void set_vector(int n, uint32_t far_address)
{
    // DS:DX is the handler; DS cannot be set through the record, so the
    // vector is written with the interrupts off, as DOS itself does.
    cli();
    pokew(0, uint16_t(n * 4), uint16_t(far_address));
    pokew(0, uint16_t(n * 4 + 2), uint16_t(far_address >> 16));
    sti();
}

uint32_t code_address(void (*f)())
{
    return uint32_t(dos_code_seg()) << 16 | uint16_t(reinterpret_cast<uintptr_t>(f));
}

// A DOS path in the data segment: "/" as "\" too.
void dos_path(const char* path, char* out, size_t size)
{
    size_t i = 0;
    for (; path[i] && i + 1 < size; i++)
        out[i] = path[i] == '/' ? '\\' : path[i];
    out[i] = 0;
}

}  // namespace

dos_pc::dos_pc()
{
    running = this;
    dos_heap_init(heap_start(), size_t(heap_end() - heap_start()));
    // The stack below the part in use, marked to measure its peak.
    char here = 0;
    for (char* p = heap_end(); p < &here - 256; p++)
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
    regs ega = call(0x10, regs{.ax = 0x1200, .bx = 0x0010});
    regs combination = call(0x10, regs{.ax = 0x1A00});
    cga_ = video_.mode != 7 && (ega.bx & 0xFF) == 0x10 && (combination.ax & 0xFF) != 0x1A;
    start_mode_ = video_.mode;
    start_cursor_start_ = video_.cursor_start;
    start_cursor_end_ = video_.cursor_end;
    hook_vectors(true);
    count_last_ticks_ = ticks();
    seen_key_tail_ = peekw(bios_data, 0x1C);
}

uint16_t dos_pc::video_segment() const { return video_.mode == 7 ? 0xB000 : 0xB800; }

void dos_pc::read_screen()
{
    regs r = call(0x10, regs{.ax = 0x0F00});
    uint8_t mode = uint8_t(r.ax & 0x7F);
    int cols = r.ax >> 8;
    real_page_ = uint8_t(r.bx >> 8);
    regs ega = call(0x10, regs{.ax = 0x1200, .bx = 0x0010});
    int rows = (ega.bx & 0xFF) != 0x10 ? peekb(bios_data, 0x84) + 1 : 25;
    uint16_t equipment = uint16_t(call(0x11, regs{}).ax);
    bool colour = (equipment & 0x30) != 0x30;
    if (mode != 7 && mode > 3)
        mode = 3;  // a graphics mode: the programs draw nothing there but keep the model
    video_.page_limit = 1;
    pc::video_init(video_, mode, rows, cols, colour);
    uint16_t start = peekw(bios_data, 0x4E);
    far_read(video_segment(), start, video_.cells.data(), video_.cells.size() * 2);
    regs c = call(0x10, regs{.ax = 0x0300, .bx = uint16_t(real_page_ << 8)});
    video_.cursor[0].row = int16_t(c.dx >> 8);
    video_.cursor[0].col = int16_t(c.dx & 0xFF);
    video_.cursor_start = uint8_t(c.cx >> 8);
    video_.cursor_end = uint8_t(c.cx & 0xFF);
    shown_cursor_start_ = video_.cursor_start;
    shown_cursor_end_ = video_.cursor_end;
    shown_row_ = video_.cursor[0].row;
    shown_col_ = video_.cursor[0].col;
    video_.pending_scroll = 0;
    pc::video_clear_written(video_, 0);  // the model is what the screen shows
}

// Only the rows written since the last present are looked at, and of them
// only the cells that differ are written: video memory is slow on old
// adapters, and a step of a wait that writes nothing costs nothing here.
void dos_pc::present()
{
    uint16_t seg = video_segment(), start = peekw(bios_data, 0x4E);
    const uint8_t* cells = reinterpret_cast<const uint8_t*>(video_.cells.data());
    const uint8_t* written = pc::video_written_rows(video_, 0);
    size_t row_bytes = size_t(video_.cols) * 2;
    for (int row = 0; row < video_.rows; row++) {
        if (!written[row])
            continue;
        for (size_t i = row * row_bytes; i < (row + 1) * row_bytes; i += 2) {
            uint16_t at = uint16_t(start + i);
            uint16_t want = uint16_t(cells[i] | cells[i + 1] << 8);
            if (peekw(seg, at) == want)
                continue;
            if (cga_) {
                cli();
                while (inb(0x3DA) & 1) {
                }
                while (!(inb(0x3DA) & 1)) {
                }
            }
            pokew(seg, at, want);
            if (cga_)
                sti();
        }
    }
    pc::video_clear_written(video_, 0);
    video_.pending_scroll = 0;
    const pc::cursor_pos& cur = video_.cursor[0];
    if (cur.row != shown_row_ || cur.col != shown_col_) {
        call(0x10, regs{.ax = 0x0200, .bx = uint16_t(real_page_ << 8), .dx = uint16_t(cur.row << 8 | uint8_t(cur.col))});
        shown_row_ = cur.row;
        shown_col_ = cur.col;
    }
    if (video_.cursor_start != shown_cursor_start_ || video_.cursor_end != shown_cursor_end_) {
        call(0x10, regs{.ax = 0x0100, .cx = uint16_t(video_.cursor_start << 8 | video_.cursor_end)});
        shown_cursor_start_ = video_.cursor_start;
        shown_cursor_end_ = video_.cursor_end;
    }
}

bool dos_pc::set_video_mode(uint8_t mode, int rows)
{
    if (mode != 3 && mode != 7)
        return false;
    call(0x10, regs{.ax = mode});
    if (rows > 25)
        call(0x10, regs{.ax = 0x1112, .bx = 0});  // the 8x8 font: 43 rows on EGA, 50 on VGA
    read_screen();
    return video_.rows == rows;
}

void dos_pc::beep()
{
    present();
    call(0x10, regs{.ax = 0x0E07, .bx = uint16_t(real_page_ << 8)});
}

// --- keyboard -------------------------------------------------------------------

bool dos_pc::key_peek_now(pc::key_code& k)
{
    regs r = call(0x16, regs{.ax = uint16_t(enhanced_ ? 0x1100 : 0x0100)});
    if (r.zero())
        return false;
    k.ch = uint8_t(r.ax & 0xFF);
    k.scan = uint8_t(r.ax >> 8);
    return true;
}

// A look lets no time pass: the steps of a wait look at the keyboard and
// then wait for their tick, which a sleep here would make them miss.
bool dos_pc::key_peek(pc::key_code& k)
{
    if (key_peek_now(k))
        return true;
    present();
    return false;
}

pc::key_code dos_pc::key_read()
{
    pc::key_code k;
    for (;;) {
        uint16_t tick = peekw(bios_data, 0x6C), tail = peekw(bios_data, 0x1C);
        if (key_peek(k))
            break;
        idle_since(tick, tail, dos_mouse_head);
    }
    regs r = call(0x16, regs{.ax = uint16_t(enhanced_ ? 0x1000 : 0x0000)});
    k.ch = uint8_t(r.ax & 0xFF);
    k.scan = uint8_t(r.ax >> 8);
    return k;
}

// --- mouse ------------------------------------------------------------------------

int dos_pc::mouse_reset()
{
    if (peekl(0, 0x33 * 4) == 0)
        return -2;
    regs r = call(0x33, regs{});
    if (r.ax != 0xFFFF)
        return -2;
    return r.bx == 0xFFFF ? 2 : r.bx;
}

void dos_pc::mouse_watch(bool on)
{
    if (on == mouse_hooked_)
        return;
    regs r;
    r.ax = 0x000C;
    r.cx = on ? mouse_events : 0;
    r.es = dos_code_seg();
    r.dx = uint16_t(reinterpret_cast<uintptr_t>(&dos_mouse_entry));
    bios_int(0x33, &r);
    mouse_hooked_ = on;
    dos_mouse_tail = dos_mouse_head;
}

bool dos_pc::mouse_next(pc::mouse_event& e)
{
    if (pending_double_) {
        pending_double_ = false;
        e = double_event_;
        return true;
    }
    while (dos_mouse_tail != dos_mouse_head) {
        volatile dos_mouse_record& rec = dos_mouse_ring[dos_mouse_tail];
        uint16_t mask = rec.mask & mouse_events;
        if (!mask) {
            dos_mouse_tail = uint16_t((dos_mouse_tail + 1) & 15);
            continue;
        }
        int bit = 1;
        while (!(mask & (1 << bit)))
            bit++;
        rec.mask = uint16_t(rec.mask & ~(1 << bit));
        int button = (bit - 1) / 2;  // bits 1-2 left, 3-4 right, 5-6 middle
        e.button = button == 0 ? pc::mouse_button::left : button == 1 ? pc::mouse_button::right
                                                                    : pc::mouse_button::middle;
        e.action = (bit - 1) % 2 == 0 ? pc::mouse_action::press : pc::mouse_action::release;
        e.row = int16_t(rec.y / 8);
        e.col = int16_t(rec.x / (video_.cols <= 40 ? 16 : 8));
        if (e.action == pc::mouse_action::press) {
            uint32_t now = ticks();
            if (last_press_[button] && now - last_press_[button] <= double_click_ticks) {
                double_event_ = e;
                double_event_.action = pc::mouse_action::double_click;
                pending_double_ = true;
                last_press_[button] = 0;
            } else {
                last_press_[button] = now ? now : 1;
            }
        }
        return true;
    }
    return false;
}

// --- timer and clock ----------------------------------------------------------------

uint32_t dos_pc::ticks()
{
    cli();
    uint32_t t = peekl(bios_data, 0x6C);
    sti();
    return t;
}

void dos_pc::wait_ticks(uint16_t n)
{
    present();
    uint32_t last = ticks();
    uint32_t passed = 0;
    while (passed < n) {
        idle_since(uint16_t(last), peekw(bios_data, 0x1C), dos_mouse_head);
        uint32_t now = ticks();
        if (now != last) {
            passed += now > last ? now - last : now + ticks_per_day - last;
            last = now;
        }
    }
}

// The tick count as timer counts, midnights carried on, so it never wraps.
uint64_t dos_pc::timer_counts()
{
    uint32_t t = ticks();
    if (t < count_last_ticks_)
        count_days_ += ticks_per_day;
    count_last_ticks_ = t;
    return (count_days_ + t) * 65536u;
}

// Input that came since the last call: the BIOS queue's tail moved, the mouse
// hook recorded an event, a break arrived. The keyboard is asked through
// int 16h all the same, for what hooks it (a key macro program, a feeder).
bool dos_pc::wait_input(uint64_t until)
{
    present();
    for (;;) {
        pc::key_code k;
        key_peek_now(k);
        uint16_t tail = peekw(bios_data, 0x1C);
        uint16_t head = dos_mouse_head;
        if (tail != seen_key_tail_ || head != seen_mouse_head_ || dos_break_flag) {
            seen_key_tail_ = tail;
            seen_mouse_head_ = head;
            return true;
        }
        uint16_t tick = peekw(bios_data, 0x6C);
        if (timer_counts() >= until)
            return false;
        idle_since(tick, seen_key_tail_, seen_mouse_head_);
    }
}

pc::dos_date dos_pc::date()
{
    regs r = int21(0x2A00);
    return pc::dos_date{r.cx, uint8_t(r.dx >> 8), uint8_t(r.dx & 0xFF), uint8_t(r.ax & 0xFF)};
}

pc::dos_time dos_pc::time_of_day()
{
    regs r = int21(0x2C00);
    return pc::dos_time{uint8_t(r.cx >> 8), uint8_t(r.cx & 0xFF), uint8_t(r.dx >> 8), uint8_t(r.dx & 0xFF)};
}

int64_t dos_pc::calendar_seconds() { return local_to_calendar(date(), time_of_day()); }

int64_t dos_pc::local_to_calendar(const pc::dos_date& d, const pc::dos_time& t)
{
    return hosts::tz_local_to_calendar(pc::dos_getenv(*this, "TZ"), d.year, d.month, d.day, t.hour, t.minute,
                                     t.second);
}

// --- speaker ----------------------------------------------------------------------

void dos_pc::speaker(uint16_t hz)
{
    if (hz == 0) {
        outb(0x61, uint8_t(inb(0x61) & ~3));
        return;
    }
    uint32_t divisor = 1193180u / hz;
    if (divisor > 0xFFFF)
        divisor = 0xFFFF;
    outb(0x43, 0xB6);
    outb(0x42, uint8_t(divisor));
    outb(0x42, uint8_t(divisor >> 8));
    outb(0x61, uint8_t(inb(0x61) | 3));
}

// --- DOS --------------------------------------------------------------------------

uint16_t dos_pc::dos_version()
{
    regs r = int21(0x3000);
    return uint16_t((r.ax & 0xFF) << 8 | r.ax >> 8);
}

int dos_pc::current_drive() { return int21(0x1900).ax & 0xFF; }

bool dos_pc::current_directory(int drive, char* out, size_t size)
{
    char buffer[68] = {};
    regs r = int21(0x4700, 0, 0, uint16_t(drive), near_offset(buffer));
    if (r.carry() || size == 0)
        return false;
    size_t n = strnlen(buffer, sizeof buffer - 1);
    if (n >= size)
        n = size - 1;
    std::memcpy(out, buffer, n);
    out[n] = 0;
    return true;
}

bool dos_pc::disk_free(int drive, pc::disk_space& out)
{
    regs r = int21(0x3600, 0, 0, uint16_t(drive));
    if (r.ax == 0xFFFF)
        return false;
    out.sectors_per_cluster = r.ax;
    out.free_clusters = r.bx;
    out.bytes_per_sector = r.cx;
    out.total_clusters = r.dx;
    return true;
}

int dos_pc::file_open(const char* path)
{
    char name[128];
    dos_path(path, name, sizeof name);
    regs r = int21(0x3D00, 0, 0, near_offset(name));
    return r.carry() ? -1 : r.ax;
}

int dos_pc::file_read(int handle, void* buffer, size_t count)
{
    if (count > 0xFFF0)
        count = 0xFFF0;
    regs r = int21(0x3F00, uint16_t(handle), uint16_t(count), near_offset(buffer));
    return r.carry() ? -1 : r.ax;
}

long dos_pc::file_seek(int handle, long offset, int whence)
{
    regs r = int21(uint16_t(0x4200 | (whence & 3)), uint16_t(handle), uint16_t(uint32_t(offset) >> 16),
                   uint16_t(offset));
    return r.carry() ? -1 : long(uint32_t(r.dx) << 16 | r.ax);
}

void dos_pc::file_close(int handle) { int21(0x3E00, uint16_t(handle)); }

bool dos_pc::file_exists(const char* path)
{
    char name[128];
    dos_path(path, name, sizeof name);
    regs r = int21(0x4300, 0, 0, near_offset(name));
    return !r.carry() && !(r.cx & 0x10);
}

int dos_pc::run_command(const char* command)
{
    // The interpreter COMSPEC names, or COMMAND.COM along the PATH.
    const char* comspec = pc::dos_getenv(*this, "COMSPEC");
    char program[128];
    if (comspec && *comspec)
        dos_path(comspec, program, sizeof program);
    else if (!pc::dos_search_path(*this, "COMMAND.COM", program, sizeof program))
        return -1;
    // The command tail: a count, " /C COMMAND" (126 characters at most, as
    // DOS takes them), a carriage return. A longer one is not cut: it is refused
    // where the command's own output would go.
    char tail[128];
    int n = std::snprintf(tail + 1, sizeof tail - 1, " /C %s", command);
    if (n > 126) {
        constexpr char too_long[] = "Command line too long\n";
        write_handle(2, too_long, sizeof too_long - 1);
        return -1;
    }
    tail[0] = char(n);
    tail[n + 1] = '\r';
    uint8_t fcb[16] = {};
    uint16_t block[7] = {0, near_offset(tail), dos_data_seg, near_offset(fcb), dos_data_seg, near_offset(fcb),
                         dos_data_seg};
    present();
    hook_vectors(false);
    regs r;
    r.ax = 0x4B00;
    r.dx = near_offset(program);
    r.bx = near_offset(block);
    bios_int(0x21, &r);
    int code = r.carry() ? -1 : (int21(0x4D00).ax & 0xFF);
    hook_vectors(true);
    read_screen();  // the command wrote where it liked
    return code;
}

void dos_pc::write_handle(int handle, const char* data, size_t count)
{
    if (handle >= 0 && handle < 3 && console_[handle]) {
        for (size_t i = 0; i < count; i++) {
            uint8_t b = uint8_t(data[i]);
            if (b == '\n')
                pc::video_teletype(video_, '\r');
            if (pc::video_teletype(video_, b))
                beep();
        }
        present();
        return;
    }
    // As a DOS text stream writes a file: line ends as CR LF.
    char chunk[130];
    size_t n = 0;
    for (size_t i = 0; i <= count; i++) {
        if (i == count || n + 2 > sizeof chunk) {
            int21(0x4000, uint16_t(handle), uint16_t(n), near_offset(chunk));
            n = 0;
        }
        if (i == count)
            break;
        if (data[i] == '\n')
            chunk[n++] = '\r';
        chunk[n++] = data[i];
    }
}

bool dos_pc::take_break()
{
    cli();
    bool hit = dos_break_flag != 0;
    dos_break_flag = 0;
    sti();
    return hit;
}

// The break goes to whatever DOS had before: a Ctrl-C in the keyboard queue
// and a console status call make DOS take it through the interrupt chain
// that was there, which ends the program (and asks about the batch job).
void dos_pc::break_default()
{
    present();
    give_back(false);
    call(0x16, regs{.ax = 0x0500, .cx = 0x2E03});
    int21(0x0B00);
    int21(0x4C03);
    for (;;) {
    }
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
    if (address >= 0x100000 || n > 0x100000 - address)
        return nullptr;
    uint8_t* to = small_window_;
    if (n > sizeof small_window_) {
        if (n > large_size_) {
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
        to[i] = peekb(uint16_t(a >> 4), uint16_t(a & 15));
    }
    return to;
}

uint16_t dos_pc::bios_memory_kb() { return call(0x12, regs{}).ax; }
uint16_t dos_pc::psp_segment() { return dos_psp_seg; }

// --- ways out -------------------------------------------------------------------------

void dos_pc::hook_vectors(bool on)
{
    if (on == hooked_)
        return;
    if (on) {
        old_int1b_ = get_vector(0x1B);
        old_int23_ = get_vector(0x23);
        set_vector(0x1B, code_address(dos_int1b_entry));
        set_vector(0x23, code_address(dos_int23_entry));
    } else {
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
            call(0x10, regs{.ax = start_mode_});
        call(0x10, regs{.ax = 0x0100, .cx = uint16_t(start_cursor_start_ << 8 | start_cursor_end_)});
    }
}

}  // namespace dos

// A program that cannot go on (no memory for the run-time's own needs).
extern "C" void dos_runtime_abort()
{
    if (dos::running)
        dos::running->give_back(true);
    dos::regs r;
    r.ax = 0x4CFF;
    bios_int(0x21, &r);
    for (;;) {
    }
}
