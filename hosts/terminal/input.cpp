// Input and waiting on the terminal host: the poll that sleeps until a key,
// a signal or a deadline, the decoder's events as BIOS keys, mouse events
// and cursor reports, the end of input, and the clock the waits keep to.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <poll.h>
#include <unistd.h>

#include "hosts/common/timer.h"
#include "hosts/terminal/signals.h"
#include "hosts/terminal/terminal_pc.h"

namespace terminal {

using hosts::pit_hz;

// --- keys ------------------------------------------------------------------------

void terminal_pc::take_break_flag()
{
    if (!g_break)
        return;
    g_break = 0;
    if (interrupt_on_break_)
        end_interrupted();
    // Ctrl-C typed (or the interrupt sent): a key, as on the PC. A terminal
    // has no Ctrl-Break, so this is the break too: it goes ahead of the keys
    // typed before it, where every break check finds it.
    if (keyboard_full())
        key_count_--;  // the newest key makes room, as a key typed into a full buffer is lost
    key_first_ = (key_first_ + key_capacity - 1) % key_capacity;
    keys_[key_first_] = pc::keys::ctrl_letter('c');
    key_count_++;
    pacing_.arrived();
}

int64_t terminal_pc::now_ns() const
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * ns_per_s + t.tv_nsec;
}

uint64_t terminal_pc::counts_now() const
{
    uint64_t us = uint64_t(now_ns() - start_mono_ns_) / 1000;
    return start_counts_of_day_ + us / 1000000 * pit_hz + us % 1000000 * pit_hz / 1000000;
}

void terminal_pc::decode_ready(bool timed_out)
{
    hosts::input_event ev;
    while (!keyboard_full() && hosts::decoder_next(decoder_, timed_out, ev)) {
        events_++;
        if (ev.kind != hosts::input_kind::cursor_report) {
            int64_t now = now_ns();
            if (now >= burst_end_ns_) {
                burst_end_ns_ = now + hosts::key_pacing::tick_ns;
                burst_count_ = 0;
            }
            burst_count_++;
        }
        switch (ev.kind) {
        case hosts::input_kind::key:
            queue_key(ev.key);
            break;
        case hosts::input_kind::mouse: {
            if (!mouse_on_ || mouse_events_.size() >= 32)
                break;
            mouse_events_.push_back(ev.mouse);
            pacing_.arrived();
            if (ev.mouse.action == pc::mouse_action::press) {
                int b = int(ev.mouse.button);
                int64_t now = now_ns();
                if (last_press_ns_[b] && now - last_press_ns_[b] < 400 * 1000000) {
                    pc::mouse_event dbl = ev.mouse;
                    dbl.action = pc::mouse_action::double_click;
                    mouse_events_.push_back(dbl);
                    last_press_ns_[b] = 0;
                } else {
                    last_press_ns_[b] = now;
                }
            }
            break;
        }
        case hosts::input_kind::cursor_report:
            take_report(ev.row, ev.col);
            break;
        case hosts::input_kind::none:
            break;
        }
    }
    if (hosts::decoder_pending(decoder_)) {
        // A control string (a terminal's answer) may be long: its time
        // runs from the last byte that came of it.
        if (esc_deadline_ == 0 || decoder_.in_string)
            esc_deadline_ = now_ns() + esc_wait_ns;
    } else {
        esc_deadline_ = 0;
    }
}

void terminal_pc::take_report(int row, int col)
{
    // The answer to the one request outstanding, however late it comes.
    report_outstanding_ = false;
    decoder_.options.expect_cpr = false;
    got_report_ = true;
    report_row_ = row;
    report_col_ = col;
    if (report_after_stop_) {
        report_after_stop_ = false;
        // The cursor is not where the stop left it: the shell wrote there,
        // and the program's next output belongs below that.
        int r = pc::video_clamp_row(video_, row);
        int c = pc::video_clamp_col(video_, col);
        if ((r != restore_row_ || c != 0) &&
            (floor_row_ < r || (floor_row_ == r && floor_col_ < c))) {
            floor_row_ = r;
            floor_col_ = c;
        }
    }
}

void terminal_pc::take_input(const uint8_t* data, size_t n)
{
    while (n > 0) {
        size_t used = hosts::decoder_push(decoder_, data, n);
        data += used;
        n -= used;
        decode_ready(false);
        if (used == 0)
            break;  // the keyboard is full: the rest is dropped
    }
}

void terminal_pc::read_input()
{
    // Byte by byte, and only up to the end of the first whole event: what
    // follows stays in the terminal's queue (or the pipe) for whoever reads
    // next, the shell included. A bounded number of bytes a call, so a flood
    // of what decodes to nothing still lets the caller look at its clock.
    uint64_t before = events_;
    for (int budget = 256; budget > 0; budget--) {
        uint8_t b;
        ssize_t got = ::read(input_fd_, &b, 1);
        if (got == 1) {
            take_input(&b, 1);
            if (events_ != before && !hosts::decoder_pending(decoder_))
                return;
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            input_eof_ = true;
            decode_ready(true);
            return;
        } else if (errno == EAGAIN) {
            return;
        }
        struct pollfd more{input_fd_, POLLIN, 0};
        if (::poll(&more, 1, 0) <= 0 || !(more.revents & (POLLIN | POLLHUP | POLLERR)))
            return;
    }
}

void terminal_pc::pump(int64_t timeout_ns, bool want_key)
{
    handle_signals();
    int64_t now = now_ns();
    bool esc_limited = false;
    if (esc_deadline_ != 0) {
        int64_t left = esc_deadline_ - now;
        if (left <= 0) {
            decode_ready(true);
            esc_deadline_ = 0;
            return;
        }
        if (timeout_ns < 0 || left < timeout_ns) {
            timeout_ns = left;
            esc_limited = true;
        }
    }
    struct pollfd fds[2];
    int n = 0;
    if (g_wake[0] >= 0)
        fds[n++] = {g_wake[0], POLLIN, 0};
    // Input is read only for a key (or mouse event) the program asks for,
    // an answer the terminal owes, or the rest of a key begun.
    int input_index = -1;
    bool want_input = (want_key && key_count_ == 0 && looks_after_take_ == 0 && !burst_spent(now)) ||
                      report_outstanding_ || hosts::decoder_pending(decoder_);
    if (want_key && burst_spent(now) && (timeout_ns < 0 || burst_end_ns_ - now < timeout_ns))
        timeout_ns = burst_end_ns_ - now;  // then input is read again
    if (input_fd_ >= 0 && !input_eof_ && want_input && decoder_.len < hosts::decoder_capacity) {
        input_index = n;
        fds[n++] = {input_fd_, POLLIN, 0};
    }
    int ms = timeout_ns < 0 ? -1 : int((timeout_ns + 999999) / 1000000);
    int r = ::poll(fds, nfds_t(n), ms);
    if (r < 0) {
        handle_signals();
        return;
    }
    if (g_wake[0] >= 0 && (fds[0].revents & POLLIN)) {
        char buf[64];
        while (::read(g_wake[0], buf, sizeof buf) > 0) {
        }
        handle_signals();
    }
    if (input_index >= 0 && fds[input_index].revents)
        read_input();
    if (esc_limited && esc_deadline_ != 0 && now_ns() >= esc_deadline_) {
        decode_ready(true);
        esc_deadline_ = 0;
    }
}

bool terminal_pc::key_peek_now(pc::key_code& k)
{
    take_break_flag();
    // The last looks on the way out find what is queued and read nothing
    // more: a swallowing loop ends whatever is still coming in, and what was
    // typed after the key that ended the wait is left for the shell.
    pump(0, false);
    if (key_count_ == 0)
        return false;
    k = keys_[key_first_];
    return true;
}

void terminal_pc::poll(int64_t timeout_ns, poll_for what)
{
    pump(timeout_ns, what == poll_for::key);
}

void terminal_pc::present_if_lost()
{
    if (need_present_) {
        need_present_ = false;
        present();
    }
}

void terminal_pc::request_report(bool after_stop)
{
    // One request at a time: a second one's answer would come when nobody
    // expects it, and read as a key (F3 and its modified forms look the same).
    if (report_outstanding_ || tty_ < 0 || !raw_ || plain_)
        return;
    write_tty("\033[6n", 4);
    report_outstanding_ = true;
    report_asked_ns_ = now_ns();
    report_after_stop_ = after_stop;
    decoder_.options.expect_cpr = true;
}

// Asks the terminal where its cursor stands and waits for the answer up to
// the time limit; true with report_row_ and report_col_ set. A late answer is
// still taken as the answer when it comes, never as a key.
void terminal_pc::begin_cursor_report()
{
    got_report_ = false;
    request_report(false);
}

bool terminal_pc::ask_cursor_report()
{
    begin_cursor_report();
    return await_cursor_report();
}

// Waits for the answer to the request outstanding (or just answered), up to
// the time limit from the request; true with report_row_ and report_col_ set.
bool terminal_pc::await_cursor_report()
{
    report_after_stop_ = false;  // whatever was asked, this answer is ours
    int64_t deadline = report_asked_ns_ + report_wait_ns;
    while (!got_report_ && report_outstanding_) {
        int64_t left = deadline - now_ns();
        if (left <= 0)
            break;
        pump(left, false);
    }
    return got_report_;
}

// Before the terminal goes back to its own mode: an answer still owed would
// be echoed there as text, so it is waited for, up to twice the time limit
// from the request (a terminal that never answers costs nothing more).
void terminal_pc::await_outstanding_report()
{
    int64_t deadline = report_asked_ns_ + 2 * report_wait_ns;
    while (report_outstanding_) {
        int64_t left = deadline - now_ns();
        if (left <= 0)
            break;
        pump(left, false);
    }
}


// --- mouse ---------------------------------------------------------------------

int terminal_pc::mouse_reset()
{
    mouse_events_.clear();
    if (tty_ < 0 || plain_)
        return -2;
    const char* term = std::getenv("TERM");
    if (term && (std::strcmp(term, "dumb") == 0 || std::strcmp(term, "linux") == 0))
        return -2;  // no xterm mouse reports there
    return 3;
}

void terminal_pc::mouse_watch(bool on)
{
    if (tty_ < 0 || on == mouse_on_)
        return;
    if (on) {
        write_tty("\033[?1000h\033[?1006h", 16);
        mouse_ever_ = true;
    } else {
        write_tty("\033[?1006l\033[?1000l", 16);
        mouse_events_.clear();
    }
    mouse_on_ = on;
    update_restore_text();
}

bool terminal_pc::mouse_next(pc::mouse_event& e)
{
    pump(0, true);
    if (mouse_events_.empty())
        return false;
    e = mouse_events_.front();
    mouse_events_.erase(mouse_events_.begin());
    return true;
}

// --- time ----------------------------------------------------------------------

uint32_t terminal_pc::ticks()
{
    return hosts::ticks_of_counts(counts_now());
}

pc::dos_date terminal_pc::date()
{
    time_t t = std::time(nullptr);
    struct tm lt;
    localtime_r(&t, &lt);
    return {uint16_t(lt.tm_year + 1900), uint8_t(lt.tm_mon + 1), uint8_t(lt.tm_mday),
            uint8_t(lt.tm_wday)};
}

pc::dos_time terminal_pc::time_of_day()
{
    struct timespec real;
    clock_gettime(CLOCK_REALTIME, &real);
    time_t t = real.tv_sec;
    struct tm lt;
    localtime_r(&t, &lt);
    return {uint8_t(lt.tm_hour), uint8_t(lt.tm_min), uint8_t(lt.tm_sec),
            uint8_t(real.tv_nsec / 10000000)};
}

int64_t terminal_pc::calendar_seconds()
{
    return int64_t(std::time(nullptr));
}

}  // namespace terminal
