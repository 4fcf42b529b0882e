// vt_limit: the fewest bytes a VT terminal needs for a recorded run, write by
// write, beside the bytes the program wrote.
//
//   vt_limit [--rows N] [--cols N] [--cursor ROW] [-v] TRACE
//
// TRACE is a recording of ptybench (--trace): one line per write with the
// bytes written, and a "key" line where the key was typed. The bytes are
// played on the emulator of vt_limit.h from a blank screen with the cursor
// on row ROW (ptybench's defaults: 25 x 80, row 10); for every write the
// limit is the fewest bytes that turn the screen before it into the screen
// after it, chained over the run (vt::limit_states: the fewest bytes for
// the whole run, whatever state the program left the terminal in), plus the
// mode switches it made. Printed: one
// line of NAME=VALUE figures over the steps (the writes after the first
// frame and before the key): steps, step_bytes, step_limit and their ratio;
// with -v also every write.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "vt_limit.h"

namespace {

// The bytes of a trace line, "\e" and "\xNN" taken back to what they stand for.
std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'e') {
            out += '\033';
            i++;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            out += char(std::strtol(text.substr(i + 2, 2).c_str(), nullptr, 16));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: vt_limit [--rows N] [--cols N] [--cursor ROW] [-v] TRACE\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv)
{
    int rows = 25, cols = 80, cursor_row = 10;
    bool verbose = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if ((a == "--rows" || a == "--cols" || a == "--cursor") && i + 1 < argc) {
            int v = std::atoi(argv[++i]);
            (a == "--rows" ? rows : a == "--cols" ? cols : cursor_row) = v;
        } else if (a == "-v") {
            verbose = true;
        } else if (!path && a[0] != '-') {
            path = argv[i];
        } else {
            usage();
        }
    }
    if (!path || rows < 1 || cols < 1 || cursor_row < 0 || cursor_row >= rows)
        usage();
    std::ifstream in(path);
    if (!in) {
        std::perror(path);
        return 1;
    }
    vt::emulator term(rows, cols);
    term.row = cursor_row;
    std::vector<vt::terminal_state> chain{{term.row, term.col, term.style, 0}};
    std::string line;
    bool framed = false, keyed = false;
    long steps = 0;
    size_t bytes = 0, limit = 0;
    const std::string marker = " changed  ";
    while (std::getline(in, line)) {
        if (line.size() > 3 && line.compare(line.size() - 3, 3, "key") == 0) {
            keyed = true;
            continue;
        }
        size_t at = line.find(marker);
        if (at == std::string::npos)
            continue;
        std::string data = unescape(line.substr(at + marker.size()));
        std::vector<vt::cell> before = term.grid;
        term.mode_bytes = 0;
        term.feed(reinterpret_cast<const unsigned char*>(data.data()), data.size());
        term.replies.clear();
        bool changed = false;
        for (size_t c = 0; c < before.size() && !changed; c++)
            changed = !vt::looks_alike(before[c], term.grid[c]);
        size_t was = chain.front().cost;
        chain = vt::limit_states(term, before, chain);
        size_t need = chain.front().cost - was + term.mode_bytes;
        if (verbose)
            std::printf("%5zu bytes %5zu limit  %s\n", data.size(), need, line.substr(at + marker.size()).c_str());
        if (!framed) {
            framed = changed;  // the first frame is the start, not a step
            continue;
        }
        if (keyed)
            continue;
        steps++;
        bytes += data.size();
        limit += need;
    }
    if (steps == 0) {
        std::printf("steps=0\n");
        return 0;
    }
    std::printf("steps=%ld step_bytes=%.1f step_limit=%.1f ratio=%.3f\n", steps, double(bytes) / double(steps),
                double(limit) / double(steps), limit ? double(bytes) / double(limit) : 0.0);
    return 0;
}
