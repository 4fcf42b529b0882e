// Input of the console host: every wait sleeps on the console input (or, with
// no console, on standard input) and the break event, up to the time the
// program needs; key events become BIOS keys through the key map, mouse
// events the driver's button events. Only the events of the keys the program
// takes are read, so type-ahead reaches the next program.
#include <windows.h>

#include "hosts/common/timer.h"
#include "hosts/win32/console_pc.h"
#include "hosts/win32/keymap.h"

namespace win32 {

void* break_event();

namespace {

constexpr int64_t ns_per_ms = 1000000;
constexpr int64_t esc_wait_ns = 50 * ns_per_ms;  // a lone Esc is told from a sequence
constexpr int64_t input_fresh_ns = ns_per_ms;    // how long an empty input counts as known

DWORD timeout_ms(int64_t ns)
{
    if (ns < 0)
        return INFINITE;
    int64_t ms = (ns + ns_per_ms - 1) / ns_per_ms;
    return ms > 0x7FFFFFFF ? 0x7FFFFFFF : DWORD(ms);
}

}  // namespace

void console_pc::take_mouse(const void* record)
{
    const MOUSE_EVENT_RECORD& m = *static_cast<const MOUSE_EVENT_RECORD*>(record);
    if (!mouse_on_ || (m.dwEventFlags & (MOUSE_WHEELED | MOUSE_HWHEELED)))
        return;
    int16_t row = pc::video_clamp_row(video_, m.dwMousePosition.Y - win_top_);
    int16_t col = pc::video_clamp_col(video_, m.dwMousePosition.X - win_left_);
    struct bit_button {
        DWORD bit;
        pc::mouse_button button;
    };
    constexpr bit_button buttons[] = {{FROM_LEFT_1ST_BUTTON_PRESSED, pc::mouse_button::left},
                                      {RIGHTMOST_BUTTON_PRESSED, pc::mouse_button::right},
                                      {FROM_LEFT_2ND_BUTTON_PRESSED, pc::mouse_button::middle}};
    for (const bit_button& b : buttons) {
        bool now = m.dwButtonState & b.bit, before = mouse_buttons_ & b.bit;
        if (now == before || mouse_events_.size() >= 32)
            continue;
        mouse_events_.push_back({b.button, now ? pc::mouse_action::press : pc::mouse_action::release,
                                 row, col});
        pacing_.arrived();
        if (now && (m.dwEventFlags & DOUBLE_CLICK))
            mouse_events_.push_back({b.button, pc::mouse_action::double_click, row, col});
    }
    mouse_buttons_ = m.dwButtonState;
}

// Takes the waiting console events while the keyboard has room.
void console_pc::take_console_events()
{
    for (;;) {
        if (keyboard_full())
            return;
        DWORD count = 0;
        if (!GetNumberOfConsoleInputEvents(in_, &count) || count == 0)
            return;
        INPUT_RECORD rec;
        DWORD got = 0;
        if (!ReadConsoleInputW(in_, &rec, 1, &got) || got == 0)
            return;
        switch (rec.EventType) {
        case KEY_EVENT: {
            const KEY_EVENT_RECORD& k = rec.Event.KeyEvent;
            if (!k.bKeyDown)
                break;
            key_press p;
            p.virtual_key = k.wVirtualKeyCode;
            p.scan = k.wVirtualScanCode;
            p.ch = char16_t(k.uChar.UnicodeChar);
            p.state = k.dwControlKeyState;
            pc::key_code code;
            if (!keymap_translate(p, code))
                break;
            for (WORD n = k.wRepeatCount ? k.wRepeatCount : 1; n > 0; n--)
                queue_key(code);
            break;
        }
        case MOUSE_EVENT:
            take_mouse(&rec.Event.MouseEvent);
            break;
        case WINDOW_BUFFER_SIZE_EVENT:
            need_present_ = true;
            break;
        default:
            break;
        }
    }
}

// No console: the bytes of standard input, decoded as the terminal host
// decodes a pipe (a line feed is Enter). A pipe cannot be waited on, so a
// thread reads them, one byte each time the program asks for more, so that
// what the program does not take stays for the next one.
namespace {

struct stdin_reader {
    HANDLE source = nullptr;
    HANDLE want = nullptr;   // set: read one more byte
    HANDLE ready = nullptr;  // set: the byte (or the end) is there
    volatile LONG asked = 0;
    uint8_t byte = 0;
    volatile LONG ended = 0;
};
stdin_reader g_reader;

DWORD WINAPI read_stdin(void*)
{
    for (;;) {
        WaitForSingleObject(g_reader.want, INFINITE);
        DWORD got = 0;
        if (!ReadFile(g_reader.source, &g_reader.byte, 1, &got, nullptr) || got == 0) {
            InterlockedExchange(&g_reader.ended, 1);
            SetEvent(g_reader.ready);
            return 0;
        }
        SetEvent(g_reader.ready);
    }
}

}  // namespace

void console_pc::take_stdin(int64_t timeout_ns)
{
    if (!stdin_ || input_eof_ || keyboard_full())
        return;
    if (!g_reader.source) {
        g_reader.source = stdin_;
        g_reader.want = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        g_reader.ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        HANDLE t = CreateThread(nullptr, 0, read_stdin, nullptr, 0, nullptr);
        if (!t || !g_reader.want || !g_reader.ready) {
            input_eof_ = true;
            return;
        }
        CloseHandle(t);
    }
    hosts::input_event ev;
    bool pending = false;
    for (;;) {
        if (!g_reader.asked) {
            g_reader.asked = 1;
            SetEvent(g_reader.want);
        }
        HANDLE handles[2] = {g_reader.ready, break_event()};
        DWORD r = WaitForMultipleObjects(2, handles, FALSE, timeout_ms(timeout_ns));
        if (r != WAIT_OBJECT_0)
            break;  // the time is up, or a break came
        g_reader.asked = 0;
        if (g_reader.ended) {
            input_eof_ = true;
            break;
        }
        hosts::decoder_push(decoder_, &g_reader.byte, 1);
        if (hosts::decoder_next(decoder_, false, ev)) {
            if (ev.kind == hosts::input_kind::key)
                queue_key(ev.key);
            break;
        }
        // The rest of an escape sequence follows at once, or the Esc is alone.
        timeout_ns = esc_wait_ns;
        pending = true;
    }
    while (!keyboard_full() && hosts::decoder_next(decoder_, input_eof_ || pending, ev))
        if (ev.kind == hosts::input_kind::key)
            queue_key(ev.key);
}

void console_pc::pump(int64_t timeout_ns)
{
    take_break_flag();
    if (!in_) {
        if (input_eof_ || !stdin_) {
            if (timeout_ns != 0)
                WaitForSingleObject(break_event(), timeout_ms(timeout_ns));
            return;
        }
        take_stdin(timeout_ns);
        take_break_flag();
        return;
    }
    if (timeout_ns == 0) {
        // A wait that just timed out found the input empty; a look straight
        // after it would find the same (what comes meanwhile is seen at the
        // next poll, or wakes the next wait at once).
        if (now_ns() - input_empty_ns_ >= input_fresh_ns)
            take_console_events();
        return;
    }
    // The console input is signalled while events wait in it.
    HANDLE handles[2] = {in_, break_event()};
    DWORD r = WaitForMultipleObjects(keyboard_full() ? 1 : 2, keyboard_full() ? handles + 1 : handles,
                                     FALSE, timeout_ms(timeout_ns));
    if (r == WAIT_OBJECT_0 && !keyboard_full())
        take_console_events();
    else if (r == WAIT_TIMEOUT && !keyboard_full())
        input_empty_ns_ = now_ns();
    take_break_flag();
}

bool console_pc::key_peek_now(pc::key_code& k)
{
    pump(0);
    if (key_count_ == 0)
        return false;
    k = keys_[key_first_];
    return true;
}

void console_pc::poll(int64_t timeout_ns, poll_for what)
{
    // While ticks pass, keys typed meanwhile stay in the console's buffer
    // until asked for.
    if (what == poll_for::time && in_)
        WaitForSingleObject(break_event(), timeout_ms(timeout_ns));
    else
        pump(timeout_ns);
}

void console_pc::present_if_lost()
{
    if (need_present_)
        present();
}

// --- mouse ---------------------------------------------------------------------

int console_pc::mouse_reset()
{
    mouse_events_.clear();
    return in_ ? 3 : -2;
}

void console_pc::mouse_watch(bool on)
{
    if (!in_ || on == mouse_on_)
        return;
    mouse_on_ = on;
    mouse_events_.clear();
    mouse_buttons_ = 0;
    // Quick edit would take the clicks for itself: off only while a wait
    // watches the mouse.
    if (in_our_mode_) {
        in_our_mode_ = false;
        enter_mode();
    }
}

}  // namespace win32
