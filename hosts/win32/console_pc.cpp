// Start and end of the console host: the console's handles and modes, the
// modes given back on every way out (normal end, the error and break boxes,
// the break handed on, the console window closed), the Ctrl-C and Ctrl-Break
// handler, the program's memory and its exit.
#include "hosts/win32/console_pc.h"
#include "hosts/win32/script_io.h"

#include "hosts/common/timer.h"
#include "hosts/speaker/speaker.h"

#include <windows.h>

#include <cstdlib>

namespace win32 {

namespace {

// What the control handler shares with the program (it runs on a thread of
// its own): a flag, an event that wakes a wait, and what restores the console.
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

void* break_event() { return g_break_event; }

bool break_flag_take() { return InterlockedExchange(&g_break, 0) != 0; }

console_pc::console_pc()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    counter_hz_ = f.QuadPart > 0 ? f.QuadPart : 1;
    start_counter_ = c.QuadPart;
    SYSTEMTIME lt;
    GetLocalTime(&lt);
    uint64_t ms_of_day = ((uint64_t(lt.wHour) * 60 + lt.wMinute) * 60 + lt.wSecond) * 1000 +
                         lt.wMilliseconds;
    start_counts_of_day_ = ms_of_day * hosts::pit_hz / 1000;

    read_command_tail();
    read_environment();
    speaker::speaker_open();

    g_break_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    SetConsoleCtrlHandler(on_control, TRUE);

    for (int h = 1; h <= 2; h++) {
        DWORD mode;
        HANDLE s = GetStdHandle(h == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
        console_[h] = s && s != INVALID_HANDLE_VALUE && GetConsoleMode(s, &mode);
    }
    // Keys and screen come from the console even when standard input or
    // output is redirected.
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
        g_in = in;
        g_in_mode = im;
        CONSOLE_CURSOR_INFO ci;
        if (GetConsoleCursorInfo(out, &ci)) {
            cursor_size_ = ci.dwSize;
            cursor_visible_ = ci.bVisible;
        }
        read_screen();
        enter_mode();
    } else {
        if (in != INVALID_HANDLE_VALUE)
            CloseHandle(in);
        if (out != INVALID_HANDLE_VALUE)
            CloseHandle(out);
        console_[1] = console_[2] = false;
        // No console: an invisible screen; the bytes of standard input are the keys.
        pc::video_init(video_, 3, 25, 80, true);
        video_.cursor[0].row = 22;
        stdin_ = GetStdHandle(STD_INPUT_HANDLE);
        if (!stdin_ || stdin_ == INVALID_HANDLE_VALUE) {
            stdin_ = nullptr;
            input_eof_ = true;
        }
        decoder_.options.lf_is_enter = true;
        decoder_.options.utf8 = false;
    }
    start_cursor_start_ = video_.cursor_start;
    start_cursor_end_ = video_.cursor_end;
}

console_pc::~console_pc()
{
    finish(0);
}

// Keys one by one, unechoed; Ctrl-C a key like any other (the program acts on
// it at its break check points); console size changes reported.
void console_pc::enter_mode()
{
    if (!in_ || in_our_mode_)
        return;
    DWORD mode = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS |
                 (in_mode_ & (ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE));
    if (mouse_on_)
        mode = (mode | ENABLE_MOUSE_INPUT) & ~DWORD(ENABLE_QUICK_EDIT_MODE);
    SetConsoleMode(in_, mode);
    in_our_mode_ = true;
    InterlockedExchange(&g_in_ours, 1);
}

void console_pc::leave_mode()
{
    if (!in_ || !in_our_mode_)
        return;
    InterlockedExchange(&g_in_ours, 0);
    SetConsoleMode(in_, in_mode_);
    SetConsoleMode(out_, out_mode_);
    in_our_mode_ = false;
}

// The picture finished, the cursor shown as it was found, the modes back.
// final_position: the cursor goes where the script's next output belongs.
void console_pc::give_back(bool final_position)
{
    if (!in_ || !in_our_mode_)
        return;
    present();
    if (final_position)
        end_position();
    CONSOLE_CURSOR_INFO ci{cursor_size_, cursor_visible_ ? TRUE : FALSE};
    SetConsoleCursorInfo(out_, &ci);
    shown_visible_ = shown_size_ = -1;
    leave_mode();
    if (final_position && end_scrolls_) {
        DWORD written = 0;
        WriteConsoleW(out_, L"\n", 1, &written, nullptr);
    }
}

void console_pc::end_position()
{
    // The script's next output starts on a line below everything that
    // stays: the console's text and what the program left, and never above
    // the program's own cursor; below the last row the console scrolls.
    const pc::cell* page = pc::video_page(video_, video_.active_page);
    const pc::cursor_pos& cur = video_.cursor[video_.active_page];
    const int rows = video_.rows < win_rows_ ? video_.rows : win_rows_;
    int end = cur.row + (cur.col > 0 ? 1 : 0);
    for (int r = rows - 1; r >= end; r--) {
        bool stays = false;
        for (int c = 0; c < video_.cols && !stays; c++) {
            uint8_t ch = page[size_t(r) * size_t(video_.cols) + size_t(c)].ch;
            stays = ch != ' ' && ch != 0 && ch != 0xFF;
        }
        if (stays) {
            end = r + 1;
            break;
        }
    }
    end_scrolls_ = end >= rows;
    int row = end_scrolls_ ? rows - 1 : end;
    SetConsoleCursorPosition(out_, COORD{SHORT(win_left_), SHORT(win_top_ + row)});
    shown_row_ = row;
    shown_col_ = 0;
}

int console_pc::finish(int code)
{
    if (finished_)
        return code & 0xFF;
    finished_ = true;
    speaker::speaker_close();
    give_back(true);
    return code & 0xFF;
}

void console_pc::exit(int code)
{
    int c = finish(code);
    std::fflush(nullptr);
    ExitProcess(UINT(c));
}

bool console_pc::take_break()
{
    return break_flag_take();
}

void console_pc::take_break_flag()
{
    // A Ctrl-Break (or a Ctrl-C the console handled itself) is Ctrl-C in the
    // keyboard queue, where the break check points find it.
    if (break_flag_take())
        queue_key(pc::keys::ctrl_letter('c'));
}

void console_pc::break_default()
{
    // The break goes on to whatever started us: the console's own Ctrl-C, which
    // ends this program as Windows ends it and tells cmd to ask whether to
    // terminate the batch job.
    finish(0);
    std::fflush(nullptr);
    InterlockedExchange(&g_handing_on, 1);
    SetConsoleCtrlHandler(nullptr, FALSE);
    if (GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0))
        Sleep(5000);  // the default action ends the process meanwhile
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

bool console_pc::set_video_mode(uint8_t mode, int rows)
{
    if (mode != 3 || rows != video_.rows)
        return false;
    pc::video_init(video_, mode, rows, video_.cols, true);
    return true;
}

void console_pc::beep()
{
    // The console's own bell, as the BIOS teletype sounds it.
    DWORD done;
    if (out_)
        WriteConsoleW(out_, L"\a", 1, &done, nullptr);
}

}  // namespace win32
