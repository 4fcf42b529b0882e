// The terminal host's start and end: the terminal and its size, where its
// cursor stands and the fresh row that plays the echoed command line, the
// look (UTF-8, colours), the PSP and environment, and the end of the program.
#include "hosts/terminal/terminal_pc.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "hosts/common/text.h"
#include "hosts/terminal/signals.h"

#ifdef KLIV_HAVE_SPEAKER
#include "hosts/speaker/speaker.h"
#endif

extern char** environ;

namespace terminal {

bool terminal_size(int fd, int& rows, int& cols)
{
    constexpr int largest = 255;
    struct winsize ws{};
    if (fd < 0 || ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0)
        return false;
    rows = ws.ws_row < largest ? ws.ws_row : largest;
    cols = ws.ws_col < largest ? ws.ws_col : largest;
    return true;
}

namespace {

// The locale's name answers for itself when it can: loading the C library's
// tables costs a tenth of a millisecond of every start.
bool locale_is_utf8()
{
    switch (hosts::locale_name_utf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"))) {
    case hosts::locale_utf8::yes:
        return true;
    case hosts::locale_utf8::no:
        return false;
    case hosts::locale_utf8::unknown:
        break;
    }
    setlocale(LC_CTYPE, "");
    const char* cs = nl_langinfo(CODESET);
    if (!cs)
        return false;
    std::string c = hosts::lower_ascii(cs);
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
    std::string t = hosts::lower_ascii(term);
    return t == "dumb" || t == "vt52" || t == "vt100" || t == "vt102" || t == "vt220" ||
           t.find("-mono") != std::string::npos || t.find("-m") == t.size() - 2;
}

// A standard descriptor that is closed is opened on /dev/null, so no file
// the host opens later (the wake-up pipe, the terminal, a tune) takes its
// number and is read as the keys or written as output; a closed standard
// input is then the end of input.
void open_standard_descriptors()
{
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        int got = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (got >= 0 && got != fd) {
            ::dup2(got, fd);
            ::close(got);
        }
    }
}

// fd moved above the standard descriptors, closed on exec.
int above_standard(int fd)
{
    if (fd < 0 || fd > 2)
        return fd;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

// The Linux console and dumb terminals print the cursor-style sequence.
bool takes_cursor_styles()
{
    const char* term = std::getenv("TERM");
    if (!term)
        return false;
    std::string t = hosts::lower_ascii(term);
    return !(t.empty() || t == "dumb" || t == "linux" || t.rfind("linux-", 0) == 0);
}

// No cursor addressing: no TERM, or one that says the terminal has none.
bool no_cursor_addressing()
{
    const char* term = std::getenv("TERM");
    return !term || !*term || hosts::lower_ascii(term) == "dumb";
}

}  // namespace

terminal_pc::terminal_pc(int argc, char** argv, const char* program) : program_(program)
{
    looks_from_queue_ = looks_from_queue;
    open_standard_descriptors();
    open_wake_pipe();
    // Our own opening of the terminal, so no other process's reads block
    // less for it: its reads never wait (poll does the waiting), and a write
    // the terminal cannot take yet is waited for in write_all_fd.
    tty_ = above_standard(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (tty_ >= 0 && !isatty(tty_)) {
        ::close(tty_);
        tty_ = -1;
    }
    screen_.open(tty_);
    plain_ = tty_ >= 0 && no_cursor_addressing();
    // The terminal is asked where its cursor stands before anything else:
    // its answer travels while the rest of the start is done.
    take_terminal();
    clock_.settle();  // the time zone read while the answer travels

    bool utf8 = locale_is_utf8();
    screen_.look().utf8 = utf8;
    reader_.options().utf8 = utf8;

    // The arguments and the environment in the PC's own characters.
    std::vector<std::string> args, env;
    for (int i = 1; i < argc; i++)
        args.push_back(hosts::utf8_to_cp437(argv[i]));
    hosts::psp_init(psp_, hosts::command_tail(args));
    for (char** e = environ; e && *e; e++)
        env.push_back(hosts::utf8_to_cp437(*e));
    env_block_ = hosts::environment_block(env);

#ifdef KLIV_HAVE_SPEAKER
    speaker_open_ = speaker::speaker_open();
#endif

    start_terminal();
    start_cursor_start_ = video_.cursor_start;
    start_cursor_end_ = video_.cursor_end;
}

terminal_pc::~terminal_pc()
{
    finish(0);
    files_.close_all();
}

// Raw mode and the cursor request: the part of taking the terminal that
// needs nothing else of the start.
void terminal_pc::take_terminal()
{
    // From raw mode on, every ending gives the terminal back: every signal
    // is held until its handler is in place, and the handlers are set while
    // the cursor request, sent first, travels.
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    if (tty_ >= 0) {
        const struct termios& cooked = guard_terminal(tty_);
        reader_.options().erase_is_bs = cooked.c_cc[VERASE] == 0x08;
        // Enter comes as the terminal's own translation makes it.
        reader_.options().lf_is_enter = (cooked.c_iflag & ICRNL) != 0;
        enter_raw();
        if (!plain_)
            begin_cursor_report();
    }
    catch_signals(tty_ >= 0);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void terminal_pc::start_terminal()
{
    bool mono = monochrome_terminal();
    screen_.look().mono = mono;
    screen_.look().cursor_styles = takes_cursor_styles();
    int rows = 25, cols = 80;

    if (tty_ < 0) {
        // No terminal: an invisible screen; the bytes of standard input are the keys.
        reader_.open(0);
        reader_.options().lf_is_enter = true;
        pc::video_init(video_, mono ? 7 : 3, rows, cols, !mono);
        render_init(screen_.shown(), rows, cols);
        fresh_row_ = rows - 3;
    } else {
        reader_.open(tty_, true);
        terminal_size(tty_, rows, cols);
        pc::video_init(video_, mono ? 7 : 3, rows, cols, !mono);
        render_init(screen_.shown(), rows, cols);

        // Where the cursor stands: the answer to the request sent at the
        // start, the last row when it does not come in time.
        int row = rows - 1, col = 0;
        if (plain_) {
            row = rows >= 3 ? rows - 3 : 0;  // nothing to ask, nothing to move
        } else if (await_cursor_report()) {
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
        row = scroll_fresh_row(row, rows, lead);
        if (!lead.empty())
            write_tty(lead.data(), lead.size());
        fresh_row_ = row;
    }

    // The terminal's own text: cells the program has not written.
    std::fill_n(pc::video_page(video_, 0), size_t(video_.rows) * size_t(video_.cols), pc::never_drawn);

    // The fresh row plays the echoed command line: reads of it find the
    // program's name, and the terminal is known to show it, so nothing is drawn.
    echo_ = program_ + std::string(reinterpret_cast<const char*>(psp_ + 0x81), psp_[0x80]);
    for (int c = 0; c < video_.cols; c++) {
        pc::cell& cell = pc::video_at(video_, 0, fresh_row_, c);
        cell = pc::cell{c < int(echo_.size()) ? uint8_t(echo_[size_t(c)]) : uint8_t(' '), 0x07};
        shown_cell& s = screen_.shown().cells[size_t(fresh_row_) * size_t(screen_.shown().cols) + size_t(c)];
        s = shown_cell{shown::known, cell.ch, cell.attr};
    }
    int cursor_row = fresh_row_ + 1 < video_.rows ? fresh_row_ + 1 : fresh_row_;
    video_.cursor[0].row = int16_t(cursor_row);
    video_.cursor[0].col = 0;
    screen_.shown().row = screen_.shown().col = -1;
    update_restore_text();
}

// Near the bottom the terminal scrolls until the fresh line is the third row
// from the bottom, keeping the text above it.
int terminal_pc::scroll_fresh_row(int row, int rows, std::string& lead)
{
    int want = rows >= 3 ? rows - 3 : 0;
    if (row <= want)
        return row;
    char cup[16];
    int len = std::snprintf(cup, sizeof cup, "\033[%dH", rows);
    lead.append(cup, size_t(len));
    lead.append(size_t(row - want), '\n');
    return want;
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

}  // namespace terminal
