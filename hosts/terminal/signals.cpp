// The signal guard: the handlers (a flag and a wake-up, or the terminal
// restored before a stop or death), raw mode in and out, and the flags the
// host's check points take.
#include "hosts/terminal/signals.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <new>

#include <fcntl.h>
#include <unistd.h>

#include "hosts/terminal/fd_write.h"

#ifdef KLIV_HAVE_SPEAKER
#include "hosts/speaker/speaker.h"
#endif

namespace terminal {

namespace {

// --- what the signal handlers share (async-signal-safe use only) -------------
volatile sig_atomic_t g_break = 0;  // Ctrl-C typed, not yet taken
int g_wake[2] = {-1, -1};           // the pipe a handler wakes the poll with
int g_tty = -1;                     // the terminal a handler gives back
struct termios g_cooked;            // the terminal's own mode

volatile sig_atomic_t g_resumed = 0;
volatile sig_atomic_t g_stops = 0;  // stops that gave the terminal back first
volatile sig_atomic_t g_winch = 0;
volatile sig_atomic_t g_raw = 0;
volatile sig_atomic_t g_plain = 0;  // plain lines: nothing to erase, no modes to send
struct termios g_raw_mode;
// The bytes that give the terminal and the screen back at a signal, made
// ahead at each present (restore_text.h). Two texts a generation: for an end
// and for a stop. The handler reads the generation last completed; the
// other one is free for the next texts, its buffers grown to what they need.
char* g_restore[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
size_t g_restore_capacity[2] = {0, 0};
volatile sig_atomic_t g_restore_which = 0;
volatile sig_atomic_t g_restore_len[2][2] = {{0, 0}, {0, 0}};
int g_stops_seen = 0;  // the stops the host has placed its picture again after
constexpr char default_restore[] = "\033[0m\033[?1006l\033[?1000l\033[?25h";

void wake()
{
    if (g_wake[1] >= 0) {
        char b = 1;
        ssize_t r = ::write(g_wake[1], &b, 1);
        (void)r;
    }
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
// with every signal blocked (see catch_signals), so one that comes while the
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

void open_wake_pipe()
{
    int p[2];
#ifdef __linux__
    // Both ends non-blocking and closed on exec in one call.
    if (::pipe2(p, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
#else
    if (::pipe(p) != 0)
        return;
    for (int fd : p) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
#endif
    for (int i = 0; i < 2; i++) {
        // Never on a standard descriptor, whatever was closed at start (the
        // copy shares the non-blocking mode; it is closed on exec of itself).
        if (p[i] <= 2) {
            int fd = fcntl(p[i], F_DUPFD_CLOEXEC, 3);
            ::close(p[i]);
            p[i] = fd;
        }
        g_wake[i] = p[i];
    }
}

void catch_signals(bool job_control)
{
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
    if (!job_control)
        return;
    install(SIGTSTP, on_stop, true);
    install(SIGTTIN, on_stop, true);
    install(SIGTTOU, on_stop, true);
    install(SIGCONT, on_cont, false);
    install(SIGWINCH, on_winch, false);
}

const struct termios& guard_terminal(int tty)
{
    g_tty = tty;
    tcgetattr(tty, &g_cooked);
    return g_cooked;
}

// --- raw mode ------------------------------------------------------------------

void raw_mode_enter(int tty, bool plain)
{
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
    tcsetattr(tty, TCSADRAIN, &g_raw_mode);
    g_raw = 1;
    g_plain = plain ? 1 : 0;
}

void raw_mode_leave(int tty)
{
    g_raw = 0;
    tcsetattr(tty, TCSADRAIN, &g_cooked);
}

// --- the check points ----------------------------------------------------------

int wake_fd()
{
    return g_wake[0];
}

void drain_wake()
{
    char buf[64];
    while (g_wake[0] >= 0 && ::read(g_wake[0], buf, sizeof buf) > 0) {
    }
}

bool break_came()
{
    return g_break != 0;
}

bool take_break_signal()
{
    if (!g_break)
        return false;
    g_break = 0;
    return true;
}

bool take_resume(bool& stopped)
{
    if (!g_resumed)
        return false;
    g_resumed = 0;
    stopped = g_stops != g_stops_seen;
    g_stops_seen = g_stops;
    if (stopped)
        g_winch = 0;  // the picture is placed anew at the terminal's size now
    return true;
}

bool take_resize()
{
    if (!g_winch)
        return false;
    g_winch = 0;
    return true;
}

void forget_job_signals()
{
    g_resumed = 0;
    g_winch = 0;
    g_stops_seen = g_stops;
}

// --- the restore texts ---------------------------------------------------------

bool restore_texts_next(size_t need, char*& end, char*& stop)
{
    const int next = 1 - g_restore_which;
    if (g_restore_capacity[next] < need) {
        // The handler reads only the other generation: this one is free.
        for (int k = 0; k < 2; k++) {
            delete[] g_restore[next][k];
            g_restore[next][k] = new (std::nothrow) char[need];
        }
        g_restore_capacity[next] = g_restore[next][0] && g_restore[next][1] ? need : 0;
        if (g_restore_capacity[next] == 0)
            return false;
    }
    end = g_restore[next][0];
    stop = g_restore[next][1];
    return true;
}

void restore_texts_publish(size_t end_len, size_t stop_len)
{
    const int next = 1 - g_restore_which;
    g_restore_len[next][0] = int(end_len);
    g_restore_len[next][1] = int(stop_len);
    g_restore_which = next;
}

// --- the ends --------------------------------------------------------------------

void restore_now()
{
    emergency_restore(false);
    g_raw = 0;
}

void silence_speaker()
{
#ifdef KLIV_HAVE_SPEAKER
    speaker::speaker_tone(0);
#endif
}

void pass_interrupt_on()
{
    signal(SIGINT, SIG_DFL);
    raise_unblocked(SIGINT);
    std::_Exit(128 + SIGINT);
}

}  // namespace terminal
