// The DOS run-time's mktime, which takes local time as it is, against the
// platform's UTC calendar.
#include <gtest/gtest.h>

#include <ctime>

#include "tests/dos/runtime_test.h"

namespace rt = dos_runtime_test;

namespace {

// Each date goes into two tm structs, one for each side, because timegm may rewrite the fields of
// the struct it is given; with a shared one, one call could change the other's input.
TEST(DosRuntimeCalendar, SecondsOfTheDateAsUtc)
{
    struct date {
        int year, month, day, hour, minute, second;
    };
    // 1900 and 2100 have no 29 February and 2000 has one; dates before 1970 count below zero.
    // 2038-01-19 03:14:08 is 2147483648, one past a signed 32-bit count.
    const date dates[] = {
        {1970, 1, 1, 0, 0, 0},    {1969, 12, 31, 23, 59, 59}, {1980, 1, 1, 0, 0, 0},
        {2000, 2, 29, 12, 0, 0},  {2000, 3, 1, 0, 0, 0},      {1900, 2, 28, 0, 0, 0},
        {1900, 3, 1, 0, 0, 0},    {2100, 3, 1, 1, 2, 3},      {2024, 2, 29, 23, 59, 59},
        {2038, 1, 19, 3, 14, 8},  {2107, 12, 31, 23, 59, 58}, {1601, 1, 1, 0, 0, 0},
        {2027, 1, 2, 3, 4, 5},
    };
    for (const date& d : dates) {
        std::tm mine{}, theirs{};
        // tm_year counts from 1900, so 1601 is stored as -299.
        mine.tm_year = theirs.tm_year = d.year - 1900;
        mine.tm_mon = theirs.tm_mon = d.month - 1;
        mine.tm_mday = theirs.tm_mday = d.day;
        mine.tm_hour = theirs.tm_hour = d.hour;
        mine.tm_min = theirs.tm_min = d.minute;
        mine.tm_sec = theirs.tm_sec = d.second;
        EXPECT_EQ(rt::mktime(&mine), timegm(&theirs)) << d.year << "-" << d.month << "-" << d.day;
    }
}

}  // namespace
