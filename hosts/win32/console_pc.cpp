// The console host put together: start and end (the console given back on
// every way out: normal end, the error and break boxes, the break handed on;
// the break guard gives the input's mode back when the window closes), the
// poll the waits sleep in, and the machine's calls handed to the pieces that
// serve them.
#include "hosts/win32/console_pc.h"

#include <windows.h>

#include <cstdio>

#include "hosts/common/dos_process.h"
#include "hosts/common/text.h"
#include "hosts/common/timer.h"
#include "hosts/speaker/speaker.h"
#include "hosts/win32/break_guard.h"
#include "hosts/win32/command_line.h"
#include "hosts/win32/console_events.h"
#include "hosts/win32/dos_services.h"
#include "hosts/win32/environment.h"
#include "hosts/win32/script_io.h"
#include "hosts/win32/wait_time.h"

namespace win32 {

namespace {

constexpr int64_t input_fresh_ns = ns_per_ms;  // how long an empty input counts as known

}  // namespace

// --- start and end -------------------------------------------------------------

console_pc::console_pc()
{
    clock_.start();
    hosts::psp_init(psp_, command_tail());
    env_block_ = own_environment_block();
    speaker::speaker_open();
    break_guard_install();
    console_.look_at_standard_handles();
    // Keys and screen come from the console even when standard input or
    // output is redirected.
    if (console_.open()) {
        presenter_.attach(console_.output());
        presenter_.read_screen(video_);
        console_.enter_mode(mouse_.on());
    } else {
        // No console: an invisible screen; the bytes of standard input are the keys.
        pc::video_init(video_, 3, 25, 80, true);
        video_.cursor[0].row = 22;
        stdin_.open();
    }
    presenter_.note_start_cursor(video_);
}

console_pc::~console_pc()
{
    finish(0);
}

void console_pc::give_back(bool final_position)
{
    if (!console_.input() || !console_.in_our_mode())
        return;
    present();
    if (final_position)
        presenter_.end_position(video_);
    presenter_.give_cursor_back();
    console_.leave_mode();
    if (final_position)
        presenter_.end_line();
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
    break_hand_on();
}

// --- video ---------------------------------------------------------------------

bool console_pc::set_video_mode(uint8_t mode, int rows)
{
    if (mode != 3 || rows != video_.rows)
        return false;
    pc::video_init(video_, mode, rows, video_.cols, true);
    return true;
}

void console_pc::beep()
{
    presenter_.bell();
}

void console_pc::present()
{
    take_break_flag();
    presenter_.present(video_);
}

// --- input ---------------------------------------------------------------------

void console_pc::take_console_events()
{
    console_event e;
    while (!keyboard_full() && next_console_event(console_.input(), e)) {
        switch (e.what) {
        case console_event::kind::key:
            for (int n = e.repeat; n > 0; n--)
                queue_key(e.key);
            break;
        case console_event::kind::mouse: {
            int16_t row = pc::video_clamp_row(video_, e.y - presenter_.window_top());
            int16_t col = pc::video_clamp_col(video_, e.x - presenter_.window_left());
            for (int n = mouse_.take(e.buttons, e.wheel, e.double_click, row, col); n > 0; n--)
                pacing_.arrived();
            break;
        }
        case console_event::kind::resized:
            presenter_.resized();
            break;
        case console_event::kind::none:
            break;
        }
    }
}

void console_pc::pump(int64_t timeout_ns)
{
    take_break_flag();
    void* in = console_.input();
    if (!in) {
        if (stdin_.ended() || !stdin_.has_source()) {
            if (timeout_ns != 0)
                WaitForSingleObject(break_event(), timeout_ms(timeout_ns));
            return;
        }
        stdin_.take(timeout_ns, *this);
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
    HANDLE handles[2] = {in, break_event()};
    DWORD r = WaitForMultipleObjects(keyboard_full() ? 1 : 2, keyboard_full() ? handles + 1 : handles,
                                     FALSE, timeout_ms(timeout_ns));
    if (r == WAIT_OBJECT_0 && !keyboard_full())
        take_console_events();
    else if (r == WAIT_TIMEOUT && !keyboard_full())
        input_empty_ns_ = now_ns();
    take_break_flag();
}

// --- keyboard ------------------------------------------------------------------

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
    if (what == poll_for::time && console_.input())
        WaitForSingleObject(break_event(), timeout_ms(timeout_ns));
    else
        pump(timeout_ns);
}

void console_pc::present_if_lost()
{
    if (presenter_.present_needed())
        present();
}

// --- mouse ---------------------------------------------------------------------

int console_pc::mouse_reset()
{
    mouse_.clear();
    return console_.input() ? 3 : -2;
}

void console_pc::mouse_watch(bool on)
{
    // Quick edit would take the clicks for itself: off only while a wait
    // watches the mouse.
    if (console_.input() && mouse_.watch(on))
        console_.mode_changed(on);
}

bool console_pc::mouse_next(pc::mouse_event& e)
{
    pump(0);
    return mouse_.next(e);
}

// --- timer and clock -----------------------------------------------------------

uint32_t console_pc::ticks()
{
    return hosts::ticks_of_counts(counts_now());
}

pc::dos_date console_pc::date() { return local_date(); }

pc::dos_time console_pc::time_of_day() { return local_time_of_day(); }

int64_t console_pc::calendar_seconds() { return calendar_seconds_now(); }

int64_t console_pc::local_to_calendar(const pc::dos_date& d, const pc::dos_time& t)
{
    return calendar_seconds_of_local(d, t);
}

// --- speaker -------------------------------------------------------------------

void console_pc::speaker(uint16_t hz)
{
    speaker::speaker_tone(hz);
}

// --- DOS -----------------------------------------------------------------------

int console_pc::current_drive() { return win32::current_drive(); }

bool console_pc::current_directory(int drive, char* out, size_t size)
{
    return win32::current_directory(drive, out, size);
}

bool console_pc::disk_free(int drive, pc::disk_space& out) { return win32::disk_free(drive, out); }

std::string console_pc::host_path(const char* dos_path) const
{
    return hosts::cp437_to_utf8(dos_path);
}

int console_pc::file_open(const char* path)
{
    std::FILE* f = open_file(path);
    return f ? files_.add(f) : -1;
}

bool console_pc::file_exists(const char* path) { return win32::file_exists(path); }

int console_pc::run_command(const char* command)
{
    // The console in its own modes while the command runs, the cursor where
    // the program left it; Ctrl-C is the command's.
    bool had_console = console_.input() && console_.in_our_mode();
    if (had_console)
        give_back(false);
    int result = run_interpreter(command);
    if (had_console) {
        // What the command printed is on the screen now: read back, the
        // cursor where the command left it.
        presenter_.read_screen(video_);
        presenter_.forget_cursor_shape();
        console_.enter_mode(mouse_.on());
    }
    return result;
}

void console_pc::write_handle(int handle, const char* data, size_t count)
{
    // These writes serve the screen (the echoed command line erased, line
    // feeds): they go to the console even when the output is redirected, and
    // with no console onto the unseen screen only. Standard output and error
    // belong to the script; only a command run for the program writes there.
    if (handle != 1 && handle != 2)
        return;
    hosts::console_write(*this, data, count);
}

const char* console_pc::master_environment_block()
{
    // The live block of the cmd that started us; our own when it cannot be read.
    if (master_block_.empty()) {
        master_block_ = parent_environment_block();
        if (master_block_.empty())
            master_block_ = env_block_;
    }
    return master_block_.data();
}

// --- the shell side --------------------------------------------------------------

bool console_pc::script_write(int handle, const char* data, size_t count)
{
    // An output that is the console the program draws on gets the text on the
    // screen, at the cursor, so that the script's next output follows it
    // instead of being drawn over.
    if ((handle == 1 || handle == 2) && console_.is_standard(handle) && presenter_.attached()) {
        hosts::console_write(*this, data, count);
        return true;
    }
    return write_script(handle, data, count);
}

int console_pc::argument_count()
{
    if (!arguments_read_) {
        arguments_ = command_arguments();
        arguments_read_ = true;
    }
    return int(arguments_.size());
}

const char* console_pc::argument(int i)
{
    if (i < 0 || i >= argument_count())
        return nullptr;
    return arguments_[size_t(i)].c_str();
}

bool console_pc::screen_seen() { return presenter_.attached(); }

bool console_pc::input_ended() { return input_over() && key_count_ == 0; }

}  // namespace win32
