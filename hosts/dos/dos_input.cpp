// The DOS host's input and time: the keyboard through int 16h, the mouse
// through crt0's hook, the BIOS tick count, DOS's date and time, and the
// sleeping waits between them.
#include "hosts/dos/dos_pc.h"

#include "hosts/dos/bios.h"
#include "hosts/dos/machine_parts.h"
#include "hosts/common/tz.h"
#include "pc/dos.h"

namespace dos {

namespace {

constexpr uint32_t ticks_per_day = 0x1800B0;
constexpr uint16_t mouse_events = 0x7E;  // presses and releases of three buttons
constexpr uint32_t double_click_ticks = 8;  // about 0.45 s between two presses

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

}  // namespace

// --- keyboard -------------------------------------------------------------------

bool dos_pc::key_peek_now(pc::key_code& k)
{
    regs r = bios_call(0x16, uint16_t(enhanced_ ? 0x1100 : 0x0100));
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
    regs r = bios_call(0x16, uint16_t(enhanced_ ? 0x1000 : 0x0000));
    k.ch = uint8_t(r.ax & 0xFF);
    k.scan = uint8_t(r.ax >> 8);
    return k;
}

// --- mouse ------------------------------------------------------------------------

int dos_pc::mouse_reset()
{
    if (peekl(0, 0x33 * 4) == 0)
        return -2;
    regs r = bios_call(0x33);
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

// The tick count as timer counts, midnights carried on, so it never wraps;
// the first call sets the base.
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

}  // namespace dos
