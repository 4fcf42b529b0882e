// Reading the console's input events.
#include "hosts/win32/console_events.h"

#include <windows.h>

#include "hosts/win32/keymap.h"
#include "hosts/win32/mouse.h"

namespace win32 {

static_assert(mouse_bits::left == FROM_LEFT_1ST_BUTTON_PRESSED && mouse_bits::right == RIGHTMOST_BUTTON_PRESSED &&
                  mouse_bits::middle == FROM_LEFT_2ND_BUTTON_PRESSED,
              "the mouse takes the console's own button bits");

bool next_console_event(void* input, console_event& e)
{
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(input, &count) || count == 0)
        return false;
    INPUT_RECORD rec;
    DWORD got = 0;
    if (!ReadConsoleInputW(input, &rec, 1, &got) || got == 0)
        return false;
    e = console_event{};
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
        if (!keymap_translate(p, e.key))
            break;
        e.what = console_event::kind::key;
        e.repeat = k.wRepeatCount ? k.wRepeatCount : 1;
        break;
    }
    case MOUSE_EVENT: {
        const MOUSE_EVENT_RECORD& m = rec.Event.MouseEvent;
        e.what = console_event::kind::mouse;
        e.x = m.dwMousePosition.X;
        e.y = m.dwMousePosition.Y;
        e.buttons = m.dwButtonState;
        e.wheel = (m.dwEventFlags & (MOUSE_WHEELED | MOUSE_HWHEELED)) != 0;
        e.double_click = (m.dwEventFlags & DOUBLE_CLICK) != 0;
        break;
    }
    case WINDOW_BUFFER_SIZE_EVENT:
        e.what = console_event::kind::resized;
        break;
    default:
        break;
    }
    return true;
}

}  // namespace win32
