// The terminal host: start-up (terminal size, cursor position report, the
// echoed command line's fresh row), raw mode and its restoration on every way
// out, signals, the sleeping waits, keys and mouse through the decoder,
// presenting through the renderer, the clock, and the DOS services on POSIX.
#include "hosts/terminal/terminal_pc.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "hosts/terminal/parent_env.h"
#include "pc/cp437.h"
#include "pc/dos.h"

#ifdef KLIV_HAVE_SPEAKER
#include "hosts/speaker/speaker.h"
#endif

extern char** environ;

namespace terminal {

namespace {

constexpr uint64_t pit_hz = 1193180;
constexpr uint64_t tick_counts = 65536;
constexpr uint32_t ticks_per_day = 0x1800B0;
constexpr int64_t ns_per_s = 1000000000;
constexpr int64_t tick_ns = int64_t(tick_counts * 1000000000ull / pit_hz);  // about 54.9 ms
constexpr int64_t esc_wait_ns = 50 * 1000000;   // a lone Esc is told from a sequence
constexpr int64_t report_wait_ns = 300 * 1000000;  // the time limit of a cursor report

// --- what the signal handlers share (async-signal-safe use only) -------------
volatile sig_atomic_t g_break = 0;
volatile sig_atomic_t g_resumed = 0;
volatile sig_atomic_t g_stops = 0;  // stops that gave the terminal back first
volatile sig_atomic_t g_winch = 0;
volatile sig_atomic_t g_raw = 0;
int g_wake[2] = {-1, -1};
int g_tty = -1;
struct termios g_cooked, g_raw_mode;
// The bytes that give the terminal back (colours, mouse, cursor) at a signal.
char g_restore[2][192];
volatile sig_atomic_t g_restore_which = 0;
volatile sig_atomic_t g_restore_len[2] = {0, 0};
constexpr char default_restore[] = "\033[0m\033[?1006l\033[?1000l\033[?25h";

void wake()
{
    if (g_wake[1] >= 0) {
        char b = 1;
        ssize_t r = ::write(g_wake[1], &b, 1);
        (void)r;
    }
}

void write_all_fd(int fd, const char* data, size_t n)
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
            return;
        }
        data += w;
        n -= size_t(w);
    }
}

void silence_speaker()
{
#ifdef KLIV_HAVE_SPEAKER
    speaker::speaker_tone(0);
#endif
}

// Colours, mouse and cursor back, then the terminal's own mode.
void emergency_restore()
{
    if (g_tty < 0 || !g_raw)
        return;
    int which = g_restore_which;
    int len = g_restore_len[which];
    if (len > 0)
        write_all_fd(g_tty, g_restore[which], size_t(len));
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

void on_fatal(int sig)
{
    emergency_restore();
    g_raw = 0;
    silence_speaker();
    signal(sig, SIG_DFL);
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, sig);
    sigprocmask(SIG_UNBLOCK, &s, nullptr);
    raise(sig);
}

void on_stop(int sig)
{
    int saved = errno;
    bool was_raw = g_raw;
    emergency_restore();
    silence_speaker();
    struct sigaction dfl{}, mine{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, &mine);
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, sig);
    sigprocmask(SIG_UNBLOCK, &s, nullptr);
    raise(sig);  // stops here until continued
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

void install(int sig, void (*handler)(int), bool keep_ignored)
{
    struct sigaction old{};
    sigaction(sig, nullptr, &old);
    // A signal the shell told us to ignore (a background job's interrupt) stays ignored.
    if (keep_ignored && old.sa_handler == SIG_IGN)
        return;
    struct sigaction sa{};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(sig, &sa, nullptr);
}

constexpr int fatal_signals[] = {SIGTERM, SIGHUP, SIGPIPE, SIGSEGV, SIGBUS,
                                 SIGFPE,  SIGILL, SIGABRT, SIGXCPU, SIGXFSZ};

// --- the environment of the terminal --------------------------------------------

std::string lower(std::string s)
{
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

bool locale_is_utf8()
{
    setlocale(LC_CTYPE, "");
    const char* cs = nl_langinfo(CODESET);
    if (!cs)
        return false;
    std::string c = lower(cs);
    return c == "utf-8" || c == "utf8";
}

// Terminals that show no colours.
bool monochrome_terminal()
{
    const char* nc = std::getenv("NO_COLOR");
    if (nc && *nc)
        return true;
    const char* term = std::getenv("TERM");
    if (!term)
        return false;
    std::string t = lower(term);
    return t == "dumb" || t == "vt52" || t == "vt100" || t == "vt102" || t == "vt220" ||
           t.find("-mono") != std::string::npos || t.find("-m") == t.size() - 2;
}

// The Linux console and dumb terminals print the cursor-style sequence.
bool takes_cursor_styles()
{
    const char* term = std::getenv("TERM");
    if (!term)
        return false;
    std::string t = lower(term);
    return !(t.empty() || t == "dumb" || t == "linux" || t.rfind("linux-", 0) == 0);
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

// --- start and end -------------------------------------------------------------

terminal_pc::terminal_pc(int argc, char** argv, const char* program) : program_(program)
{
    bool utf8 = locale_is_utf8();
    look_.utf8 = utf8;
    decoder_.options.utf8 = utf8;

    // The command tail as DOS hands it over: the arguments joined with blanks,
    // a blank in front, at most 126 characters.
    std::string tail;
    for (int i = 1; i < argc; i++) {
        tail += ' ';
        tail += pc::utf8_to_cp437(argv[i]);
    }
    size_t n = tail.size() < 126 ? tail.size() : 126;
    psp_[0] = 0xCD;
    psp_[1] = 0x20;
    psp_[0x80] = uint8_t(n);
    std::memcpy(psp_ + 0x81, tail.data(), n);
    psp_[0x81 + n] = 0x0D;

    for (char** e = environ; e && *e; e++) {
        std::string s = pc::utf8_to_cp437(*e);
        env_block_.insert(env_block_.end(), s.begin(), s.end());
        env_block_.push_back('\0');
    }
    env_block_.push_back('\0');

    struct timespec mono, real;
    clock_gettime(CLOCK_MONOTONIC, &mono);
    clock_gettime(CLOCK_REALTIME, &real);
    start_mono_ns_ = int64_t(mono.tv_sec) * ns_per_s + mono.tv_nsec;
    struct tm lt;
    time_t secs = real.tv_sec;
    localtime_r(&secs, &lt);
    uint64_t sec_of_day = uint64_t(lt.tm_hour) * 3600 + uint64_t(lt.tm_min) * 60 + uint64_t(lt.tm_sec);
    start_counts_of_day_ = sec_of_day * pit_hz + uint64_t(real.tv_nsec) / 1000 * pit_hz / 1000000;

    if (::pipe(g_wake) == 0) {
        for (int fd : g_wake) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }

#ifdef KLIV_HAVE_SPEAKER
    speaker_open_ = speaker::speaker_open();
#endif

    tty_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty_ >= 0 && !isatty(tty_)) {
        ::close(tty_);
        tty_ = -1;
    }
    start_terminal();
    start_cursor_start_ = video_.cursor_start;
    start_cursor_end_ = video_.cursor_end;
}

terminal_pc::~terminal_pc()
{
    finish(0);
    files_.close_all();
    for (void* b : blocks_)
        std::free(b);
}

void terminal_pc::start_terminal()
{
    bool mono = monochrome_terminal();
    look_.mono = mono;
    look_.cursor_styles = takes_cursor_styles();
    int rows = 25, cols = 80;

    install(SIGINT, on_break, true);
    for (int sig : fatal_signals)
        install(sig, on_fatal, sig == SIGHUP || sig == SIGPIPE);
    install(SIGQUIT, on_fatal, true);

    if (tty_ < 0) {
        // No terminal: an invisible screen; the bytes of standard input are the keys.
        input_fd_ = 0;
        decoder_.options.lf_is_enter = true;
        pc::video_init(video_, mono ? 7 : 3, rows, cols, !mono);
        render_init(shown_, rows, cols);
        fresh_row_ = rows - 3;
    } else {
        g_tty = tty_;
        input_fd_ = tty_;
        console_[1] = isatty(1);
        console_[2] = isatty(2);
        struct winsize ws{};
        if (ioctl(tty_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
            rows = ws.ws_row < 255 ? ws.ws_row : 255;
            cols = ws.ws_col < 255 ? ws.ws_col : 255;
        }
        tcgetattr(tty_, &g_cooked);
        decoder_.options.erase_is_bs = g_cooked.c_cc[VERASE] == 0x08;
        install(SIGTSTP, on_stop, true);
        install(SIGTTIN, on_stop, true);
        install(SIGTTOU, on_stop, true);
        install(SIGCONT, on_cont, false);
        install(SIGWINCH, on_winch, false);
        enter_raw();
        pc::video_init(video_, mono ? 7 : 3, rows, cols, !mono);
        render_init(shown_, rows, cols);

        // Where the cursor stands: asked of the terminal, the last row when it
        // does not answer in time.
        int row = rows - 1, col = 0;
        if (ask_cursor_report()) {
            row = report_row_ < rows ? report_row_ : rows - 1;
            col = report_col_;
        }
        std::string lead;
        if (col > 0) {
            // Something stands on the cursor's row: the fresh line is the next one.
            lead += "\r\n";
            if (row < rows - 1)
                row++;
        }
        // Near the bottom the terminal scrolls until the fresh line is the third
        // row from the bottom, keeping the text above it.
        int want = rows >= 3 ? rows - 3 : 0;
        if (row > want) {
            int k = row - want;
            char cup[16];
            int len = std::snprintf(cup, sizeof cup, "\033[%dH", rows);
            lead.append(cup, size_t(len));
            lead.append(size_t(k), '\n');
            row = want;
        }
        if (!lead.empty())
            write_tty(lead.data(), lead.size());
        fresh_row_ = row;
    }

    // The terminal's own text: cells the program has not written.
    std::fill_n(pc::video_page(video_, 0), size_t(video_.rows) * size_t(video_.cols), pc::never_drawn);

    // The fresh row plays the echoed command line: reads of it find the
    // program's name, and the terminal is known to show it, so nothing is drawn.
    std::string echo = program_ + std::string(reinterpret_cast<const char*>(psp_ + 0x81), psp_[0x80]);
    for (int c = 0; c < video_.cols; c++) {
        pc::cell& cell = pc::video_at(video_, 0, fresh_row_, c);
        cell = pc::cell{c < int(echo.size()) ? uint8_t(echo[size_t(c)]) : uint8_t(' '), 0x07};
        shown_cell& s = shown_.cells[size_t(fresh_row_) * size_t(shown_.cols) + size_t(c)];
        s = shown_cell{shown::known, cell.ch, cell.attr};
    }
    int cursor_row = fresh_row_ + 1 < video_.rows ? fresh_row_ + 1 : fresh_row_;
    video_.cursor[0].row = int16_t(cursor_row);
    video_.cursor[0].col = 0;
    shown_.row = shown_.col = -1;
    presented_valid_ = false;
    update_restore_text();
}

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
    presented_valid_ = false;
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
    if (mouse_ever_)
        tcflush(tty_, TCIFLUSH);  // mouse reports still on their way
    leave_raw();
}

int terminal_pc::finish(int code)
{
    if (finished_)
        return code & 0xFF;
    finished_ = true;
    give_back(true);
#ifdef KLIV_HAVE_SPEAKER
    if (speaker_open_)
        speaker::speaker_close();
#endif
    return code & 0xFF;
}

void terminal_pc::exit(int code)
{
    int c = finish(code);
    std::fflush(nullptr);
    std::exit(c);
}

void terminal_pc::update_restore_text()
{
    std::string s = "\033[0m";
    if (mouse_on_)
        s += "\033[?1006l\033[?1000l";
    if (shown_.cursor_shape != 0)
        s += "\033[0 q";
    // Below everything drawn, so the shell's next lines do not run into it.
    int lowest = shown_.lowest_drawn > fresh_row_ ? shown_.lowest_drawn : fresh_row_;
    char buf[32];
    int row = lowest + 1;
    restore_row_ = row < shown_.rows ? row : shown_.rows - 1;
    if (row >= shown_.rows)
        std::snprintf(buf, sizeof buf, "\033[%dH\r\n", shown_.rows);
    else
        std::snprintf(buf, sizeof buf, "\033[%dH", row + 1);
    s += buf;
    s += "\033[?25h";
    int next = 1 - g_restore_which;
    size_t n = s.size() < sizeof g_restore[0] ? s.size() : sizeof g_restore[0];
    std::memcpy(g_restore[next], s.data(), n);
    g_restore_len[next] = int(n);
    g_restore_which = next;
}

// --- presenting ----------------------------------------------------------------

void terminal_pc::write_tty(const char* data, size_t n)
{
    if (tty_ >= 0 && n > 0)
        write_all_fd(tty_, data, n);
}

// Asks the terminal where its cursor stands and waits for the answer up to
// the time limit; true with report_row_ and report_col_ set.
bool terminal_pc::ask_cursor_report()
{
    write_tty("\033[6n", 4);
    decoder_.options.expect_cpr = true;
    got_report_ = false;
    int64_t deadline = now_ns() + report_wait_ns;
    while (!got_report_) {
        int64_t left = deadline - now_ns();
        if (left <= 0)
            break;
        pump(left);
    }
    decoder_.options.expect_cpr = false;
    return got_report_;
}

void terminal_pc::present()
{
    handle_signals();
    int scroll = video_.pending_scroll;
    video_.pending_scroll = 0;
    bool cleared = video_.pending_clear;
    video_.pending_clear = false;
    if (scroll > 0) {
        fresh_row_ = fresh_row_ - scroll >= 0 ? fresh_row_ - scroll : -1;
        if (floor_row_ >= 0)
            floor_row_ = floor_row_ - scroll >= 0 ? floor_row_ - scroll : 0;
    }
    if (tty_ < 0 || !raw_)
        return;
    if (cleared) {
        // A cleared screen is drawn over everywhere: the terminal's own text
        // goes too, not only what the program drew.
        for (shown_cell& s : shown_.cells)
            if (s.state == shown::unknown)
                s.state = shown::stale;
    }
    frame f;
    f.cells = pc::video_page(video_, video_.active_page);
    f.rows = video_.rows;
    f.cols = video_.cols;
    const pc::cursor_pos& cur = video_.cursor[video_.active_page];
    f.cursor_row = cur.row;
    f.cursor_col = cur.col;
    f.cursor_visible = pc::video_cursor_visible(video_);
    // A cursor that starts in the upper half of the cell is a block; any
    // other shape is the terminal's own cursor, whatever its style.
    if ((video_.cursor_start != start_cursor_start_ || video_.cursor_end != start_cursor_end_) &&
        (video_.cursor_start & 0x1F) < pc::video_cell_height(video_) / 2)
        f.cursor_shape = 1;
    f.scroll = scroll;
    const size_t n = size_t(f.rows) * size_t(f.cols);
    if (presented_valid_ && !cleared && scroll == 0 && presented_.size() == n &&
        f.cursor_row == presented_frame_.cursor_row && f.cursor_col == presented_frame_.cursor_col &&
        f.cursor_visible == presented_frame_.cursor_visible &&
        f.cursor_shape == presented_frame_.cursor_shape &&
        std::memcmp(presented_.data(), f.cells, n * sizeof(pc::cell)) == 0)
        return;
    out_.clear();
    render_frame(shown_, f, look_, out_);
    presented_.assign(f.cells, f.cells + n);
    presented_frame_ = f;
    presented_frame_.cells = nullptr;
    presented_valid_ = true;
    if (!out_.empty()) {
        write_tty(out_.data(), out_.size());
        update_restore_text();
    }
}

// --- input ---------------------------------------------------------------------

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

void terminal_pc::queue_key(pc::key_code k)
{
    if (keyboard_full())
        return;  // the BIOS buffer is full: the key is lost, as on the PC
    keys_[(key_first_ + key_count_) % key_capacity] = k;
    key_count_++;
}

void terminal_pc::decode_ready(bool timed_out)
{
    input_event ev;
    while (!keyboard_full() && decoder_next(decoder_, timed_out, ev)) {
        switch (ev.kind) {
        case input_kind::key:
            queue_key(ev.key);
            break;
        case input_kind::mouse: {
            if (!mouse_on_ || mouse_events_.size() >= 32)
                break;
            mouse_events_.push_back(ev.mouse);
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
        case input_kind::cursor_report:
            got_report_ = true;
            report_row_ = ev.row;
            report_col_ = ev.col;
            if (resume_report_deadline_ != 0) {
                resume_report_deadline_ = 0;
                decoder_.options.expect_cpr = false;
                // The cursor is not where the stop left it: the shell wrote
                // there, and the program's next output belongs below that.
                int row = pc::video_clamp_row(video_, ev.row);
                int col = pc::video_clamp_col(video_, ev.col);
                if ((row != restore_row_ || col != 0) &&
                    (floor_row_ < row || (floor_row_ == row && floor_col_ < col))) {
                    floor_row_ = row;
                    floor_col_ = col;
                }
            }
            break;
        case input_kind::none:
            break;
        }
    }
    if (decoder_pending(decoder_)) {
        if (esc_deadline_ == 0)
            esc_deadline_ = now_ns() + esc_wait_ns;
    } else {
        esc_deadline_ = 0;
    }
}

void terminal_pc::take_input(const uint8_t* data, size_t n)
{
    while (n > 0) {
        size_t used = decoder_push(decoder_, data, n);
        data += used;
        n -= used;
        decode_ready(false);
        if (used == 0)
            break;  // the keyboard is full: the rest is dropped
    }
}

void terminal_pc::handle_signals()
{
    if (g_resumed) {
        g_resumed = 0;
        // Back from a stop: everything drawn is drawn again.
        render_invalidate(shown_);
        presented_valid_ = false;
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
        if (g_stops != stops_seen_ && tty_ >= 0 && raw_ && restore_row_ >= 0 &&
            resume_report_deadline_ == 0) {
            write_tty("\033[6n", 4);
            decoder_.options.expect_cpr = true;
            resume_report_deadline_ = now_ns() + report_wait_ns;
        }
    }
    stops_seen_ = g_stops;
    if (resume_report_deadline_ != 0 && now_ns() >= resume_report_deadline_) {
        resume_report_deadline_ = 0;  // no answer: nothing is known
        decoder_.options.expect_cpr = false;
    }
    if (g_winch) {
        g_winch = 0;
        struct winsize ws{};
        if (tty_ >= 0 && ioctl(tty_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
            (ws.ws_row != shown_.rows || ws.ws_col != shown_.cols)) {
            // The terminal has moved its text about: what was drawn is drawn
            // again where it fits; the screen of the program keeps its size.
            render_state old = shown_;
            render_init(shown_, ws.ws_row, ws.ws_col);
            presented_valid_ = false;
            for (int r = 0; r < old.rows && r < shown_.rows; r++)
                for (int c = 0; c < old.cols && c < shown_.cols; c++)
                    if (old.cells[size_t(r) * size_t(old.cols) + size_t(c)].state != shown::unknown)
                        shown_.cells[size_t(r) * size_t(shown_.cols) + size_t(c)].state = shown::stale;
            shown_.cursor_shape = old.cursor_shape;
            need_present_ = true;
        }
    }
}

void terminal_pc::pump(int64_t timeout_ns)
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
    if (resume_report_deadline_ != 0) {
        // A report that never comes must not keep keys read as reports.
        int64_t left = resume_report_deadline_ > now ? resume_report_deadline_ - now : 0;
        if (timeout_ns < 0 || left < timeout_ns)
            timeout_ns = left;
    }
    struct pollfd fds[2];
    int n = 0;
    if (g_wake[0] >= 0)
        fds[n++] = {g_wake[0], POLLIN, 0};
    int input_index = -1;
    if (input_fd_ >= 0 && !input_eof_ && !keyboard_full() && decoder_.len < decoder_capacity) {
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
    if (input_index >= 0 && fds[input_index].revents) {
        uint8_t buf[decoder_capacity];
        size_t room = decoder_capacity - decoder_.len;
        ssize_t got = ::read(input_fd_, buf, room);
        if (got > 0) {
            take_input(buf, size_t(got));
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            input_eof_ = true;
            decode_ready(true);
        }
    }
    if (esc_limited && esc_deadline_ != 0 && now_ns() >= esc_deadline_) {
        decode_ready(true);
        esc_deadline_ = 0;
    }
}

void terminal_pc::input_ended_poll(bool blocking)
{
    // Nobody can answer any more. A wait that ends at a time of its own (a
    // time-out, a clock time) goes on until it; any other wait gets one
    // Enter, and when it still waits after that, the program ends with 0.
    // Reads of the clock tell nothing: waits also read it to pace themselves.
    if (!blocking) {
        if (wait_timed_) {
            untimed_polls_ = 0;
            return;
        }
        if (++untimed_polls_ < 4)
            return;
        untimed_polls_ = 0;
    }
    if (!stand_in_given_) {
        stand_in_given_ = true;
        queue_key(pc::keys::enter);
        return;
    }
    exit(0);
}

bool terminal_pc::key_peek(pc::key_code& k)
{
    if (g_break) {
        g_break = 0;
        queue_key(pc::keys::ctrl_letter('c'));  // Ctrl-C typed: a key, as on the PC
    }
    pump(0);
    if (key_count_ == 0) {
        present();
        if (input_eof_)
            input_ended_poll(false);
    }
    if (key_count_ == 0) {
        // Nothing typed: a little time passes. A program that polls again and
        // again without waiting sleeps longer between polls.
        empty_polls_++;
        int64_t quantum = empty_polls_ > 3 ? tick_ns / 4 : tick_ns / 16;
        int64_t deadline = now_ns() + quantum;
        for (;;) {
            int64_t left = deadline - now_ns();
            if (left <= 0 || key_count_ > 0)
                break;
            pump(left);
            if (need_present_) {
                need_present_ = false;
                present();
            }
        }
    }
    if (key_count_ == 0)
        return false;
    empty_polls_ = 0;
    k = keys_[key_first_];
    return true;
}

pc::key_code terminal_pc::key_read()
{
    empty_polls_ = 0;
    for (;;) {
        if (g_break) {
            g_break = 0;
            queue_key(pc::keys::ctrl_letter('c'));
        }
        if (key_count_ > 0) {
            pc::key_code k = keys_[key_first_];
            key_first_ = (key_first_ + 1) % key_capacity;
            key_count_--;
            return k;
        }
        present();
        need_present_ = false;
        if (input_eof_) {
            input_ended_poll(true);
            continue;
        }
        pump(-1);
    }
}

// --- mouse ---------------------------------------------------------------------

int terminal_pc::mouse_reset()
{
    mouse_events_.clear();
    if (tty_ < 0)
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
    pump(0);
    if (mouse_events_.empty())
        return false;
    e = mouse_events_.front();
    mouse_events_.erase(mouse_events_.begin());
    return true;
}

// --- time ----------------------------------------------------------------------

uint32_t terminal_pc::ticks()
{
    return uint32_t((counts_now() / tick_counts) % ticks_per_day);
}

void terminal_pc::wait_ticks(uint16_t n)
{
    empty_polls_ = 0;
    present();
    if (n == 0)
        return;
    uint64_t target = (counts_now() / tick_counts + n) * tick_counts;
    for (;;) {
        uint64_t now = counts_now();
        if (now >= target)
            break;
        int64_t left = int64_t((target - now) * 1000000000ull / pit_hz) + 1;
        pump(left);
        if (need_present_) {
            need_present_ = false;
            present();
        }
    }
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

// --- video and speaker -----------------------------------------------------------

bool terminal_pc::set_video_mode(uint8_t mode, int rows)
{
    bool mono = look_.mono;
    if (mode != (mono ? 7 : 3) || rows != video_.rows)
        return false;
    pc::video_init(video_, mode, rows, video_.cols, !mono);
    return true;
}

void terminal_pc::beep()
{
    write_tty("\a", 1);
}

void terminal_pc::speaker(uint16_t hz)
{
    tone_ = hz;
#ifdef KLIV_HAVE_SPEAKER
    speaker::speaker_tone(hz);
#endif
}

// --- DOS -------------------------------------------------------------------------

bool terminal_pc::current_directory(int drive, char* out, size_t size)
{
    if ((drive != 0 && drive != 3) || size == 0)
        return false;
    char buf[4096];
    if (!::getcwd(buf, sizeof buf))
        return false;
    const char* p = buf;
    while (*p == '/')
        p++;
    std::string d = pc::utf8_to_cp437(p);
    for (auto& ch : d)
        if (ch == '/')
            ch = '\\';
    std::strncpy(out, d.c_str(), size - 1);
    out[size - 1] = '\0';
    return true;
}

bool terminal_pc::disk_free(int drive, pc::disk_space& out)
{
    if (drive != 0 && drive != 3)
        return false;
    struct statvfs fs;
    if (::statvfs(".", &fs) != 0)
        return false;
    // The DOS call counts in 16 bits: clusters of up to 64 sectors of 512
    // bytes, so a large disk is reported as about 2 GB, as later DOS versions do.
    uint64_t total = uint64_t(fs.f_blocks) * fs.f_frsize;
    uint64_t avail = uint64_t(fs.f_bavail) * fs.f_frsize;
    uint64_t spc = 1;
    while (spc < 64 && total / (512 * spc) > 65535)
        spc *= 2;
    uint64_t cluster = 512 * spc;
    uint64_t tc = total / cluster, fc = avail / cluster;
    out.bytes_per_sector = 512;
    out.sectors_per_cluster = uint16_t(spc);
    out.total_clusters = uint16_t(tc > 65535 ? 65535 : tc);
    out.free_clusters = uint16_t(fc > 65535 ? 65535 : fc);
    return true;
}

std::string terminal_pc::host_path(const char* dos_path) const
{
    std::string p = pc::cp437_to_utf8(dos_path);
    if (p.size() >= 2 && p[1] == ':') {
        if (p[0] != 'c' && p[0] != 'C')
            return "";
        p = p.substr(2);
    }
    for (auto& ch : p)
        if (ch == '\\')
            ch = '/';
    if (p.empty())
        return "";
    bool absolute = p[0] == '/';
    std::string at = absolute ? "/" : "";
    size_t i = 0;
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos)
            j = p.size();
        std::string part = p.substr(i, j - i);
        i = j + 1;
        if (part.empty())
            continue;
        std::string exact = at.empty() ? part : (at == "/" ? "/" + part : at + "/" + part);
        if (part == "." || part == ".." || exists(exact)) {
            at = exact;
            continue;
        }
        // DOS names match without regard to case.
        std::string found;
        DIR* d = ::opendir(at.empty() ? "." : at.c_str());
        if (d) {
            std::string want = lower(part);
            while (struct dirent* e = ::readdir(d)) {
                if (lower(e->d_name) == want) {
                    found = e->d_name;
                    break;
                }
            }
            ::closedir(d);
        }
        std::string name = found.empty() ? part : found;
        at = at.empty() ? name : (at == "/" ? "/" + name : at + "/" + name);
    }
    return at;
}

int terminal_pc::file_open(const char* path) { return files_.open(host_path(path)); }

int terminal_pc::file_read(int handle, void* buffer, size_t count)
{
    return files_.read(handle, buffer, count);
}

long terminal_pc::file_seek(int handle, long offset, int whence)
{
    return files_.seek(handle, offset, whence);
}

void terminal_pc::file_close(int handle) { files_.close(handle); }

bool terminal_pc::file_exists(const char* path)
{
    return hosts::file_table::is_file(host_path(path));
}

int terminal_pc::run_command(const char* command)
{
    std::string c = lower(command);
    while (!c.empty() && (c.back() == ' ' || c.back() == '\t'))
        c.pop_back();
    size_t lead = c.find_first_not_of(" \t");
    c = lead == std::string::npos ? "" : c.substr(lead);
    if (c == "pause") {
        // The command interpreter's own pause.
        pc::dos_write(*this, 1, "Press any key to continue . . .");
        pc::dos_read_char(*this, false);
        pc::dos_write(*this, 1, "\n");
        return 0;
    }

    // The terminal in its normal mode while the command runs, the cursor where
    // the program left it; the interrupt and quit keys are the command's.
    bool had_tty = tty_ >= 0 && raw_;
    if (had_tty) {
        present();
        give_back(false);
    }
    std::string cmd = pc::cp437_to_utf8(command);
    struct sigaction ignore{}, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    int status = -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        struct sigaction dfl{};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH, SIGTERM,
                        SIGHUP, SIGPIPE})
            sigaction(sig, old_int.sa_handler == SIG_IGN && sig == SIGINT ? &ignore : &dfl,
                      nullptr);
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int result = -1;
    if (pid > 0) {
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status))
            result = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            result = 128 + WTERMSIG(status);
    }
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);

    if (had_tty) {
        enter_raw();
        // What the command printed is the terminal's own text now: unknown to
        // the program, which finds blanks there; the cursor is where it left it.
        struct winsize ws{};
        int rows = shown_.rows, cols = shown_.cols;
        if (ioctl(tty_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
            rows = ws.ws_row;
            cols = ws.ws_col;
        }
        render_init(shown_, rows, cols);
        presented_valid_ = false;
        for (auto& cell : video_.cells)
            cell = pc::blank_cell;
        std::fill_n(pc::video_page(video_, video_.active_page),
                    size_t(video_.rows) * size_t(video_.cols), pc::never_drawn);
        if (ask_cursor_report()) {
            pc::cursor_pos& cur = video_.cursor[video_.active_page];
            cur.row = pc::video_clamp_row(video_, report_row_);
            cur.col = pc::video_clamp_col(video_, report_col_);
            floor_row_ = cur.row;
            floor_col_ = cur.col;
        }
        update_restore_text();
    }
    return result;
}

void terminal_pc::write_handle(int handle, const char* data, size_t count)
{
    if (handle != 1 && handle != 2)
        return;
    if (console_[handle]) {
        for (size_t i = 0; i < count; i++) {
            uint8_t b = uint8_t(data[i]);
            if (b == '\n')
                pc::video_teletype(video_, '\r');
            if (pc::video_teletype(video_, b))
                beep();
        }
        return;
    }
    write_all_fd(handle, data, count);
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
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGINT);
    sigprocmask(SIG_UNBLOCK, &s, nullptr);
    raise(SIGINT);
    std::_Exit(128 + SIGINT);
}

void* terminal_pc::allocate(size_t size)
{
    void* b = std::calloc(1, size ? size : 1);
    if (b)
        blocks_.push_back(b);
    return b;
}

void terminal_pc::release(void* block)
{
    auto it = std::find(blocks_.begin(), blocks_.end(), block);
    if (it == blocks_.end())
        return;
    blocks_.erase(it);
    std::free(block);
}

const char* terminal_pc::master_environment_block()
{
    return parent_environment_block();
}

}  // namespace terminal
