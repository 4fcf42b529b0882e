// Input on the terminal host: the poll the waits sleep in until a key, a
// signal or a deadline, what the input reader decodes taken in as BIOS keys,
// mouse events and cursor reports, and the cursor report requests.
#include <cstdlib>
#include <cstring>

#include <poll.h>

#include "hosts/terminal/signals.h"
#include "hosts/terminal/terminal_pc.h"

namespace terminal {

// --- keys ------------------------------------------------------------------------

void terminal_pc::take_break_flag()
{
    if (!take_break_signal())
        return;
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

void terminal_pc::input_mouse(const pc::mouse_event& e)
{
    if (!mouse_on_ || mouse_events_.size() >= 32)
        return;
    mouse_events_.push_back(e);
    pacing_.arrived();
    if (e.action == pc::mouse_action::press) {
        int b = int(e.button);
        int64_t now = now_ns();
        if (last_press_ns_[b] && now - last_press_ns_[b] < 400 * 1000000) {
            pc::mouse_event dbl = e;
            dbl.action = pc::mouse_action::double_click;
            mouse_events_.push_back(dbl);
            last_press_ns_[b] = 0;
        } else {
            last_press_ns_[b] = now;
        }
    }
}

void terminal_pc::input_report(int row, int col)
{
    // The answer to the one request outstanding, however late it comes.
    report_outstanding_ = false;
    reader_.options().expect_cpr = false;
    got_report_ = true;
    report_row_ = row;
    report_col_ = col;
    if (report_after_stop_) {
        report_after_stop_ = false;
        // The cursor is not where the stop left it: the shell wrote there,
        // and the program's next output belongs below that.
        int r = pc::video_clamp_row(video_, row);
        int c = pc::video_clamp_col(video_, col);
        if ((r != restore_.stop_row() || c != 0) &&
            (floor_row_ < r || (floor_row_ == r && floor_col_ < c))) {
            floor_row_ = r;
            floor_col_ = c;
        }
    }
}

void terminal_pc::pump(int64_t timeout_ns, bool want_key)
{
    handle_signals();
    int64_t now = now_ns();
    bool esc_limited = false;
    if (reader_.esc_deadline() != 0) {
        int64_t left = reader_.esc_deadline() - now;
        if (left <= 0) {
            reader_.time_out(*this);
            return;
        }
        if (timeout_ns < 0 || left < timeout_ns) {
            timeout_ns = left;
            esc_limited = true;
        }
    }
    struct pollfd fds[2];
    int n = 0;
    const int wake = wake_fd();
    if (wake >= 0)
        fds[n++] = {wake, POLLIN, 0};
    // Input is read only for a key (or mouse event) the program asks for,
    // an answer the terminal owes, or the rest of a key begun.
    int input_index = -1;
    const bool spent = reader_.burst_spent(now);
    bool want_input = (want_key && key_count_ == 0 && looks_after_take_ == 0 && !spent) ||
                      report_outstanding_ || reader_.pending();
    if (want_key && spent && (timeout_ns < 0 || reader_.burst_end() - now < timeout_ns))
        timeout_ns = reader_.burst_end() - now;  // then input is read again
    if (want_input && reader_.readable()) {
        input_index = n;
        fds[n++] = {reader_.fd(), POLLIN, 0};
    }
    int ms = timeout_ns < 0 ? -1 : int((timeout_ns + 999999) / 1000000);
    int r = ::poll(fds, nfds_t(n), ms);
    if (r < 0) {
        handle_signals();
        return;
    }
    if (wake >= 0 && (fds[0].revents & POLLIN)) {
        drain_wake();
        handle_signals();
    }
    if (input_index >= 0 && fds[input_index].revents)
        reader_.read(*this);
    if (esc_limited && reader_.esc_deadline() != 0 && now_ns() >= reader_.esc_deadline())
        reader_.time_out(*this);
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
    reader_.options().expect_cpr = true;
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

}  // namespace terminal
