// Time on the console host, from the performance counter and Windows' clock.
#include "hosts/win32/clock.h"

#include <windows.h>

#include "hosts/common/timer.h"

namespace win32 {

namespace {

// 100-ns intervals from 1601-01-01 to 1970-01-01.
constexpr int64_t epoch_offset = 116444736000000000LL;

int64_t file_time_seconds(const FILETIME& ft)
{
    int64_t t = (int64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return (t - epoch_offset) / 10000000;
}

}  // namespace

void console_clock::start()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    counter_hz_ = f.QuadPart > 0 ? f.QuadPart : 1;
    start_counter_ = c.QuadPart;
    SYSTEMTIME lt;
    GetLocalTime(&lt);
    uint64_t ms_of_day = ((uint64_t(lt.wHour) * 60 + lt.wMinute) * 60 + lt.wSecond) * 1000 +
                         lt.wMilliseconds;
    start_counts_of_day_ = ms_of_day * hosts::pit_hz / 1000;
}

int64_t console_clock::now_ns() const
{
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    int64_t d = c.QuadPart - start_counter_;
    return d / counter_hz_ * 1000000000LL + d % counter_hz_ * 1000000000LL / counter_hz_;
}

uint64_t console_clock::counts_now() const
{
    uint64_t us = uint64_t(now_ns()) / 1000;
    return start_counts_of_day_ + us / 1000000 * hosts::pit_hz + us % 1000000 * hosts::pit_hz / 1000000;
}

pc::dos_date local_date()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {t.wYear, uint8_t(t.wMonth), uint8_t(t.wDay), uint8_t(t.wDayOfWeek)};
}

pc::dos_time local_time_of_day()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {uint8_t(t.wHour), uint8_t(t.wMinute), uint8_t(t.wSecond),
            uint8_t(t.wMilliseconds / 10)};
}

int64_t calendar_seconds_now()
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return file_time_seconds(ft);
}

int64_t calendar_seconds_of_local(const pc::dos_date& d, const pc::dos_time& t)
{
    SYSTEMTIME local{};
    local.wYear = d.year;
    local.wMonth = d.month;
    local.wDay = d.day;
    local.wHour = t.hour;
    local.wMinute = t.minute;
    local.wSecond = t.second;
    SYSTEMTIME utc;
    FILETIME ft;
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !SystemTimeToFileTime(&utc, &ft))
        return -1;
    return file_time_seconds(ft);
}

}  // namespace win32
