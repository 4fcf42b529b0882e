// The console's handles and modes.
#include "hosts/win32/console.h"

#include <windows.h>

#include "hosts/win32/break_guard.h"

namespace win32 {

void console::look_at_standard_handles()
{
    for (int h = 1; h <= 2; h++) {
        DWORD mode;
        HANDLE s = GetStdHandle(h == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
        standard_[h] = s && s != INVALID_HANDLE_VALUE && GetConsoleMode(s, &mode);
    }
}

bool console::open()
{
    HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD im = 0, om = 0;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && GetConsoleMode(in, &im) &&
        GetConsoleMode(out, &om) && GetConsoleScreenBufferInfo(out, &info)) {
        in_ = in;
        out_ = out;
        in_mode_ = im;
        out_mode_ = om;
        break_guard_console(in, im);
        return true;
    }
    if (in != INVALID_HANDLE_VALUE)
        CloseHandle(in);
    if (out != INVALID_HANDLE_VALUE)
        CloseHandle(out);
    standard_[1] = standard_[2] = false;
    return false;
}

void console::enter_mode(bool mouse)
{
    if (!in_ || in_our_mode_)
        return;
    DWORD mode = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS |
                 (in_mode_ & (ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE));
    if (mouse)
        mode = (mode | ENABLE_MOUSE_INPUT) & ~DWORD(ENABLE_QUICK_EDIT_MODE);
    SetConsoleMode(in_, mode);
    in_our_mode_ = true;
    break_guard_input_ours(true);
}

void console::leave_mode()
{
    if (!in_ || !in_our_mode_)
        return;
    break_guard_input_ours(false);
    SetConsoleMode(in_, in_mode_);
    SetConsoleMode(out_, out_mode_);
    in_our_mode_ = false;
}

void console::mode_changed(bool mouse)
{
    if (in_our_mode_) {
        in_our_mode_ = false;
        enter_mode(mouse);
    }
}

}  // namespace win32
