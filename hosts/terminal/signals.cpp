// Signals and giving the terminal back: the handlers (a flag and a wake-up,
// or the terminal restored before a stop or death), raw mode in and out, the
// orderly give-back at the end or before a command, and the host's answer to
// stops, resizes and breaks at its check points.
#include "hosts/terminal/signals.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
struct termios g_raw_mode;
// The bytes that give the terminal and the screen back at a signal, made
// ahead at each present: every cell the program drew is erased, colours,
// mouse and cursor shape go back, and the cursor goes where the shell's next
// output belongs. Two texts a generation: for an end and for a stop. The
// handler reads the generation last completed.
constexpr size_t restore_capacity = 16384;
char g_restore[2][2][restore_capacity];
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
    if (len > 0)
        write_all_fd(g_tty, g_restore[which][stop ? 1 : 0], size_t(len));
    else
        write_all_fd(g_tty, default_restore, sizeof default_restore - 1);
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
    // Keys arrive one by one, unechoed, Enter as CR; the interrupt, quit and
    // suspend keys keep their signals so a calling script sees them too.
    g_raw_mode.c_iflag &= ~tcflag_t(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    g_raw_mode.c_lflag &= ~tcflag_t(ICANON | ECHO | ECHONL | IEXTEN);
    g_raw_mode.c_lflag |= ISIG;
    g_raw_mode.c_cc[VMIN] = 1;
    g_raw_mode.c_cc[VTIME] = 0;
    tcsetattr(tty_, TCSADRAIN, &g_raw_mode);
    raw_ = true;
    g_raw = 1;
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
    present();
    out_.clear();
    render_plain(shown_, out_);
    if (mouse_on_) {
        out_ += "\033[?1006l\033[?1000l";
        mouse_on_ = false;
    }
    render_own_cursor_style(shown_, out_);
    const pc::cursor_pos& cur = video_.cursor[video_.active_page];
    int row = cur.row, col = cur.col;
    if (final_position) {
        // A program that blanked its prompt on the fresh row and stands at
        // the start of the next one: the next output starts on the fresh row,
        // as it would after the echoed command on the PC.
        if (fresh_row_ >= 0 && row == fresh_row_ + 1 && col == 0) {
            bool blank = true;
            for (int c = 0; c < video_.cols && blank; c++)
                blank = render_is_plain_blank(pc::video_at(video_, video_.active_page, fresh_row_, c));
            if (blank)
                row = fresh_row_;
        }
        // Never above what a command printed.
        if (floor_row_ >= 0 && (floor_row_ > row || (floor_row_ == row && floor_col_ > col))) {
            row = floor_row_;
            col = floor_col_;
        }
    }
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

// A cell the terminal shows as its own: never drawn, a plain blank, or the
// fresh row's echoed command line, which the terminal never showed.
bool terminal_pc::shows_nothing(int row, int col, const shown_cell& s) const
{
    if (s.state == shown::unknown)
        return true;
    if (s.ch == ' ' && s.attr == 0x07)
        return true;
    return row == fresh_row_ && s.attr == 0x07 &&
           s.ch == (size_t(col) < echo_.size() ? uint8_t(echo_[size_t(col)]) : ' ');
}

void terminal_pc::update_restore_text()
{
    std::string s = "\033[0m";
    if (mouse_on_)
        s += "\033[?1006l\033[?1000l";
    if (shown_.cursor_shape != 0)
        s += "\033[0 q";
    // Every row's drawn cells, from the first to the last, erased; no row
    // below the lowest one drawn holds any.
    char buf[48];
    int lowest = shown_.lowest_drawn > fresh_row_ ? shown_.lowest_drawn : fresh_row_;
    int last_row = lowest < shown_.rows ? lowest : shown_.rows - 1;
    for (int r = 0; r <= last_row; r++) {
        int first = -1, last = -1;
        for (int c = 0; c < shown_.cols; c++) {
            const shown_cell& cell = shown_.cells[size_t(r) * size_t(shown_.cols) + size_t(c)];
            if (shows_nothing(r, c, cell))
                continue;
            if (first < 0)
                first = c;
            last = c;
        }
        if (first >= 0) {
            int len = std::snprintf(buf, sizeof buf, "\033[%d;%dH\033[%dX", r + 1, first + 1, last - first + 1);
            s.append(buf, size_t(len));
        }
    }
    // An end: the shell's next output where the program's own would go, on
    // the fresh row, never above what a command printed.
    std::string end = s;
    int row = fresh_row_ >= 0 ? fresh_row_ : 0, col = 0;
    if (floor_row_ >= 0 && (floor_row_ > row || (floor_row_ == row && floor_col_ > col))) {
        row = floor_row_;
        col = floor_col_;
    }
    int len = std::snprintf(buf, sizeof buf, "\033[%d;%dH\033[?25h", row + 1, col + 1);
    end.append(buf, size_t(len));
    // A stop: below everything drawn, so the shell's next lines do not run
    // into the picture that comes back.
    row = lowest + 1;
    restore_row_ = row < shown_.rows ? row : shown_.rows - 1;
    if (row >= shown_.rows)
        len = std::snprintf(buf, sizeof buf, "\033[%dH\r\n", shown_.rows);
    else
        len = std::snprintf(buf, sizeof buf, "\033[%dH", row + 1);
    s.append(buf, size_t(len));
    s += "\033[?25h";

    int next = 1 - g_restore_which;
    const std::string* texts[2] = {&end, &s};
    for (int k = 0; k < 2; k++) {
        const std::string& t = *texts[k];
        if (t.size() > restore_capacity) {
            // A screen too large to erase cell by cell: colours, mouse and
            // cursor at least.
            std::memcpy(g_restore[next][k], default_restore, sizeof default_restore - 1);
            g_restore_len[next][k] = int(sizeof default_restore - 1);
            continue;
        }
        std::memcpy(g_restore[next][k], t.data(), t.size());
        g_restore_len[next][k] = int(t.size());
    }
    g_restore_which = next;
}

// --- check points -------------------------------------------------------------

void terminal_pc::handle_signals()
{
    if (g_resumed) {
        g_resumed = 0;
        // Back from a stop: everything drawn is drawn again, except the
        // fresh row's echo, which the terminal never showed.
        render_invalidate(shown_);
        if (fresh_row_ >= 0 && fresh_row_ < shown_.rows)
            for (int c = 0; c < shown_.cols; c++) {
                shown_cell& cell = shown_.cells[size_t(fresh_row_) * size_t(shown_.cols) + size_t(c)];
                if (cell.state == shown::stale && shows_nothing(fresh_row_, c, cell))
                    cell.state = shown::known;
            }
        if (mouse_on_)
            write_tty("\033[?1000h\033[?1006h", 16);
#ifdef KLIV_HAVE_SPEAKER
        if (tone_)
            speaker::speaker_tone(tone_);
#endif
        need_present_ = true;
        // While we were stopped the shell may have written below the picture
        // (the job's state, the fg line): ask where the cursor is now, so the
        // next output goes below that and not over it.
        if (g_stops != stops_seen_ && restore_row_ >= 0)
            request_report(true);
    }
    stops_seen_ = g_stops;
    if (g_winch) {
        g_winch = 0;
        int rows = 0, cols = 0;
        if (terminal_size(tty_, rows, cols) && (rows != shown_.rows || cols != shown_.cols)) {
            // The terminal has moved its text about: what was drawn is drawn
            // again where it fits; the screen of the program keeps its size.
            render_state old = shown_;
            render_init(shown_, rows, cols);
            for (int r = 0; r < old.rows && r < shown_.rows; r++)
                for (int c = 0; c < old.cols && c < shown_.cols; c++)
                    if (old.cells[size_t(r) * size_t(old.cols) + size_t(c)].state != shown::unknown)
                        shown_.cells[size_t(r) * size_t(shown_.cols) + size_t(c)].state = shown::stale;
            shown_.cursor_shape = old.cursor_shape;
            need_present_ = true;
        }
    }
}

bool terminal_pc::take_break()
{
    handle_signals();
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
