// vpc: runs kliv, minipause or adscreen on the virtual PC from the command
// line and prints the trace, snaps and screen dumps.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "adscreen/adscreen.h"
#include "hosts/virtual/virtual_pc.h"
#include "kliv/kliv.h"
#include "minipause/minipause.h"
#include "pc/cp437.h"

namespace {

// Command-line front end that fills a vpc::config, runs one built-in program on a virtual_pc and
// prints what happened. main() reads options up to the first word without two leading dashes; that
// word is looked up in programs, and the rest become the program's arguments. Screen files are
// loaded only after that, because their layout depends on the final rows, columns and attribute.
// Bad input ends in fail() before a machine is built. After the run come the log, the requested
// dumps and closing lines with cursor, exit code and ticks.
struct program_entry {
    const char* name;
    vpc::program_main main;
};

constexpr program_entry programs[] = {
    {"kliv", kliv::run},
    {"minipause", minipause::run},
    {"adscreen", adscreen::run},
};

const char usage[] =
    "usage: vpc [options] PROGRAM [ARGUMENTS...]   PROGRAM: kliv | minipause | adscreen\n"
    "  --rows N --cols N          screen size (default 25 x 80)\n"
    "  --mono                     monochrome adapter, mode 7\n"
    "  --screen FILE              initial screen as text lines (UTF-8), in --attr\n"
    "  --cells FILE               initial screen as rows x cols x 2 bytes (char, attr)\n"
    "  --attr HH                  attribute of --screen text and blank cells (default 07)\n"
    "  --cursor ROW,COL           cursor at start (default 10,0)\n"
    "  --at DATE_TIME             clock at start (default 1991-07-14T15:29:02.0)\n"
    "  --env NAME=VALUE           the program's environment (repeatable)\n"
    "  --master NAME=VALUE        the command interpreter's master environment (repeatable)\n"
    "  --files DIR                host folder that is drive C: (default: current folder)\n"
    "  --cwd PATH                 DOS current directory (default C:\\)\n"
    "  --free TOTAL,FREE,SPC,BPS  free-space figures of drive C:\n"
    "  --dos-version MAJ.MIN      (default 5.0)\n"
    "  --no-mouse                 no mouse driver\n"
    "  --fail-alloc N             the N-th allocation of the program fails\n"
    "  --stdout FILE              standard output goes to FILE\n"
    "  --input \"EVENTS\"           wait:TICKS key:NAME click:BUTTON[@ROW,COL] break\n"
    "  --limit TICKS              stop a run that has not ended by then (default 100000)\n"
    "  --trace                    print trace lines (tone, run, exit)\n"
    "  --snap TICKS               print the screen's text after TICKS ticks (repeatable)\n"
    "  --dump text|attr|ansi|svg  what to print at the end (repeatable)\n";

// Does not return, so callers use their values without a further check. The usage text goes to
// standard error with exit code 2, while --help prints it to standard output and returns 0.
[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "vpc: %s\n", message.c_str());
    std::fputs(usage, stderr);
    std::exit(2);
}

bool read_file(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// The whole text must be a decimal number within lo and hi, both included: for --rows, "25" passes
// while "25x", "" and "0" end in fail().
long number(const std::string& option, const std::string& text, long lo, long hi)
{
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < lo || v > hi)
        fail("bad value \"" + text + "\" for " + option);
    return v;
}

// Sets t only when everything is valid, so a failed parse leaves the caller's date alone.
bool parse_at(const std::string& s, vpc::date_time& t)
{
    int y, mo, d, h, mi, se;
    char rest[32] = "";
    // The seventh field takes whatever follows the seconds, so n is 6 without a fraction and 7
    // with one. Anything there that does not begin with a point is refused.
    int n = std::sscanf(s.c_str(), "%d-%d-%dT%d:%d:%d%31s", &y, &mo, &d, &h, &mi, &se, rest);
    if (n < 6 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
        se < 0 || se > 59)
        return false;
    int hundredths = 0;
    if (n == 7) {
        if (rest[0] != '.')
            return false;
        // The fraction of a second, to hundredths.
        int scale = 10;
        // The scale runs 10, 1, 0: ".5" gives 50 and ".257" gives 25. Further digits add nothing
        // but must still be digits.
        for (const char* p = rest + 1; *p; p++) {
            if (*p < '0' || *p > '9')
                return false;
            hundredths += (*p - '0') * scale;
            scale /= 10;
        }
    }
    t = {y, mo, d, h, mi, se, hundredths};
    return true;
}

// Lays UTF-8 text out on a grid of blanks, one line per row. Short lines and missing rows stay
// blank, and rows beyond the screen are not read.
std::vector<pc::cell> screen_from_text(const std::string& text, int rows, int cols, uint8_t attr)
{
    std::vector<pc::cell> cells(size_t(rows) * size_t(cols), pc::cell{' ', attr});
    int r = 0, c = 0;
    const uint8_t* s = reinterpret_cast<const uint8_t*>(text.data());
    size_t i = 0, n = text.size();
    while (i < n && r < rows) {
        if (s[i] == '\n') {
            r++;
            c = 0;
            i++;
            continue;
        }
        // Files with CR LF line ends give the same screen as those with LF alone.
        if (s[i] == '\r') {
            i++;
            continue;
        }
        char32_t cp;
        int len = pc::utf8_decode(s + i, n - i, cp);
        // An undecodable byte becomes one question mark and is stepped over singly, so the loop
        // moves on whatever the file holds.
        if (len <= 0) {
            cp = U'?';
            len = 1;
        }
        i += size_t(len);
        uint8_t b;
        if (!pc::unicode_to_cp437(cp, b))
            b = '?';
        // What lies beyond the right edge is dropped, not wrapped; the column keeps counting until
        // the line ends.
        if (c < cols)
            cells[size_t(r) * size_t(cols) + size_t(c)].ch = b;
        c++;
    }
    return cells;
}

}  // namespace

int main(int argc, char** argv)
{
    vpc::config cfg;
    std::vector<std::string> dumps;
    std::string screen_file, cells_file;
    int i = 1;
    // Steps i onto the option's value, so the loop's own i++ then reaches the next option. It must
    // be called exactly once per option that takes a value.
    auto value = [&](const char* option) -> std::string {
        if (i + 1 >= argc)
            fail(std::string("missing value for ") + option);
        return argv[++i];
    };
    for (; i < argc; i++) {
        std::string a = argv[i];
        // The first word without two leading dashes is the program name. Everything after it is
        // left to the program, even words that look like options of vpc.
        if (a.size() < 2 || a[0] != '-' || a[1] != '-')
            break;
        if (a == "--rows")
            cfg.rows = int(number(a, value("--rows"), 1, 255));
        else if (a == "--cols")
            cfg.cols = int(number(a, value("--cols"), 1, 255));
        else if (a == "--mono")
            cfg.mono = true;
        else if (a == "--screen")
            screen_file = value("--screen");
        else if (a == "--cells")
            cells_file = value("--cells");
        else if (a == "--attr") {
            std::string v = value("--attr");
            char* end = nullptr;
            long x = std::strtol(v.c_str(), &end, 16);
            // Two hex digits at most keep the value within a byte: "1f" is accepted, "100" is not.
            if (v.empty() || v.size() > 2 || *end || x < 0)
                fail("bad attribute \"" + v + "\"");
            cfg.attr = uint8_t(x);
        } else if (a == "--cursor") {
            std::string v = value("--cursor");
            int r, c;
            char extra;
            // The extra %c catches trailing characters: "10,5" fills two fields, "10,5x" three and
            // is refused. The range is not checked here, since the virtual_pc constructor clamps
            // the cursor to the screen.
            if (std::sscanf(v.c_str(), "%d,%d%c", &r, &c, &extra) != 2)
                fail("bad cursor \"" + v + "\"");
            cfg.cursor_row = r;
            cfg.cursor_col = c;
        } else if (a == "--at") {
            std::string v = value("--at");
            if (!parse_at(v, cfg.at))
                fail("bad date and time \"" + v + "\"");
        } else if (a == "--env")
            cfg.env.push_back(value("--env"));
        else if (a == "--master") {
            cfg.master.push_back(value("--master"));
            cfg.master_given = true;
        } else if (a == "--files")
            cfg.files = value("--files");
        else if (a == "--cwd")
            cfg.cwd = value("--cwd");
        else if (a == "--free") {
            std::string v = value("--free");
            unsigned t, f, s, b;
            char extra;
            // The figures are held in 16 bits, so larger ones are refused before the casts could
            // cut them.
            if (std::sscanf(v.c_str(), "%u,%u,%u,%u%c", &t, &f, &s, &b, &extra) != 4 ||
                t > 65535 || f > 65535 || s > 65535 || b > 65535)
                fail("bad free-space figures \"" + v + "\"");
            // The option gives total, free, sectors per cluster, bytes per sector; the structure
            // wants sectors per cluster, free, bytes per sector, total.
            cfg.free = {uint16_t(s), uint16_t(f), uint16_t(b), uint16_t(t)};
        } else if (a == "--dos-version") {
            std::string v = value("--dos-version");
            unsigned maj, min;
            char extra;
            if (std::sscanf(v.c_str(), "%u.%u%c", &maj, &min, &extra) != 2 || maj > 255 ||
                min > 255)
                fail("bad DOS version \"" + v + "\"");
            // Major number in the high byte: 5.0 gives 0x0500 and 3.31 gives 0x031F.
            cfg.dos_version = uint16_t(maj * 256 + min);
        } else if (a == "--no-mouse")
            cfg.mouse = false;
        else if (a == "--fail-alloc")
            cfg.fail_alloc = int(number(a, value("--fail-alloc"), 1, 1000000));
        else if (a == "--stdout")
            cfg.stdout_file = value("--stdout");
        else if (a == "--input") {
            std::string error;
            // The events are collected in cfg.input, and a script that cannot be parsed ends the
            // run with the parser's own message.
            if (!vpc::parse_events(value("--input"), cfg.input, error))
                fail(error);
        } else if (a == "--limit")
            cfg.limit = uint32_t(number(a, value("--limit"), 0, 0x7FFFFFFF));
        else if (a == "--trace")
            cfg.trace = true;
        else if (a == "--snap")
            cfg.snaps.push_back(uint32_t(number(a, value("--snap"), 0, 0x7FFFFFFF)));
        else if (a == "--dump") {
            std::string v = value("--dump");
            // Checked here because dump_rows() would take an unknown kind for ansi.
            if (v != "text" && v != "attr" && v != "ansi" && v != "svg")
                fail("bad dump kind \"" + v + "\"");
            dumps.push_back(v);
        } else if (a == "--help") {
            std::fputs(usage, stdout);
            return 0;
        } else
            fail("unknown option " + a);
    }
    if (i >= argc)
        fail("no program given");
    std::string name = argv[i++];
    vpc::program_main program = nullptr;
    // Names must match exactly, including case.
    for (auto& p : programs)
        if (name == p.name)
            program = p.main;
    if (!program)
        fail("unknown program \"" + name + "\"");
    // Set even when no arguments follow, so that the program sees a count of 0 and not -1.
    cfg.args_given = true;
    for (; i < argc; i++) {
        // Each argument gets a space in front, the first one too, as in a DOS command tail: "kliv
        // a b" gives " a b".
        cfg.tail += ' ';
        cfg.tail += argv[i];
        cfg.args.push_back(argv[i]);
    }
    if (!cfg.master_given)
        cfg.master = cfg.env;
    if (!screen_file.empty()) {
        std::string text;
        if (!read_file(screen_file, text))
            fail("cannot read " + screen_file);
        cfg.initial = screen_from_text(text, cfg.rows, cfg.cols, cfg.attr);
    }
    // Read after --screen and replacing its cells, so --cells wins when both are given.
    if (!cells_file.empty()) {
        std::string bytes;
        if (!read_file(cells_file, bytes))
            fail("cannot read " + cells_file);
        size_t want = size_t(cfg.rows) * size_t(cfg.cols);
        cfg.initial.assign(want, pc::cell{' ', cfg.attr});
        // Two bytes per cell, character then attribute. A file that is too short leaves the
        // remaining cells blank, an odd last byte is ignored, and so is anything beyond the
        // screen.
        for (size_t k = 0; k < want && 2 * k + 1 < bytes.size(); k++)
            cfg.initial[k] = {uint8_t(bytes[2 * k]), uint8_t(bytes[2 * k + 1])};
    }

    vpc::virtual_pc machine(cfg);
    vpc::result r = machine.run(program);
    // What the program wrote to standard error for a script (usage errors,
    // messages nobody could see) is the runner's standard error.
    std::fputs(r.script_stderr.c_str(), stderr);
    // The log holds trace lines and snaps in the order of virtual time; it is printed only once
    // the run is over.
    for (auto& line : r.log)
        std::printf("%s\n", line.c_str());
    // Dumps show the final screen, in the order in which the options were given.
    for (auto& kind : dumps) {
        std::printf("--- %s\n", kind.c_str());
        for (auto& row : vpc::dump_rows(machine, kind))
            std::printf("%s\n", row.c_str());
    }
    const pc::video& v = machine.vid();
    std::printf("cursor=%d,%d\n", v.cursor[v.active_page].row, v.cursor[v.active_page].col);
    // A run ended by the limit has no exit code of its own, so the word "stopped" takes its place.
    if (r.stopped)
        std::printf("exit=stopped\n");
    else
        std::printf("exit=%d\n", r.exit_code);
    std::printf("ticks=%u\n", r.ticks);
    // The program's exit code is only printed; vpc itself returns 0 even when the program failed
    // or was stopped.
    return 0;
}
