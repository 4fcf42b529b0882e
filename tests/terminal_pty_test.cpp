// The terminal host on a pseudo-terminal of the test's own, which plays a
// slow terminal: it records every byte the program sends and answers each
// cursor position request after a delay of its choosing (and colour queries,
// and resizes itself when asked). Cursor reports, however late, and a
// terminal's answers are never keys; a stop during a command does not end
// the next wait; a resize to any size costs no more than the start's; the
// terminal's modes, cursor and mouse come back as they were.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using clock_type = std::chrono::steady_clock;

struct pty_result {
    bool ended = false;   // the program ended within the limit
    int exit_code = -1;   // its exit status (128 + a signal that ended it)
    double seconds = 0;   // from start to end
    std::string output;   // every byte the program sent to the terminal
    int requests = 0;     // cursor position requests among them
    bool modes_kept = false;  // the terminal's modes at the end as at the start
};

// The build's terminal kliv, or another one named by KLIV_PTY_KLIV (to run
// these cases against an older build).
std::string terminal_kliv()
{
    const char* other = std::getenv("KLIV_PTY_KLIV");
    return other && *other ? other : std::string(KLIV_BUILD_DIR) + "/kliv";
}

// What a terminal may do besides answering cursor requests: answer a colour
// query (OSC 10 or 11 with "?") with its colour, resize itself once the
// program has drawn, and the address space the program may take (0: any).
struct pty_terminal {
    bool answers_colours = false;
    int resize_rows = 0, resize_cols = 0;
    long memory_limit = 0;
};

// Runs the terminal kliv with args on a new pseudo-terminal of 80 x 25 and
// answers each cursor request (ESC [ 6 n) after answer_delay_ms with row 10,
// column 1. The program is killed after limit_ms.
pty_result pty_run(const std::vector<std::string>& args, int answer_delay_ms, int limit_ms,
                   const pty_terminal& term = {})
{
    pty_result r;
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return r;
    std::string slave_name = ptsname(master);
    struct winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ioctl(master, TIOCSWINSZ, &ws);
    std::string program = terminal_kliv();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The modes the program finds, before it can change them.
    struct termios before{};
    bool have_before = tcgetattr(master, &before) == 0;
    auto start = clock_type::now();
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        int slave = open(slave_name.c_str(), O_RDWR);  // the controlling terminal
        if (slave < 0)
            _exit(126);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        if (slave > 2)
            close(slave);
        close(master);
        setenv("TERM", "xterm", 1);
        setenv("KLIV_SPEAKER", "off", 1);
        unsetenv("KLIV");
        unsetenv("NO_COLOR");
        if (term.memory_limit > 0) {
            struct rlimit lim{rlim_t(term.memory_limit), rlim_t(term.memory_limit)};
            setrlimit(RLIMIT_AS, &lim);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }

    std::vector<clock_type::time_point> answers_due;
    size_t scanned = 0, colours_scanned = 0;
    bool resized = false;
    int status = 0;
    for (;;) {
        auto now = clock_type::now();
        while (!answers_due.empty() && answers_due.front() <= now) {
            const char answer[] = "\033[10;1R";
            ssize_t w = write(master, answer, sizeof answer - 1);
            (void)w;
            answers_due.erase(answers_due.begin());
        }
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            r.ended = true;
            break;
        }
        if (now - start > std::chrono::milliseconds(limit_ms)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        struct pollfd p{master, POLLIN, 0};
        int wait_ms = 10;
        if (poll(&p, 1, wait_ms) > 0 && (p.revents & POLLIN)) {
            char buf[4096];
            ssize_t got = read(master, buf, sizeof buf);
            if (got > 0)
                r.output.append(buf, size_t(got));
        }
        for (size_t at; (at = r.output.find("\033[6n", scanned)) != std::string::npos;) {
            r.requests++;
            answers_due.push_back(clock_type::now() + std::chrono::milliseconds(answer_delay_ms));
            scanned = at + 4;
        }
        for (size_t at; term.answers_colours &&
                        (at = r.output.find(";?\007", colours_scanned)) != std::string::npos;) {
            const char answer[] = "\033]11;rgb:1e1e/1e1e/1e1e\033\\";
            ssize_t w = write(master, answer, sizeof answer - 1);
            (void)w;
            colours_scanned = at + 3;
        }
        if (term.resize_rows > 0 && !resized && r.requests > 0 && answers_due.empty()) {
            // Resizing the terminal signals the program (SIGWINCH).
            struct winsize big{};
            big.ws_row = (unsigned short)term.resize_rows;
            big.ws_col = (unsigned short)term.resize_cols;
            ioctl(master, TIOCSWINSZ, &big);
            resized = true;
        }
    }
    // What was still on its way.
    for (;;) {
        struct pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN))
            break;
        char buf[4096];
        ssize_t got = read(master, buf, sizeof buf);
        if (got <= 0)
            break;
        r.output.append(buf, size_t(got));
    }
    r.seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    if (WIFEXITED(status))
        r.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        r.exit_code = 128 + WTERMSIG(status);
    struct termios after{};
    r.modes_kept = have_before && tcgetattr(master, &after) == 0 &&
                   after.c_iflag == before.c_iflag && after.c_oflag == before.c_oflag &&
                   after.c_lflag == before.c_lflag && after.c_cc[VMIN] == before.c_cc[VMIN] &&
                   after.c_cc[VTIME] == before.c_cc[VTIME];
    close(master);
    return r;
}

// The last of on and off in the bytes sent: true when off came last (or
// neither was sent).
bool ends_with(const std::string& out, const char* on, const char* off)
{
    size_t last_on = out.rfind(on), last_off = out.rfind(off);
    if (last_on == std::string::npos)
        return true;
    return last_off != std::string::npos && last_off > last_on;
}

struct pty_case {
    const char* what;
    std::vector<std::string> args;
    int answer_delay_ms;
    int exit_code;
    double time_out;  // the wait's own time-out, seconds
    pty_terminal term = {};
};

// The address space of a sanitized build is the sanitizer's: no limit there.
#if defined(__SANITIZE_ADDRESS__)
#define PTY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PTY_SANITIZED 1
#endif
#endif
#ifdef PTY_SANITIZED
constexpr long two_gb = 0;
#else
constexpr long two_gb = 2L << 30;
#endif

void PrintTo(const pty_case& c, std::ostream* os)
{
    *os << c.what;
}

class terminal_pty : public testing::TestWithParam<pty_case> {};

TEST_P(terminal_pty, ends_as_the_wait_would_with_the_terminal_given_back)
{
    struct stat st;
    if (stat(terminal_kliv().c_str(), &st) != 0)
        GTEST_SKIP() << "no terminal kliv in this build";
    const pty_case& c = GetParam();
    pty_result r = pty_run(c.args, c.answer_delay_ms, int(c.time_out * 1000) + 10000, c.term);
    ASSERT_TRUE(r.ended) << c.what << ": still running; sent: " << testing::PrintToString(r.output);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.what << "; " << r.seconds << " s";
    EXPECT_TRUE(r.modes_kept) << c.what;
    EXPECT_TRUE(ends_with(r.output, "\033[?25l", "\033[?25h")) << c.what << ": cursor left hidden";
    EXPECT_TRUE(ends_with(r.output, "\033[?1000h", "\033[?1000l")) << c.what << ": mouse left on";
    // An answer that came while the terminal was in its own mode would be
    // echoed as text.
    EXPECT_EQ(r.output.find("^[["), std::string::npos) << c.what << ": an answer echoed";
}

INSTANTIATE_TEST_SUITE_P(
    slow_and_stopped, terminal_pty,
    testing::Values(
        // A report later than the host waits for is still the report: the
        // time-out ends the wait, no key does.
        pty_case{"late report, no key list", {"/T3", "hi"}, 600, 1, 3},
        pty_case{"late report, F3 listed", {"/K[F3]", "/T3"}, 600, 1, 3},
        pty_case{"no late report", {"/T1", "hi"}, 0, 1, 1},
        // A stop during a command (it cannot stop here: the program's group
        // has no job control) asks the cursor again after it; the answers of
        // two requests must not become F3.
        pty_case{"stop during /E", {"/E(kill -TSTP $PPID; sleep 0.2)", "/K[F3]", "/T3", "hello"}, 0, 1, 3},
        pty_case{"stop during /E, slow terminal", {"/E(kill -TSTP $PPID; sleep 0.2)", "/K[F3]", "/T3", "hello"}, 400, 1, 3},
        pty_case{"stopped and continued during /E", {"/E(kill -STOP $PPID; sleep 0.5; kill -CONT $PPID)", "/K[F3]", "/T3", "hello"}, 0, 1, 3},
        // What the terminal says on its own is no key: a colour query's
        // answer written by a command (an OSC string), a cursor report
        // nobody asked for. A resize to any size costs no more memory than
        // the start's largest screen.
        pty_case{"colour answer, R G B listed", {"/E(printf '\033]11;?\007')", "/KRGB", "/T2", "hi"}, 0, 1, 2, {true, 0, 0, 0}},
        pty_case{"colour answer, any key ends the wait", {"/E(printf '\033]10;?\007')", "/T2", "hi"}, 0, 1, 2, {true, 0, 0, 0}},
        pty_case{"unasked cursor report, F3 listed", {"/E(printf '\033[6n')", "/K[F3]", "/T2", "hi"}, 300, 1, 2},
        pty_case{"resize to 65535 x 65535", {"/T2", "hi"}, 0, 1, 2, {false, 65535, 65535, two_gb}},
        pty_case{"resize to 10000 x 10000", {"/W31", "/T2", "hi"}, 0, 1, 2, {false, 10000, 10000, two_gb / 8}}),
    [](const testing::TestParamInfo<pty_case>& info) { return "case_" + std::to_string(info.index); });

// Endless keys at the terminal do not keep a timed wait alive past its end.
TEST(terminal_pty_flood, typed_keys_never_keep_the_program_alive)
{
    struct stat st;
    if (stat(terminal_kliv().c_str(), &st) != 0)
        GTEST_SKIP() << "no terminal kliv in this build";
    // The flood: the harness types 'x' whenever the terminal can take it.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    std::string slave_name = ptsname(master);
    std::string program = terminal_kliv();
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        int slave = open(slave_name.c_str(), O_RDWR);
        if (slave < 0)
            _exit(126);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        close(master);
        setenv("TERM", "xterm", 1);
        setenv("KLIV_SPEAKER", "off", 1);
        execl(program.c_str(), program.c_str(), "/KYN", "/T1", "hi", static_cast<char*>(nullptr));
        _exit(127);
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    auto start = clock_type::now();
    int status = 0;
    bool ended = false;
    std::string flood(256, 'x');
    while (clock_type::now() - start < std::chrono::seconds(15)) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        char buf[4096];
        while (read(master, buf, sizeof buf) > 0) {
        }
        ssize_t w = write(master, flood.data(), flood.size());
        (void)w;
        usleep(2000);
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    close(master);
    ASSERT_TRUE(ended) << "kliv /KYN /T1 still ran after 15 s of typed keys";
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
}

}  // namespace
