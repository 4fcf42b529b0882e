// System variables of the prompt text: expand_prompt and the expansion of
// each "$" variable into the System Variable Buffer. The clock, the drive and
// the DOS version come from the machine; the master environment from menviron;
// appending (and cutting at the buffer's end) from p_misc.
#include "kliv/dollar.h"

#include <cstdio>
#include <cstring>

#include "kliv/menviron.h"
#include "kliv/p_misc.h"
#include "kliv/settings.h"
#include "kliv/wait_time.h"

namespace kliv {

namespace {

constexpr int work_text_size = 256;  // one variable's formatted value
constexpr int env_name_max = 126;

// What the latest expansion held: its countdowns and whether anything else.
countdown_spot spots[max_countdown_spots];
int spot_count = 0;
long spots_show = -1;
bool clock_used = false;

// The character of the raw text at pos (0 past its end).
char input_at(uint16_t pos)
{
    const work_buffer& in = settings.temporary;
    return in.text && pos < in.size ? in.text[pos] : 0;
}

const char* day_name(const pc::dos_date& d, bool long_form)
{
    int i = d.weekday % 7;
    return long_form ? long_day_names[i] : short_day_names[i];
}

const char* month_name(const pc::dos_date& d, bool long_form)
{
    int i = d.month >= 1 && d.month <= 12 ? d.month : 1;
    return long_form ? long_month_names[i] : short_month_names[i];
}

bool leap_year(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// 1 to 366.
int day_of_year(const pc::dos_date& d)
{
    static constexpr int before_month[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    int m = d.month >= 1 && d.month <= 12 ? d.month : 1;
    return before_month[m - 1] + d.day + (m > 2 && leap_year(d.year) ? 1 : 0);
}

int hex_digit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

// $P $p $C $c $B: the current directory split into drive ("C:"), directory
// ("\DOS\") and its own name with extension ("UTIL"). The root is the
// directory with no name of its own; a name that is all extension (a host's
// ".config") is still a name.
void append_directory(pc::machine& m, char variable)
{
    char path[path_size] = {};
    if (!m.current_directory(0, path, sizeof path))
        path[0] = 0;
    char drive[3] = {char('A' + m.current_drive() % 26), ':', 0};
    const char* own = std::strrchr(path, '\\');
    own = own ? own + 1 : path;
    if (*own == 0) {
        if (variable == 'P' || variable == 'p')
            put_out_text(drive);
        put_out_text("\\");
        return;
    }
    if (variable == 'P' || variable == 'p')
        put_out_text(drive);
    if (variable != 'B') {
        // The directory: a backslash, the path up to the own name.
        put_out_char('\\');
        for (const char* p = path; p < own; p++)
            put_out_char(*p);
    }
    put_out_text(own);
    if (variable == 'P' || variable == 'C')
        put_out_text("\\");
}

// n / d in tenths, to nearest with an exact half up (0.05 is 0.1).
unsigned long long tenths(unsigned long long n, unsigned long long d)
{
    unsigned long long q = n * 10 / d, r = n * 10 % d;
    if (2 * r >= d)
        q++;
    return q;
}

void format_tenths(char* work, unsigned long long t, const char* unit)
{
    std::snprintf(work, work_text_size, "%llu.%u%s", t / 10, unsigned(t % 10), unit);
}

// $F and its letter; returns false when the text ends right after the "F".
bool append_free_space(pc::machine& m, uint16_t& pos, char* work)
{
    char letter = input_at(pos);
    if (letter == 0) {
        put_out_text("$F");
        return false;
    }
    pos++;
    pc::disk_space d{};
    if (!m.disk_free(0, d))
        d = pc::disk_space{};
    // Counted wide: 16-bit figures of a large host disk overflow 32 bits.
    unsigned long long per_cluster =
        (unsigned long long)d.sectors_per_cluster * d.bytes_per_sector;
    unsigned long long free_bytes = d.free_clusters * per_cluster;
    unsigned long long total_bytes = d.total_clusters * per_cluster;
    // Kilobytes, megabytes and the share free in tenths, to nearest with a
    // tie rounded up, as the one-decimal print of the quotient shows it;
    // counted in integers so that no floating point is needed.
    unsigned long long free_k10 = tenths(free_bytes, 1024);
    unsigned long long free_m10 = tenths(free_bytes, 1024 * 1024);
    switch (letter) {
    case 'A':
        if (free_bytes >= 1024 * 1024)
            format_tenths(work, free_m10, " M Bytes");
        else if (free_bytes >= 1024)
            format_tenths(work, free_k10, " K Bytes");
        else
            std::snprintf(work, work_text_size, "%llu Bytes", free_bytes);
        break;
    case 'B':
        std::snprintf(work, work_text_size, "%llu", free_bytes);
        break;
    case 'C':
        std::snprintf(work, work_text_size, "%u", unsigned(d.free_clusters));
        break;
    case 'K':
        format_tenths(work, free_k10, "");
        break;
    case 'M':
        format_tenths(work, free_m10, "");
        break;
    case 'P':
        // A drive that reports no clusters has no share free.
        format_tenths(work, total_bytes ? tenths(free_bytes * 100, total_bytes) : 0, "");
        break;
    default:
        std::snprintf(work, work_text_size, "$F%c", letter);
        break;
    }
    put_out_text(work);
    return true;
}

// $R and $r: the countdown where the text stands now, remembered for the
// waits that change it in place.
void append_countdown(pc::machine& m, bool minutes)
{
    long left = countdown_seconds(m);
    char text[countdown_text_size];
    format_countdown(text, left, minutes);
    uint16_t at = settings.system_variable.pos;
    put_out_text(text);
    if (spot_count < max_countdown_spots && text[0])
        spots[spot_count++] = {at, uint8_t(std::strlen(text)), minutes};
    spots_show = left;
}

}  // namespace

int countdown_spots(const countdown_spot*& out, long& shown)
{
    out = spots;
    shown = spots_show;
    return spot_count;
}

bool expansion_uses_clock() { return clock_used; }

void format_countdown(char* out, long left, bool minutes)
{
    out[0] = 0;
    if (left < 0)
        return;
    if (left > settings.countdown_widest)
        settings.countdown_widest = left;
    // The run's longest value sets the width: the first one, as it counts down.
    char widest[countdown_text_size];
    auto print = [minutes](char* to, long s) {
        if (minutes)
            std::snprintf(to, countdown_text_size, "%ld:%02ld", s / 60, s % 60);
        else
            std::snprintf(to, countdown_text_size, "%ld", s);
    };
    print(widest, settings.countdown_widest);
    print(out, left);
    size_t width = std::strlen(widest), have = std::strlen(out);
    if (have < width) {
        std::memmove(out + (width - have), out, have + 1);
        std::memset(out, ' ', width - have);
    }
}

void expand_prompt(pc::machine& m)
{
    work_buffer& out = settings.system_variable;
    work_buffer& in = settings.temporary;
    if (!out.text || !in.text || out.size == 0)
        return;
    settings.verbose = 0;
    spot_count = 0;
    clock_used = false;
    out.pos = 0;
    out.text[0] = 0;
    in.pos = 0;
    while (in.pos < in.size) {
        char ch = in.text[in.pos];
        if (ch == 0)
            break;
        in.pos++;
        if (ch == '$')
            expand_variable(m, in.pos);
        else
            put_out_char(ch);
    }
    out.text[out.pos < out.size ? out.pos : out.size - 1] = 0;
}

void expand_variable(pc::machine& m, uint16_t& pos)
{
    pc::dos_date date = m.date();
    pc::dos_time time = m.time_of_day();
    int yday = day_of_year(date);

    char variable = input_at(pos);
    if (variable == 0) {
        put_out_char('$');
        return;
    }
    pos++;

    bool verbose = settings.verbose != 0;
    char work[work_text_size];
    work[0] = 0;
    if (variable == 'R' || variable == 'r') {
        append_countdown(m, variable == 'r');
        return;
    }
    clock_used = true;
    switch (variable) {
    case '$':
        put_out_char('$');
        return;
    case '!':
        return;
    case '%':
        expand_env_reference(m, pos);
        return;
    case '\\':
        put_out_char(char(read_hex_code(pos)));
        return;
    case 'D':
        std::snprintf(work, sizeof work, "%02d", date.day);
        break;
    case 'M':
        std::snprintf(work, sizeof work, "%02d", date.month);
        break;
    case 'Y':
        std::snprintf(work, sizeof work, "%02d", date.year % 100);
        break;
    case 'y':
        std::snprintf(work, sizeof work, "%03d", yday);
        break;
    case 'W':
        std::snprintf(work, sizeof work, "%s", day_name(date, verbose));
        break;
    case 'L':
        std::snprintf(work, sizeof work, "%s", month_name(date, verbose));
        break;
    case 'd':
        std::snprintf(work, sizeof work, "%s %02d-%02d-%04d", day_name(date, verbose), date.month,
                      date.day, date.year);
        break;
    case 'f':
        std::snprintf(work, sizeof work, "%s, %s %d, %d", day_name(date, verbose),
                      month_name(date, verbose), date.day, date.year);
        break;
    case 'U':
        std::snprintf(work, sizeof work, "%s %s %02d %02d:%02d:%02d %d", day_name(date, false),
                      month_name(date, false), date.day, time.hour, time.minute, time.second,
                      date.year);
        break;
    case 'H':
        std::snprintf(work, sizeof work, "%02d", time.hour);
        break;
    case 'm':
        std::snprintf(work, sizeof work, "%02d", time.minute);
        break;
    case 'S':
        std::snprintf(work, sizeof work, "%02d", time.second);
        break;
    case 'T':
        std::snprintf(work, sizeof work, "%02d:%02d", time.hour, time.minute);
        break;
    case 't':
        std::snprintf(work, sizeof work, "%02d:%02d:%02d", time.hour, time.minute, time.second);
        break;
    case 'N':
        std::snprintf(work, sizeof work, "%s",
                      time.hour < 12 ? "Morning" : time.hour < 18 ? "Afternoon" : "Evening");
        break;
    case 'i':
        std::snprintf(work, sizeof work, "%05ld",
                      long(time.hour) * 3600 + long(time.minute) * 60 + long(time.second));
        break;
    case 'I':
        std::snprintf(work, sizeof work, "%08ld",
                      (long(yday - 1) * 24 + time.hour) * 3600 + long(time.minute) * 60 +
                          long(time.second));
        break;
    case 'Z':
        std::snprintf(work, sizeof work, "%010lld", (long long)m.local_to_calendar(date, time));
        break;
    case 'V':
        settings.verbose = int16_t(!verbose);
        return;
    case 'v': {
        uint16_t v = m.dos_version();
        std::snprintf(work, sizeof work, "%d.%d", v >> 8, v & 0xFF);
        break;
    }
    case 'n':
        std::snprintf(work, sizeof work, "%c", char('A' + m.current_drive() % 26));
        break;
    case 'P':
    case 'p':
    case 'C':
    case 'c':
    case 'B':
        append_directory(m, variable);
        return;
    case 'E': {
        // No information on the block (it is the last one in memory): 0.
        env_info info{};
        std::snprintf(work, sizeof work, "%d",
                      master_env_info(m, info) ? int(info.env_free) : 0);
        break;
    }
    case 'F':
        append_free_space(m, pos, work);
        return;
    default:
        // Not a variable: the text stays as typed.
        put_out_char('$');
        put_out_char(variable);
        return;
    }
    put_out_text(work);
}

uint8_t read_hex_code(uint16_t& pos)
{
    int most = input_at(pos) == '0' ? 3 : 2;
    unsigned code = 0;
    for (int n = 0; n < most; n++) {
        int digit = hex_digit(input_at(pos));
        if (digit < 0)
            break;
        code = code * 16 + unsigned(digit);
        pos++;
    }
    return uint8_t(code & 0xFF);
}

void expand_env_reference(pc::machine& m, uint16_t& pos)
{
    char name[env_name_max + 1];
    uint16_t start = pos;
    int n = 0;
    while (n < env_name_max) {
        char ch = input_at(pos);
        if (ch == 0 || ch == '%')
            break;
        name[n++] = ch;
        pos++;
    }
    name[n] = 0;
    char next = input_at(pos);
    if (next == 0) {
        // No closing "%" before the end: "$%" stays, and the name goes on
        // as ordinary prompt text.
        put_out_text("$%");
        pos = start;
        return;
    }
    if (next != '%') {
        // A name of 126 characters with no "%": kept as typed, and the
        // character after it is dropped.
        put_out_char('%');
        put_out_text(name);
        pos++;
        return;
    }
    pos++;
    for (int i = 0; i < n; i++)
        if (name[i] >= 'a' && name[i] <= 'z')
            name[i] = char(name[i] - 'a' + 'A');
    if (const char* value = master_getenv(m, name)) {
        put_out_text(value);
        return;
    }
    put_out_char('%');
    put_out_text(name);
    put_out_char('%');
}

}  // namespace kliv
