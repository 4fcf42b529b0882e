/* The harness of bench/first_frame_wine.sh, run in a console:
 *
 *   first_frame_launch OUT ROUNDS COMMAND...
 *
 * Each round starts every COMMAND in turn in this console, on a blank
 * window with the cursor on row 10, and takes the time from just before
 * CreateProcess to the first look at the window that finds a cell changed
 * (character or colour). The window is read in one call per look, as fast
 * as the console answers. A key (x) then ends the program; one still running
 * two seconds later is ended by force. OUT gets a line "INDEX MS" a start. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

static HANDLE in, out;
static CHAR_INFO *before, *now;
static COORD size;
static SMALL_RECT window;

static void read_window(CHAR_INFO *cells)
{
    SMALL_RECT r = window;
    COORD from = {0, 0};
    ReadConsoleOutputW(out, cells, size, from, &r);
}

static int changed(void)
{
    int i, n = size.X * size.Y;
    read_window(now);
    for (i = 0; i < n; i++)
        if (now[i].Char.UnicodeChar != before[i].Char.UnicodeChar ||
            now[i].Attributes != before[i].Attributes)
            return 1;
    return 0;
}

static void blank_window(void)
{
    DWORD done;
    COORD origin = {0, 0}, cursor = {0, 10};
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(out, &info);
    DWORD cells = (DWORD)info.dwSize.X * (DWORD)info.dwSize.Y;
    FillConsoleOutputCharacterW(out, L' ', cells, origin, &done);
    FillConsoleOutputAttribute(out, 0x07, cells, origin, &done);
    SetConsoleCursorPosition(out, cursor);
    FlushConsoleInputBuffer(in);
    read_window(before);
}

static void press_x(void)
{
    INPUT_RECORD rec[2];
    DWORD done;
    int i;
    memset(rec, 0, sizeof rec);
    for (i = 0; i < 2; i++) {
        KEY_EVENT_RECORD *k = &rec[i].Event.KeyEvent;
        rec[i].EventType = KEY_EVENT;
        k->bKeyDown = i == 0;
        k->wRepeatCount = 1;
        k->wVirtualKeyCode = 'X';
        k->wVirtualScanCode = 0x2D;
        k->uChar.UnicodeChar = L'x';
    }
    WriteConsoleInputW(in, rec, 2, &done);
}

int wmain(int argc, wchar_t **argv)
{
    LARGE_INTEGER hz, t0, t1;
    CONSOLE_SCREEN_BUFFER_INFO info;
    DWORD in_mode, out_mode;
    FILE *log;
    int rounds, r, c;

    if (argc < 4)
        return 2;
    log = _wfopen(argv[1], L"w");
    rounds = _wtoi(argv[2]);
    if (!log || rounds < 1)
        return 2;
    in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                     OPEN_EXISTING, 0, NULL);
    out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                      OPEN_EXISTING, 0, NULL);
    if (!GetConsoleScreenBufferInfo(out, &info) || !GetConsoleMode(in, &in_mode) ||
        !GetConsoleMode(out, &out_mode))
        return 2;
    window = info.srWindow;
    size.X = (SHORT)(window.Right - window.Left + 1);
    size.Y = (SHORT)(window.Bottom - window.Top + 1);
    before = calloc((size_t)size.X * (size_t)size.Y, sizeof *before);
    now = calloc((size_t)size.X * (size_t)size.Y, sizeof *now);
    QueryPerformanceFrequency(&hz);

    for (r = 0; r < rounds; r++) {
        for (c = 3; c < argc; c++) {
            STARTUPINFOW si;
            PROCESS_INFORMATION pi;
            wchar_t *line = _wcsdup(argv[c]);
            int seen = 0;
            memset(&si, 0, sizeof si);
            si.cb = sizeof si;
            blank_window();
            QueryPerformanceCounter(&t0);
            if (!CreateProcessW(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
                fwprintf(stderr, L"cannot start %ls\n", argv[c]);
                return 1;
            }
            for (;;) {
                if (changed()) {
                    seen = 1;
                    break;
                }
                if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0)
                    break;
            }
            QueryPerformanceCounter(&t1);
            press_x();
            if (WaitForSingleObject(pi.hProcess, 2000) != WAIT_OBJECT_0) {
                TerminateProcess(pi.hProcess, 1);
                WaitForSingleObject(pi.hProcess, INFINITE);
            }
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
            free(line);
            SetConsoleMode(in, in_mode);
            SetConsoleMode(out, out_mode);
            if (seen)
                fprintf(log, "%d %.3f\n", c - 3, 1000.0 * (double)(t1.QuadPart - t0.QuadPart) / (double)hz.QuadPart);
            else
                fprintf(log, "%d none\n", c - 3);
            fflush(log);
        }
    }
    fclose(log);
    return 0;
}
