// Signals and giving the terminal back: the handlers (a flag and a wake-up,
// or the terminal restored before a stop or death), raw mode in and out, the
// orderly give-back at the end or before a command, and the host's answer to
// stops, resizes and breaks at its check points.
#include "hosts/terminal/signals.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "hosts/terminal/terminal_pc.h"

#ifdef KLIV_HAVE_SPEAKER
#include "hosts/speaker/speaker.h"
#endif

namespace terminal {

// --- what the signal handlers share (async-signal-safe use only) -------------
volatile sig_atomic_t g_break = 0;
int g_wake[2] = {-1, -1};
int g_tty = -1;
struct termios g_cooked;

namespace {

volatile sig_atomic_t g_resumed = 0;
volatile sig_atomic_t g_stops = 0;  // stops that gave the terminal back first
volatile sig_atomic_t g_winch = 0;
volatile sig_atomic_t g_raw = 0;
volatile sig_atomic_t g_plain = 0;  // plain lines: nothing to erase, no modes to send
struct termios g_raw_mode;
// The bytes that give the terminal and the screen back at a signal, made
// ahead at each present: every cell the program drew is erased, colours,
// mouse and cursor shape go back, and the cursor goes where the shell's next
// output belongs. Two texts a generation: for an end and for a stop. The
// handler reads the generation last completed. Each generation's buffers
// grow with the rows drawn (a row's erase takes at most restore_per_row
// bytes), so no screen is too large to erase.
constexpr size_t restore_per_row = 24, restore_fixed = 128;
char* g_restore[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
size_t g_restore_capacity[2] = {0, 0};
volatile sig_atomic_t g_restore_which = 0;
volatile sig_atomic_t g_restore_len[2][2] = {{0, 0}, {0, 0}};
constexpr char default_restore[] = "\033[0m\033[?1006l\033[?1000l\033[?25h";

void wake()
{
    if (g_wake[1] >= 0) {
        char b = 1;
        ssize_t r = ::write(g_wake[1], &b, 1);
        (void)r;
    }
}

void silence_speaker()
{
#ifdef KLIV_HAVE_SPEAKER
    speaker::speaker_tone(0);
#endif
}

// The screen, colours, mouse and cursor back, then the terminal's own mode.
// stop: the program goes on later and is drawn again, so the cursor goes
// below the picture, where the shell's lines do not run into it.
void emergency_restore(bool stop)
{
    if (g_tty < 0 || !g_raw)
        return;
    int which = g_restore_which;
    int len = g_restore_len[which][stop ? 1 : 0];
    if (g_plain) {
        // Plain lines: nothing was drawn, no mode was sent.
    } else if (len > 0) {
        write_all_fd(g_tty, g_restore[which][stop ? 1 : 0], size_t(len));
    } else {
        write_all_fd(g_tty, default_restore, sizeof default_restore - 1);
    }
    tcsetattr(g_tty, TCSADRAIN, &g_cooked);
}

void on_break(int)
{
    int saved = errno;
    g_break = 1;
    wake();
    errno = saved;
}

void on_winch(int)
{
    int saved = errno;
    g_winch = 1;
    wake();
    errno = saved;
}

// Raises sig with it let through the mask (a handler runs with its own
// signal blocked), so that its action, set back to the default, is taken.
void raise_unblocked(int sig)
{
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, sig);
    sigprocmask(SIG_UNBLOCK, &s, nullptr);
    raise(sig);
}

void on_fatal(int sig)
{
    emergency_restore(false);
    g_raw = 0;
    silence_speaker();
    signal(sig, SIG_DFL);
    raise_unblocked(sig);
}

void on_stop(int sig)
{
    int saved = errno;
    bool was_raw = g_raw;
    emergency_restore(true);
    silence_speaker();
    struct sigaction dfl{}, mine{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, &mine);
    raise_unblocked(sig);  // stops here until continued
    sigaction(sig, &mine, nullptr);
    if (was_raw && g_tty >= 0) {
        tcsetattr(g_tty, TCSADRAIN, &g_raw_mode);
        g_raw = 1;
    }
    g_stops = g_stops + 1;
    g_resumed = 1;
    wake();
    errno = saved;
}

void on_cont(int)
{
    int saved = errno;
    if (g_raw && g_tty >= 0)
        tcsetattr(g_tty, TCSADRAIN, &g_raw_mode);
    g_resumed = 1;
    wake();
    errno = saved;
}

// One call a signal: the handler goes in and the old action comes out. Run
// with every signal blocked (see all_blocked), so one that comes while the
// handler stands in for an ignored action waits, and is dropped when the
// ignored action goes back.
void install(int sig, void (*handler)(int), bool keep_ignored)
{
    struct sigaction sa{}, old{};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    if (sigaction(sig, &sa, &old) != 0)
        return;
    // A signal the shell told us to ignore (a background job's interrupt) stays ignored.
    if (keep_ignored && old.sa_handler == SIG_IGN)
        sigaction(sig, &old, nullptr);
}

// Every signal blocked for the life of the object, the caller's mask back after.
struct all_blocked {
    sigset_t saved;
    all_blocked()
    {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &saved);
    }
    ~all_blocked() { sigprocmask(SIG_SETMASK, &saved, nullptr); }
    all_blocked(const all_blocked&) = delete;
    all_blocked& operator=(const all_blocked&) = delete;
};

// Signals whose default action ends the process, caught so that the
// terminal is given back first; the first row also ends a process that was
// told to ignore them only through the handler (a crash is a crash).
constexpr int crash_signals[] = {SIGTERM, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int ending_signals[] = {
    SIGHUP, SIGPIPE, SIGQUIT, SIGXCPU, SIGXFSZ, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
    SIGPROF, SIGTRAP, SIGSYS,
#ifdef SIGIO
    SIGIO,
#endif
#if defined(SIGPOLL) && (!defined(SIGIO) || SIGPOLL != SIGIO)
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

}  // namespace

bool write_all_fd(int fd, const char* data, size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                struct pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            return false;
        }
        data += w;
        n -= size_t(w);
    }
    return true;
}


void open_wake_pipe()
{
    int p[2];
    if (::pipe(p) != 0)
        return;
    for (int i = 0; i < 2; i++) {
        // Never on a standard descriptor, whatever was closed at start.
        int fd = fcntl(p[i], F_DUPFD_CLOEXEC, 3);
        ::close(p[i]);
        if (fd >= 0)
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        g_wake[i] = fd;
    }
}

void catch_signals()
{
    all_blocked blocked;
    install(SIGINT, on_break, true);
    for (int sig : crash_signals)
        install(sig, on_fatal, false);
    // A signal the caller ignores (nohup, a closed pipe that is not to
    // matter) stays ignored: it ends nothing.
    for (int sig : ending_signals)
        install(sig, on_fatal, true);
#ifdef SIGRTMIN
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++)
        install(sig, on_fatal, true);
#endif
}

void catch_job_control()
{
    all_blocked blocked;
    install(SIGTSTP, on_stop, true);
    install(SIGTTIN, on_stop, true);
    install(SIGTTOU, on_stop, true);
    install(SIGCONT, on_cont, false);
    install(SIGWINCH, on_winch, false);
}

// --- raw mode and the give-back ----------------------------------------------

void terminal_pc::enter_raw()
{
    if (tty_ < 0)
        return;
    g_raw_mode = g_cooked;
    // Keys arrive one by one, unechoed; the interrupt, quit and suspend keys
    // keep their signals so a calling script sees them too. The terminal's
    // own translation of Enter stays: what the program does not read (keys
    // typed ahead for the script's next read) is as the terminal made it.
    g_raw_mode.c_iflag &= ~tcflag_t(IGNCR | IXON | ISTRIP);
    g_raw_mode.c_lflag &= ~tcflag_t(ICANON | ECHO | ECHONL | IEXTEN);
    g_raw_mode.c_lflag |= ISIG;
    g_raw_mode.c_cc[VMIN] = 1;
    g_raw_mode.c_cc[VTIME] = 0;
    tcsetattr(tty_, TCSADRAIN, &g_raw_mode);
    raw_ = true;
    g_raw = 1;
    g_plain = plain_ ? 1 : 0;
}

void terminal_pc::leave_raw()
{
    if (tty_ < 0 || !raw_)
        return;
    g_raw = 0;
    tcsetattr(tty_, TCSADRAIN, &g_cooked);
    raw_ = false;
}

// Colours, mouse and cursor back to the terminal's own. final_position: the
// cursor goes where the script's next output belongs.
void terminal_pc::give_back(bool final_position)
{
    if (tty_ < 0 || !raw_)
        return;
    if (plain_) {
        print_plain_rows();  // what stays, as lines
        leave_raw();
        return;
    }
    present();
    out_.clear();
    render_plain(shown_, out_);
    if (mouse_on_) {
        out_ += "\033[?1006l\033[?1000l";
        mouse_on_ = false;
    }
    render_own_cursor_style(shown_, out_);
    const pc::cursor_pos& cur = video_.cursor[video_.active_page];
    int row = cur.row - view_top_, col = cur.col;
    if (final_position) {
        row = end_row();
        col = 0;
        if (row >= shown_.rows) {
            // Below the last row: the terminal scrolls one line up.
            char buf[16];
            int len = std::snprintf(buf, sizeof buf, "\033[%dH\n", shown_.rows);
            out_.append(buf, size_t(len));
            row = shown_.rows - 1;
        }
    }
    if (row < 0)
        row = 0;
    if (row >= shown_.rows)
        row = shown_.rows - 1;
    if (col >= shown_.cols)
        col = shown_.cols - 1;
    shown_.row = shown_.col = -1;
    render_move(shown_, row, col, out_);
    out_ += "\033[?25h";
    shown_.cursor_visible = 1;
    write_tty(out_.data(), out_.size());
    await_outstanding_report();
    leave_raw();
}

// The start of a line below everything that stays: the terminal's own text
// above the fresh row (while any of it is still shown), what the program
// drew and left, what a command or the shell printed, and the program's
// cursor. A program that blanked its prompt on the fresh row and stands at
// the start of the next one goes on on the fresh row, as after the echoed
// command on the PC.
int terminal_pc::end_row() const
{
    const int fresh = fresh_terminal_row();
    int end = 0;
    if (fresh > 0) {
        bool own_text = false;
        for (int r = 0; r < fresh && r < shown_.rows && !own_text; r++)
            for (int c = 0; c < shown_.cols && !own_text; c++)
                own_text = shown_.cells[size_t(r) * size_t(shown_.cols) + size_t(c)].state == shown::unknown;
        if (own_text)
            end = fresh;
    }
    for (int r = shown_.rows - 1; r >= end; r--) {
        bool stays = false;
        for (int c = 0; c < shown_.cols && !stays; c++) {
            const shown_cell& cell = shown_.cells[size_t(r) * size_t(shown_.cols) + size_t(c)];
            // NUL and 255 show as blanks too.
            bool blank = cell.attr == 0x07 && (cell.ch == 0 || cell.ch == 0xFF);
            stays = !blank && !shows_nothing(r, c, cell);
        }
        if (stays) {
            end = r + 1;
            break;
        }
    }
    if (floor_row_ >= 0) {
        int f = floor_row_ + (floor_col_ > 0 ? 1 : 0);
        end = f > end ? f : end;
    }
    const pc::cursor_pos& cur = video_.cursor[video_.active_page];
    int row = cur.row - view_top_;
    if (fresh >= 0 && row == fresh + 1 && cur.col == 0) {
        bool blank = true;
        for (int c = 0; c < video_.cols && blank; c++)
            blank = render_is_plain_blank(pc::video_at(video_, video_.active_page, fresh_row_, c));
        if (blank)
            row = fresh;
    }
    if (cur.col > 0)
        row++;
    if (row > shown_.rows)
        row = shown_.rows;
    return row > end ? row : end;
}

// A cell the terminal shows as its own: never drawn, a plain blank, or the
// fresh row's echoed command line, which the terminal never showed.
bool terminal_pc::shows_nothing(int row, int col, const shown_cell& s) const
{
    if (s.state == shown::unknown)
        return true;
    if (s.ch == ' ' && s.attr == 0x07)
        return true;
    return row == fresh_terminal_row() && s.attr == 0x07 &&
           s.ch == (size_t(col) < echo_.size() ? uint8_t(echo_[size_t(col)]) : ' ');
}

void terminal_pc::update_restore_text()
{
    // Each row's drawn cells, from the first to the last, looked at again
    // only in the rows drawn since the last time; no row below the lowest one
    // drawn holds any.
    // A new start of the renderer (a change of size) has drawn nothing yet.
    const int rows = shown_.rows, cols = shown_.cols;
    if (restore_generation_ != shown_.generation) {
        restore_generation_ = shown_.generation;
        restore_extent_.assign(size_t(rows), restore_span{-1, -1});
    }
    const int fresh = fresh_terminal_row();
    int lowest = shown_.lowest_drawn > fresh ? shown_.lowest_drawn : fresh;
    int last_row = lowest < rows ? lowest : rows - 1;
    for (int r = shown_.touched_first; r <= shown_.touched_last && r < rows; r++) {
        render_state::span& drawn = shown_.touched[size_t(r)];
        if (drawn.from < 0)
            continue;
        // Cells outside the columns drawn are as they were: the old extent
        // holds there, and only the columns drawn are looked at again, with
        // what lies between them and the old extent's ends when needed.
        const shown_cell* row = shown_.cells.data() + size_t(r) * size_t(cols);
        auto drawn_at = [&](int c) { return !shows_nothing(r, c, row[c]); };
        restore_span old = restore_extent_[size_t(r)], span{-1, -1};
        const int a = drawn.from, b = drawn.to < cols ? drawn.to : cols;
        if (old.first >= 0 && old.first < a) {
            span.first = old.first;
        } else {
            for (int c = a; c < b && span.first < 0; c++)
                if (drawn_at(c))
                    span.first = c;
            for (int c = b; c <= old.last && span.first < 0; c++)
                if (drawn_at(c))
                    span.first = c;
        }
        if (old.last >= b) {
            span.last = old.last;
        } else {
            for (int c = b - 1; c >= a && span.last < 0; c--)
                if (drawn_at(c))
                    span.last = c;
            for (int c = a - 1; old.first >= 0 && c >= old.first && span.last < 0; c--)
                if (drawn_at(c))
                    span.last = c;
        }
        if (span.first < 0 || span.last < 0)
            span = restore_span{-1, -1};
        restore_extent_[size_t(r)] = span;
        drawn = render_state::span{};
    }
    shown_.touched_first = rows;
    shown_.touched_last = -1;

    const int next = 1 - g_restore_which;
    const size_t need = restore_fixed + restore_per_row * size_t(last_row + 1);
    if (g_restore_capacity[next] < need) {
        // The handler reads only the other generation: this one is free.
        for (int k = 0; k < 2; k++) {
            delete[] g_restore[next][k];
            g_restore[next][k] = new (std::nothrow) char[need];
        }
        g_restore_capacity[next] = g_restore[next][0] && g_restore[next][1] ? need : 0;
        if (g_restore_capacity[next] == 0) {
            // No memory: colours, mouse and cursor at least.
            g_restore_len[next][0] = 0;
            g_restore_len[next][1] = 0;
            g_restore_which = next;
            return;
        }
    }
    char* text = g_restore[next][0];
    size_t n = 0;
    auto add = [&](const char* bytes, size_t len) {
        std::memcpy(text + n, bytes, len);
        n += len;
    };
    add("\033[m", 3);
    if (mouse_on_)
        add("\033[?1006l\033[?1000l", 16);
    if (shown_.cursor_shape != 0)
        add("\033[0 q", 5);
    auto number = [&](int v) {
        char digits[12];
        size_t len = 0;
        do {
            digits[len++] = char('0' + v % 10);
            v /= 10;
        } while (v > 0 && len < sizeof digits);
        while (len > 0)
            text[n++] = digits[--len];
    };
    char buf[48];
    for (int r = 0; r <= last_row; r++) {
        const restore_span& span = restore_extent_[size_t(r)];
        if (span.first < 0)
            continue;
        add("\033[", 2);
        number(r + 1);
        text[n++] = ';';
        number(span.first + 1);
        add("H\033[", 3);
        number(span.last - span.first + 1);
        text[n++] = 'X';
    }
    const size_t erase = n;
    // A stop: below everything drawn, so the shell's next lines do not run
    // into the picture that comes back.
    char* stop = g_restore[next][1];
    std::memcpy(stop, text, erase);
    int row = lowest + 1;
    restore_row_ = row < rows ? row : rows - 1;
    int len = row >= rows ? std::snprintf(buf, sizeof buf, "\033[%dH\r\n\033[?25h", rows)
                          : std::snprintf(buf, sizeof buf, "\033[%dH\033[?25h", row + 1);
    std::memcpy(stop + erase, buf, size_t(len));
    g_restore_len[next][1] = int(erase + size_t(len));
    // An end: the shell's next output where the program's own would go, on
    // the fresh row, never above what a command printed.
    row = fresh_terminal_row() >= 0 ? fresh_terminal_row() : 0;
    int col = 0;
    if (floor_row_ >= 0 && (floor_row_ > row || (floor_row_ == row && floor_col_ > col))) {
        row = floor_row_;
        col = floor_col_;
    }
    add(buf, size_t(std::snprintf(buf, sizeof buf, "\033[%d;%dH\033[?25h", row + 1, col + 1)));
    g_restore_len[next][0] = int(n);
    g_restore_which = next;
}

// --- check points -------------------------------------------------------------

void terminal_pc::handle_signals()
{
    // Not while the picture is being placed anew: the signals wait for its end.
    if (placing_)
        return;
    struct placing_now {
        bool& flag;
        explicit placing_now(bool& f) : flag(f) { flag = true; }
        ~placing_now() { flag = false; }
    } placing(placing_);
    bool stopped = false;
    if (plain_) {
        // Plain lines keep no picture to place again.
        g_resumed = 0;
        g_winch = 0;
        stops_seen_ = g_stops;
        return;
    }
    if (g_resumed) {
        g_resumed = 0;
        stopped = g_stops != stops_seen_;
        stops_seen_ = g_stops;
        if (stopped) {
            // The stop erased the picture and the shell wrote below it (the
            // job's state, the fg line), maybe scrolling: drawn anew below
            // that, at the terminal's size now.
            g_winch = 0;
            after_stop();
        } else {
            // Continued without our stop (SIGSTOP): everything drawn is drawn
            // again, except the fresh row's echo, which the terminal never showed.
            render_invalidate(shown_);
            int fresh = fresh_terminal_row();
            if (fresh >= 0 && fresh < shown_.rows)
                for (int c = 0; c < shown_.cols; c++) {
                    shown_cell& cell = shown_.cells[size_t(fresh) * size_t(shown_.cols) + size_t(c)];
                    if (cell.state == shown::stale && shows_nothing(fresh, c, cell))
                        cell.state = shown::known;
                }
        }
        if (mouse_on_)
            write_tty("\033[?1000h\033[?1006h", 16);
#ifdef KLIV_HAVE_SPEAKER
        if (tone_)
            speaker::speaker_tone(tone_);
#endif
        need_present_ = true;
    }
    if (g_winch) {
        g_winch = 0;
        int rows = 0, cols = 0;
        if (raw_ && terminal_size(tty_, rows, cols) && (rows != shown_.rows || cols != shown_.cols))
            after_resize(rows, cols);
    }
}

void terminal_pc::anchor_fresh_row(int t, int rows, int cols)
{
    int shape = shown_.cursor_shape;
    std::string lead;
    t = scroll_fresh_row(t < 0 ? 0 : t, rows, lead);
    render_init(shown_, rows, cols);
    shown_.cursor_shape = shape;
    // The cursor somewhere known, so that the next move of the terminal's
    // text can be told from where it goes.
    render_move(shown_, t, 0, lead);
    write_tty(lead.data(), lead.size());
    // The program's rows move with the fresh row; the terminal's text above
    // it is its own, and the fresh row shows nothing of the echo.
    view_top_ = fresh_row_ >= 0 ? fresh_row_ - t : 0;
    if (fresh_row_ >= 0 && fresh_row_ < video_.rows)
        for (int c = 0; c < cols && c < video_.cols; c++) {
            const pc::cell& cell = pc::video_at(video_, video_.active_page, fresh_row_, c);
            uint8_t echo = size_t(c) < echo_.size() ? uint8_t(echo_[size_t(c)]) : uint8_t(' ');
            if (cell.attr == 0x07 && (cell.ch == echo || cell.ch == ' '))
                shown_.cells[size_t(t) * size_t(cols) + size_t(c)] = shown_cell{shown::known, cell.ch, cell.attr};
        }
    floor_row_ = -1;
    need_present_ = true;
}

void terminal_pc::after_stop()
{
    int rows = shown_.rows, cols = shown_.cols;
    terminal_size(tty_, rows, cols);
    // Where the shell left the cursor; as at the start, the fresh row is the
    // next line when something stands on the cursor's row.
    int t = fresh_terminal_row();
    if (ask_cursor_report() && (report_row_ != restore_row_ || report_col_ != 0)) {
        t = report_row_;
        if (report_col_ > 0)
            t++;
    }
    // Nobody wrote (a stop that could not stop): the picture stays where it was.
    anchor_fresh_row(t, rows, cols);
    update_restore_text();
}

void terminal_pc::after_resize(int rows, int cols)
{
    // Where the cursor went tells how far the terminal moved its text (rows
    // pulled from its history or pushed into it); a narrower terminal also
    // wraps the rows that no longer fit, each pushing the rows above it up.
    render_state old = shown_;
    int moved = 0;
    int at = old.row >= 0 ? old.row : fresh_terminal_row();
    // A window being dragged resizes again and again: the answer counts for
    // the size read after it.
    for (int tries = 0; tries < 3 && old.row >= 0; tries++) {
        if (ask_cursor_report())
            moved = report_row_ - old.row;
        int now_rows = 0, now_cols = 0;
        g_winch = 0;
        if (!terminal_size(tty_, now_rows, now_cols) || (now_rows == rows && now_cols == cols))
            break;
        rows = now_rows;
        cols = now_cols;
    }
    std::vector<int> extra(size_t(old.rows), 0), last(size_t(old.rows), -1), first(size_t(old.rows), -1);
    for (int r = 0; r < old.rows; r++) {
        for (int c = 0; c < old.cols; c++) {
            const shown_cell& cell = old.cells[size_t(r) * size_t(old.cols) + size_t(c)];
            if (cell.state == shown::unknown || shows_nothing(r, c, cell))
                continue;
            if (first[size_t(r)] < 0)
                first[size_t(r)] = c;
            last[size_t(r)] = c;
        }
        // Trailing blanks are not wrapped.
        if (cols < old.cols && last[size_t(r)] >= cols)
            extra[size_t(r)] = last[size_t(r)] / cols;
    }
    // The cursor stands on the part of its row it was in.
    if (old.row >= 0 && old.col >= 0 && cols < old.cols && at < old.rows)
        moved -= (old.col < old.cols ? old.col : old.cols - 1) / cols < extra[size_t(at)]
                     ? old.col / cols
                     : extra[size_t(at)];
    // The new row of old row r: the cursor's row stays with the cursor.
    auto place = [&](int r) {
        int p = r + moved;
        if (r < at)
            for (int j = r; j < at && j < old.rows; j++)
                p -= extra[size_t(j)];
        else
            for (int j = at; j < r; j++)
                p += extra[size_t(j)];
        return p;
    };
    // A picture over the whole screen (help, adscreen) covers the whole
    // terminal again from its top: nothing of the terminal's text was left.
    int top = view_top_ < 0 ? -view_top_ : 0;
    int bottom = video_.rows - view_top_ < old.rows ? video_.rows - view_top_ : old.rows;
    bool whole = top < bottom;
    for (int r = top; r < bottom && whole; r++) {
        bool drawn = false;
        for (int c = 0; c < old.cols && !drawn; c++)
            drawn = old.cells[size_t(r) * size_t(old.cols) + size_t(c)].state != shown::unknown;
        whole = drawn;
    }
    if (whole) {
        std::string clear = "\033[0m\033[H\033[2J";
        int shape = shown_.cursor_shape;
        render_init(shown_, rows, cols);
        shown_.cursor_shape = shape;
        render_move(shown_, 0, 0, clear);
        write_tty(clear.data(), clear.size());
        view_top_ = 0;
        floor_row_ = -1;
        need_present_ = true;
        update_restore_text();
        return;
    }
    // What was drawn is erased where the terminal put it.
    std::string out = "\033[0m";
    char buf[48];
    for (int r = 0; r < old.rows; r++) {
        if (first[size_t(r)] < 0)
            continue;
        for (int part = 0; part <= extra[size_t(r)]; part++) {
            int p = place(r) + part;
            int from = first[size_t(r)] > part * cols ? first[size_t(r)] : part * cols;
            int to = last[size_t(r)] < (part + 1) * cols - 1 ? last[size_t(r)] : (part + 1) * cols - 1;
            if (to - from + 1 > cols)
                to = from + cols - 1;
            if (p < 0 || p >= rows || from > to)
                continue;
            int len = std::snprintf(buf, sizeof buf, "\033[%d;%dH\033[%dX", p + 1, from - part * cols + 1,
                                    to - from + 1);
            out.append(buf, size_t(len));
        }
    }
    int fresh = fresh_terminal_row();
    if (cols != old.cols && fresh >= 0 && place(fresh) < rows) {
        // Wrapped rows land where no count can follow them: below the fresh
        // row everything is the program's, and goes.
        int len = std::snprintf(buf, sizeof buf, "\033[%d;1H\033[J", place(fresh) > 0 ? place(fresh) + 1 : 1);
        out.append(buf, size_t(len));
    }
    write_tty(out.data(), out.size());
    int floor = floor_row_ >= 0 ? place(floor_row_) : -1;
    int floor_col = floor_col_;
    // The picture goes on from the fresh row where the terminal's text now ends.
    anchor_fresh_row(fresh >= 0 ? place(fresh) : 0, rows, cols);
    if (floor >= 0) {
        floor_row_ = floor - (place(fresh) - fresh_terminal_row());
        floor_col_ = floor_col;
    }
    update_restore_text();
}

void terminal_pc::end_interrupted()
{
    if (tty_ >= 0 && raw_) {
        // An answer still owed would be echoed once the terminal is its own.
        await_outstanding_report();
        present();
        emergency_restore(false);
        g_raw = 0;
        raw_ = false;
    }
    silence_speaker();
    finished_ = true;
    std::fflush(nullptr);
    signal(SIGINT, SIG_DFL);
    raise_unblocked(SIGINT);
    std::_Exit(128 + SIGINT);
}

bool terminal_pc::take_break()
{
    handle_signals();
    if (interrupt_on_break_ && g_break)
        take_break_flag();
    if (!g_break)
        return false;
    g_break = 0;
    return true;
}

void terminal_pc::break_default()
{
    // The break goes on to whatever started us: the default action of the
    // interrupt signal, so a calling script stops as a batch file would.
    finish(0);
    std::fflush(nullptr);
    signal(SIGINT, SIG_DFL);
    raise_unblocked(SIGINT);
    std::_Exit(128 + SIGINT);
}

}  // namespace terminal
