// Calendar arithmetic and POSIX TZ rules: a local date and time turned into
// seconds since 1970-01-01 00:00 UTC by the TZ value of the program's
// environment, the same on every host that has no TZ rules of its own (the
// virtual PC, so that runs repeat, and DOS).
#pragma once
#include <cstdint>

namespace hosts {

// Days from 1970-01-01 to the date (proleptic Gregorian), and back.
int64_t days_from_civil(int year, int month, int day);
void civil_from_days(int64_t days, int& year, int& month, int& day);

// The local time as calendar seconds under the TZ value (nullptr or an
// unreadable value: universal time). TZ is read as POSIX writes it:
// "EST5EDT", "CET-1CEST,M3.5.0,M10.5.0/3", "<+0530>-5:30"; a daylight-saving
// zone without rules changes on the first Sunday of April and the last
// Sunday of October at 02:00, as the DOS C libraries did. A local time in the
// hour skipped in spring is taken as standard time; one in the hour that
// repeats in autumn as daylight-saving time.
int64_t tz_local_to_calendar(const char* tz, int year, int month, int day, int hour, int minute,
                             int second);

}  // namespace hosts
