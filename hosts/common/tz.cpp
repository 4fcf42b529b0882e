// Calendar arithmetic and the TZ rules of the virtual PC. Only the parsing of a
// TZ value and the daylight-saving test live here; where the local time comes
// from is the virtual PC's business.
#include "hosts/common/tz.h"

namespace hosts {

int64_t days_from_civil(int y, int m, int d)
{
    y -= m <= 2;
    // Only the eras' days need 64 bits: the rest stays within an era.
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return int64_t(era) * 146097 + doe - 719468;
}

void civil_from_days(int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t yy = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yy + (m <= 2));
}

namespace {

// When a change of time happens: "Mm.w.d" (week w of month m, 5 = the last,
// weekday d, 0 = Sunday), "Jn" (day 1-365, 29 February never counted) or "n"
// (day 0-365, counted); at `time` seconds after local midnight.
struct change_rule {
    char kind = 'M';
    int month = 0, week = 0, weekday = 0, day = 0;
    int32_t time = 7200;
};

struct zone {
    int32_t std_offset = 0;  // seconds to add to standard local time for UTC
    bool has_dst = false;
    int32_t dst_offset = 0;
    change_rule start, end;
};

bool leap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int month_days(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_alpha(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool parse_number(const char*& p, int lo, int hi, int& out)
{
    if (!is_digit(*p))
        return false;
    int n = 0;
    while (is_digit(*p)) {
        n = n * 10 + (*p++ - '0');
        if (n > hi)
            return false;
    }
    if (n < lo)
        return false;
    out = n;
    return true;
}

bool parse_name(const char*& p)
{
    if (*p == '<') {
        const char* q = p + 1;
        while (*q && *q != '>')
            q++;
        if (*q != '>' || q - p < 4)
            return false;
        p = q + 1;
        return true;
    }
    const char* q = p;
    while (is_alpha(*q))
        q++;
    if (q - p < 3)
        return false;
    p = q;
    return true;
}

// [+|-]hh[:mm[:ss]], in seconds.
bool parse_offset(const char*& p, int max_hours, int32_t& out)
{
    int sign = 1;
    if (*p == '+' || *p == '-')
        sign = *p++ == '-' ? -1 : 1;
    int h = 0, m = 0, s = 0;
    if (!parse_number(p, 0, max_hours, h))
        return false;
    if (*p == ':') {
        p++;
        if (!parse_number(p, 0, 59, m))
            return false;
        if (*p == ':') {
            p++;
            if (!parse_number(p, 0, 59, s))
                return false;
        }
    }
    out = sign * (h * 3600 + m * 60 + s);
    return true;
}

bool parse_rule(const char*& p, change_rule& r)
{
    r = change_rule{};
    if (*p == 'M') {
        p++;
        r.kind = 'M';
        if (!parse_number(p, 1, 12, r.month) || *p++ != '.' || !parse_number(p, 1, 5, r.week) ||
            *p++ != '.' || !parse_number(p, 0, 6, r.weekday))
            return false;
    } else if (*p == 'J') {
        p++;
        r.kind = 'J';
        if (!parse_number(p, 1, 365, r.day))
            return false;
    } else {
        r.kind = 'D';
        if (!parse_number(p, 0, 365, r.day))
            return false;
    }
    if (*p == '/') {
        p++;
        if (!parse_offset(p, 167, r.time))
            return false;
    }
    return true;
}

bool parse_zone(const char* p, zone& z)
{
    z = zone{};
    if (*p == ':')
        return false;  // a zone file: not known here
    if (!parse_name(p) || !parse_offset(p, 24, z.std_offset))
        return false;
    if (*p == 0)
        return true;
    if (!parse_name(p))
        return false;
    z.has_dst = true;
    z.dst_offset = z.std_offset - 3600;
    if (*p && *p != ',' && !parse_offset(p, 24, z.dst_offset))
        return false;
    if (*p == 0) {
        // The DOS C libraries' rules: first Sunday of April to the last
        // Sunday of October, at 02:00.
        z.start = {'M', 4, 1, 0, 0, 7200};
        z.end = {'M', 10, 5, 0, 0, 7200};
        return true;
    }
    if (*p++ != ',' || !parse_rule(p, z.start) || *p++ != ',' || !parse_rule(p, z.end))
        return false;
    return *p == 0;
}

// The day (days since 1970) on which the rule falls in the year. A date's
// year (0-65535) keeps the day far within 32 bits, which spares the 16-bit
// PCs the 64-bit arithmetic.
int32_t rule_day(const change_rule& r, int y)
{
    int32_t jan1 = int32_t(days_from_civil(y, 1, 1));
    switch (r.kind) {
    case 'J':
        return jan1 + r.day - 1 + (leap(y) && r.day >= 60 ? 1 : 0);
    case 'D':
        return jan1 + r.day;
    default: {
        int32_t first = int32_t(days_from_civil(y, r.month, 1));
        // 1970-01-01 was a Thursday; whole weeks added make any such year's
        // day positive, so an unsigned remainder serves.
        constexpr int32_t weeks_ahead = int32_t(7) << 24;
        int first_weekday = int(uint32_t(first + weeks_ahead + 4) % 7);
        int day = 1 + (r.weekday - first_weekday + 7) % 7 + (r.week - 1) * 7;
        while (day > month_days(y, r.month))
            day -= 7;
        return first + day - 1;
    }
    }
}

// Daylight-saving time is in force at the universal time t of year y.
bool in_dst(const zone& z, int y, int64_t t)
{
    int64_t start = int64_t(rule_day(z.start, y)) * 86400 + z.start.time + z.std_offset;
    int64_t end = int64_t(rule_day(z.end, y)) * 86400 + z.end.time + z.dst_offset;
    if (start < end)
        return t >= start && t < end;
    return !(t >= end && t < start);  // southern hemisphere: summer spans the new year
}

}  // namespace

int64_t tz_local_to_calendar(const char* tz, int year, int month, int day, int hour, int minute,
                             int second)
{
    int64_t local = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    zone z;
    if (!tz || !parse_zone(tz, z))
        return local;
    if (z.has_dst) {
        int64_t as_dst = local + z.dst_offset;
        if (in_dst(z, year, as_dst))
            return as_dst;
    }
    return local + z.std_offset;
}

}  // namespace hosts
