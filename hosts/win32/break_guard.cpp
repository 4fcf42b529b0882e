// The console's control handler and the break flag it shares with the
// program.
#include "hosts/win32/break_guard.h"

#include <windows.h>

namespace win32 {

namespace {

// What the control handler shares with the program: a flag, an event that
// wakes a wait, and what restores the console.
volatile LONG g_break = 0;
HANDLE g_break_event = nullptr;
HANDLE g_in = nullptr;
DWORD g_in_mode = 0;
volatile LONG g_in_ours = 0;

void restore_input_mode()
{
    if (g_in && InterlockedExchange(&g_in_ours, 0))
        SetConsoleMode(g_in, g_in_mode);
}

// Set while the break is handed on: the Ctrl-C this program sent itself.
volatile LONG g_handing_on = 0;

BOOL WINAPI on_control(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
        if (g_handing_on) {
            // The same Ctrl-C reaches cmd; it is acted on there before cmd
            // learns that this program has ended, so the default action
            // (the end) comes a moment later.
            Sleep(250);
            return FALSE;
        }
        [[fallthrough]];
    case CTRL_BREAK_EVENT:
        // Acted on at the program's next break check point, as DOS does.
        InterlockedExchange(&g_break, 1);
        if (g_break_event)
            SetEvent(g_break_event);
        return TRUE;
    default:
        // The window closes or the session ends: the console's mode back,
        // then the default action ends the process.
        restore_input_mode();
        return FALSE;
    }
}

}  // namespace

void break_guard_install()
{
    g_break_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    SetConsoleCtrlHandler(on_control, TRUE);
}

void break_guard_console(void* input, unsigned long mode)
{
    g_in = static_cast<HANDLE>(input);
    g_in_mode = DWORD(mode);
}

void break_guard_input_ours(bool ours)
{
    InterlockedExchange(&g_in_ours, ours ? 1 : 0);
}

void* break_event() { return g_break_event; }

bool break_flag_take() { return InterlockedExchange(&g_break, 0) != 0; }

void break_hand_on()
{
    InterlockedExchange(&g_handing_on, 1);
    SetConsoleCtrlHandler(nullptr, FALSE);
    if (GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0))
        Sleep(5000);  // the default action ends the process meanwhile
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

void break_ignored_while_running(bool on)
{
    SetConsoleCtrlHandler(nullptr, on ? TRUE : FALSE);
}

}  // namespace win32
