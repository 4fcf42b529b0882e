/* The floor of the Windows start-to-first-frame bench: a console program
 * that makes only the console calls any prompt must before its first frame
 * (the handles, the modes saved and set, the screen buffer's size and
 * cursor, one line written), then waits for a key and gives the modes back.
 * It imports only KERNEL32 and the C runtime. */
#include <windows.h>

int main(void)
{
    static const wchar_t text[] = L"Press any key to continue . . .";
    HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            NULL, OPEN_EXISTING, 0, NULL);
    HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    DWORD in_mode = 0, out_mode = 0, n = 0;
    CONSOLE_SCREEN_BUFFER_INFO info;
    CONSOLE_CURSOR_INFO cursor;
    CHAR_INFO line[sizeof text / sizeof text[0]];
    INPUT_RECORD rec;
    SMALL_RECT rect;
    int cols = (int)(sizeof text / sizeof text[0]) - 1, i;

    if (!GetConsoleMode(in, &in_mode) || !GetConsoleMode(out, &out_mode) ||
        !GetConsoleScreenBufferInfo(out, &info) || !GetConsoleCursorInfo(out, &cursor))
        return 2;
    SetConsoleMode(in, ENABLE_EXTENDED_FLAGS);
    for (i = 0; i < cols; i++) {
        line[i].Char.UnicodeChar = text[i];
        line[i].Attributes = 0x07;
    }
    rect.Left = info.srWindow.Left;
    rect.Top = info.dwCursorPosition.Y;
    rect.Right = (SHORT)(rect.Left + cols - 1);
    rect.Bottom = rect.Top;
    {
        COORD size = {(SHORT)cols, 1}, from = {0, 0};
        WriteConsoleOutputW(out, line, size, from, &rect);
    }
    for (;;) {
        if (!ReadConsoleInputW(in, &rec, 1, &n) || n == 0)
            break;
        if (rec.EventType == KEY_EVENT && rec.Event.KeyEvent.bKeyDown)
            break;
    }
    SetConsoleMode(in, in_mode);
    SetConsoleMode(out, out_mode);
    return 0;
}
