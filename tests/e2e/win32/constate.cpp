// constate: prints the console's input and output modes and its cursor (size,
// shown) on one line, so a batch file can compare them before and after a
// program.
#include <windows.h>

#include <cstdio>

int main()
{
    HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD im = 0, om = 0;
    CONSOLE_CURSOR_INFO ci{};
    if (!GetConsoleMode(in, &im) || !GetConsoleMode(out, &om) || !GetConsoleCursorInfo(out, &ci)) {
        std::printf("no console\n");
        return 1;
    }
    std::printf("input=%lx output=%lx cursor=%lu,%s\n", im, om, ci.dwSize, ci.bVisible ? "shown" : "hidden");
    return 0;
}
