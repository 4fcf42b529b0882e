// ptybench: runs one program on a pseudo-terminal of its own and measures it
// as a terminal would see it.
//
//   ptybench [--rows N] [--cols N] [--cursor ROW] [--key-at SECONDS]
//            [--limit SECONDS] [--no-report] [--trace FILE] [--key TEXT]
//            -- PROGRAM [ARGS...]
//
// The harness plays the terminal: it keeps a grid of the cells the program
// drew (a small emulator of the sequences a text-mode program sends), answers
// cursor position reports, types one key ("x", or the bytes of --key, where
// \r, \n and \x04 stand for those bytes) after --key-at seconds and waits for
// the program to end. It then prints one line of figures, as
// NAME=VALUE pairs:
//
//   exit        the program's exit code (or "signal-N", "killed")
//   wall        seconds from start to exit
//   key_exit    milliseconds from the key to the program's end ("-": no key)
//   cpu         user + system CPU seconds of the program (getrusage of the child)
//   cpu_pct     cpu / wall * 100
//   maxrss_kb   peak resident set size of the program, in KiB
//   wakeups_per_s  how often a second the program slept and woke until the
//               key (Linux only, "-" elsewhere); wakeups_per_step the same
//               per step (sleeps until the key / steps)
//   first_out   milliseconds to the program's first byte on the terminal
//   first_frame milliseconds to the first byte that changes a cell ("-" if none)
//   steps       presents (writes) between the first frame and the key
//   step_bytes  mean bytes per such write; step_max the largest
//   step_limit  mean of the fewest bytes those changes need (vt::limit_states
//               in vt_limit.h, chained over the run: cheapest moves, shortest
//               colours, any order)
//   step_cells  mean cells whose glyph or colour changed per write
//   step_glyphs mean glyphs written per write (changed or not)
//   wait_bytes  all bytes of those writes
//   over_bytes  bytes in that window beyond that limit and the
//               mode switches (mouse reports, cursor shape and visibility)
//   mode_bytes  the bytes of those mode switches in that window
//   idle_bytes  bytes written in that window in writes that changed no cell
//   total_bytes every byte the program wrote to the terminal
//
// Writes of the program that reach the harness within 2 ms of each other
// count as one write (a pseudo-terminal may hand over one write in pieces).
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#if defined(__APPLE__)
#include <util.h>
#else
#include <pty.h>
#endif

namespace {

int64_t now_ns()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

#include "vt_limit.h"

namespace {

using vt::cell;
using vt::emulator;

struct chunk {
    int64_t t;  // ns since start
    size_t bytes;
    long glyphs, changed;
    size_t needed, mode_bytes;
};

// How many times the process went to sleep and woke (Linux: the voluntary
// context switches in /proc), -1 where that is not known.
long sleeps_of(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
    std::FILE* f = std::fopen(path, "r");
    if (!f)
        return -1;
    char line[256];
    long n = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &n) == 1)
            break;
    std::fclose(f);
    return n;
}

[[noreturn]] void usage()
{
    std::fprintf(stderr,
                 "usage: ptybench [--rows N] [--cols N] [--cursor ROW] [--key-at S] [--limit S]\n"
                 "                [--no-report] [--trace FILE] [--key TEXT] -- PROGRAM [ARGS...]\n");
    std::exit(2);
}

void write_all(int fd, const char* p, size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return;
        }
        p += w;
        n -= size_t(w);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int rows = 25, cols = 80, cursor_row = 10;
    double key_at = 10.0, limit = 30.0;
    bool answer_reports = true;
    const char* trace_path = nullptr;
    std::string key = "x";
    int i = 1;
    for (; i < argc; i++) {
        std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc)
                usage();
            return argv[++i];
        };
        if (a == "--") {
            i++;
            break;
        } else if (a == "--rows") {
            rows = std::atoi(value());
        } else if (a == "--cols") {
            cols = std::atoi(value());
        } else if (a == "--cursor") {
            cursor_row = std::atoi(value());
        } else if (a == "--key-at") {
            key_at = std::atof(value());
        } else if (a == "--limit") {
            limit = std::atof(value());
        } else if (a == "--no-report") {
            answer_reports = false;
        } else if (a == "--trace") {
            trace_path = value();
        } else if (a == "--key") {
            key.clear();
            for (const char* p = value(); *p; p++) {
                if (p[0] == '\\' && p[1] == 'r') {
                    key += '\r';
                    p++;
                } else if (p[0] == '\\' && p[1] == 'n') {
                    key += '\n';
                    p++;
                } else if (p[0] == '\\' && p[1] == 'x' && p[2] == '0' && p[3] == '4') {
                    key += '\x04';
                    p += 3;
                } else {
                    key += *p;
                }
            }
        } else {
            usage();
        }
    }
    if (i >= argc || rows < 3 || cols < 10 || cursor_row < 0 || cursor_row >= rows)
        usage();

    emulator term(rows, cols);
    term.row = cursor_row;
    std::FILE* trace = trace_path ? std::fopen(trace_path, "w") : nullptr;

    struct winsize ws{};
    ws.ws_row = (unsigned short)rows;
    ws.ws_col = (unsigned short)cols;
    int master = -1;
    int64_t start = now_ns();
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) {
        std::perror("forkpty");
        return 1;
    }
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        unsetenv("NO_COLOR");
        execvp(argv[i], argv + i);
        std::perror(argv[i]);
        _exit(127);
    }

    std::vector<chunk> chunks;
    std::vector<vt::terminal_state> chain{{term.row, term.col, term.style, 0}};
    int64_t key_ns = int64_t(key_at * 1e9), limit_ns = int64_t(limit * 1e9);
    bool key_sent = false, killed = false;
    int64_t key_sent_ns = -1;
    long sleeps = -1;
    unsigned char buf[65536];
    for (;;) {
        int64_t t = now_ns() - start;
        if (!key_sent && t >= key_ns) {
            sleeps = sleeps_of(pid);
            write_all(master, key.data(), key.size());
            key_sent = true;
            key_sent_ns = t;
            if (trace)
                std::fprintf(trace, "%10.3f ms key\n", double(t) / 1e6);
        }
        if (!killed && t >= limit_ns) {
            kill(pid, SIGKILL);
            killed = true;
        }
        int64_t next = !key_sent ? key_ns : limit_ns;
        int ms = next > t ? int((next - t + 999999) / 1000000) : 0;
        if (killed)
            ms = 100;
        struct pollfd pfd{master, POLLIN, 0};
        int r = ::poll(&pfd, 1, ms);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            if (killed)
                break;
            continue;
        }
        ssize_t got = ::read(master, buf, sizeof buf);
        if (got <= 0) {
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            break;  // EIO: the program and all its descendants let go of the terminal
        }
        int64_t at = now_ns() - start;
        std::vector<cell> before = term.grid;
        term.glyphs = 0;
        term.mode_bytes = 0;
        term.feed(buf, size_t(got));
        // A terminal answers a report as it reads the request; the counting
        // below is the harness's own and must not delay the answer.
        if (!term.replies.empty()) {
            if (answer_reports)
                write_all(master, term.replies.data(), term.replies.size());
            term.replies.clear();
        }
        long changed = 0;
        for (size_t c = 0; c < before.size(); c++)
            if (!vt::looks_alike(before[c], term.grid[c]))
                changed++;
        // The limit chained write by write: the fewest bytes for the run so far.
        size_t was = chain.front().cost;
        chain = vt::limit_states(term, before, chain);
        chunks.push_back({at, size_t(got), term.glyphs, changed, chain.front().cost - was, term.mode_bytes});
        if (trace) {
            const chunk& c = chunks.back();
            std::fprintf(trace, "%10.3f ms %5zd bytes %5zu limit %4ld glyphs %4ld changed  ", double(at) / 1e6, got,
                         c.needed, c.glyphs, c.changed);
            for (ssize_t k = 0; k < got; k++) {
                unsigned char b = buf[k];
                if (b == 0x1B)
                    std::fputs("\\e", trace);
                else if (b < 0x20 || b == 0x7F)
                    std::fprintf(trace, "\\x%02x", b);
                else
                    std::fputc(b, trace);
            }
            std::fputc('\n', trace);
        }
    }
    int status = 0;
    struct rusage ru{};
    while (wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
    }
    int64_t end = now_ns() - start;
    if (trace)
        std::fclose(trace);

    // The figures.
    double cpu = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                 double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    double wall = double(end) / 1e9;
#if defined(__APPLE__)
    long maxrss_kb = long(ru.ru_maxrss / 1024);
#else
    long maxrss_kb = long(ru.ru_maxrss);
#endif
    size_t total = 0;
    for (const chunk& c : chunks)
        total += c.bytes;
    size_t first_frame = chunks.size();
    for (size_t k = 0; k < chunks.size(); k++)
        if (chunks[k].changed > 0) {
            first_frame = k;
            break;
        }
    // The window: after the writes of the first frame, before the key.
    int64_t window_end = key_sent ? key_sent_ns : end;
    size_t k = first_frame;
    while (k < chunks.size() && k + 1 < chunks.size() && chunks[k + 1].t - chunks[k].t < 2000000)
        k++;  // the rest of the first frame's write
    long steps = 0, cells = 0, glyphs = 0;
    size_t bytes = 0, step_max = 0, idle = 0, current = 0, needed = 0, modes = 0;
    int64_t last_t = -1;
    for (k = k + 1; first_frame < chunks.size() && k < chunks.size() && chunks[k].t < window_end; k++) {
        const chunk& c = chunks[k];
        if (last_t < 0 || c.t - last_t >= 2000000) {
            steps++;
            current = 0;
        }
        last_t = c.t;
        current += c.bytes;
        if (current > step_max)
            step_max = current;
        bytes += c.bytes;
        cells += c.changed;
        glyphs += c.glyphs;
        needed += c.needed;
        modes += c.mode_bytes;
        if (c.changed == 0)
            idle += c.bytes;
    }

    std::string exit_text;
    if (killed)
        exit_text = "killed";
    else if (WIFEXITED(status))
        exit_text = std::to_string(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        exit_text = "signal-" + std::to_string(WTERMSIG(status));
    std::printf("exit=%s wall=%.6f cpu=%.4f cpu_pct=%.3f maxrss_kb=%ld", exit_text.c_str(), wall, cpu,
                wall > 0 ? cpu / wall * 100 : 0.0, maxrss_kb);
    if (key_sent && !killed)
        std::printf(" key_exit=%.2f", double(end - key_sent_ns) / 1e6);
    else
        std::printf(" key_exit=-");
    if (sleeps >= 0 && key_sent_ns > 0)
        std::printf(" wakeups_per_s=%.1f", double(sleeps) / (double(key_sent_ns) / 1e9));
    else
        std::printf(" wakeups_per_s=-");
    if (chunks.empty())
        std::printf(" first_out=-");
    else
        std::printf(" first_out=%.2f", double(chunks[0].t) / 1e6);
    if (first_frame < chunks.size())
        std::printf(" first_frame=%.2f", double(chunks[first_frame].t) / 1e6);
    else
        std::printf(" first_frame=-");
    if (sleeps >= 0 && steps > 0)
        std::printf(" wakeups_per_step=%.2f", double(sleeps) / double(steps));
    else
        std::printf(" wakeups_per_step=-");
    std::printf(" steps=%ld", steps);
    if (steps > 0)
        std::printf(" step_bytes=%.1f step_max=%zu step_limit=%.1f step_cells=%.1f step_glyphs=%.1f",
                    double(bytes) / double(steps), step_max, double(needed) / double(steps),
                    double(cells) / double(steps), double(glyphs) / double(steps));
    else
        std::printf(" step_bytes=- step_max=- step_limit=- step_cells=- step_glyphs=-");
    long over = long(bytes) - long(needed) - long(modes);
    std::printf(" wait_bytes=%zu over_bytes=%ld mode_bytes=%zu idle_bytes=%zu total_bytes=%zu\n", bytes, over, modes,
                idle, total);
    return 0;
}
