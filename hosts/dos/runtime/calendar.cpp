// The calendar: mktime for the portable layers.
#include <ctime>

#include "hosts/dos/runtime/linkage.h"

RUNTIME_CXX_BEGIN

// Local time taken as it is: the DOS machine converts with the TZ rules itself.
std::time_t RUNTIME_STD(mktime)(std::tm* t)
{
    int y = t->tm_year + 1900, m = t->tm_mon + 1;
    y -= m <= 2;
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + t->tm_mday - 1;
    long long days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
    return days * 86400 + t->tm_hour * 3600 + t->tm_min * 60 + t->tm_sec;
}

RUNTIME_CXX_END
