// press TEXT KEY: waits until the console's window shows TEXT, then puts one
// key press into the console's input as a console with its processed input
// off receives it. KEY: C-c (Ctrl-C) or a single character. Started with
// "start /b" from a batch file, it answers the program the batch file runs
// next. Gives up after 20 seconds with exit code 1.
//
// Under Wine in tmux a Ctrl-C typed in the terminal is a signal to every
// Windows process of the console, cmd included; on Windows it reaches only
// the console's input. This tool gives the programs the Windows keystroke.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

bool window_shows(HANDLE out, const std::wstring& text)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out, &info))
        return false;
    int cols = info.srWindow.Right - info.srWindow.Left + 1;
    std::vector<wchar_t> row(static_cast<size_t>(cols) + 1);
    for (SHORT r = info.srWindow.Top; r <= info.srWindow.Bottom; r++) {
        DWORD got = 0;
        if (!ReadConsoleOutputCharacterW(out, row.data(), DWORD(cols), COORD{info.srWindow.Left, r},
                                         &got))
            continue;
        row[got] = 0;
        if (std::wstring(row.data()).find(text) != std::wstring::npos)
            return true;
    }
    return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 2;
    HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    std::wstring text = argv[1], key = argv[2];
    DWORD start = GetTickCount();
    while (!window_shows(out, text)) {
        if (GetTickCount() - start > 20000)
            return 1;
        Sleep(50);
    }
    INPUT_RECORD rec[2] = {};
    for (int i = 0; i < 2; i++) {
        rec[i].EventType = KEY_EVENT;
        KEY_EVENT_RECORD& k = rec[i].Event.KeyEvent;
        k.bKeyDown = i == 0;
        k.wRepeatCount = 1;
        if (key == L"C-c") {
            k.wVirtualKeyCode = 'C';
            k.wVirtualScanCode = 0x2E;
            k.uChar.UnicodeChar = 3;
            k.dwControlKeyState = LEFT_CTRL_PRESSED;
        } else {
            k.wVirtualKeyCode = WORD(VkKeyScanW(key[0]) & 0xFF);
            k.wVirtualScanCode = WORD(MapVirtualKeyW(k.wVirtualKeyCode, 0));
            k.uChar.UnicodeChar = key[0];
        }
    }
    DWORD done;
    return WriteConsoleInputW(in, rec, 2, &done) ? 0 : 1;
}
