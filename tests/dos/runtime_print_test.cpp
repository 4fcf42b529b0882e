// The DOS run-time's formatted print against the platform's, for every
// conversion, flag and size the programs use.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/dos/runtime_test.h"

namespace rt = dos_runtime_test;

// The formats are the cases' own, and the cut ones are cut on purpose.
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wformat-truncation"
#endif

namespace {

// Both prints of the same format and arguments into a buffer of size bytes:
// the same text and the same count.
template <typename... Args>
void same(size_t size, const char* format, Args... args)
{
    char mine[64], theirs[64];
    std::memset(mine, '#', sizeof mine);
    std::memset(theirs, '#', sizeof theirs);
    int mine_n = rt::snprintf(mine, size, format, args...);
    int theirs_n = std::snprintf(theirs, size, format, args...);
    EXPECT_EQ(mine_n, theirs_n) << format;
    EXPECT_EQ(std::string(mine, sizeof mine), std::string(theirs, sizeof theirs)) << format;
}

template <typename... Args>
void same(const char* format, Args... args)
{
    same(64, format, args...);
}

TEST(DosRuntimePrint, Integers)
{
    same("%d|%d|%d", 0, -1, 123456);
    same("%d %d", INT_MIN, INT_MAX);
    same("[%5d][%-5d][%05d][%05d]", 42, 42, 42, -42);
    same("[%.3d][%8.3d][%-8.3d][%08.3d]", 7, -7, 7, 7);  // the 0 flag gives way to a precision
    same("[%.0d][%3.0d][%.0u]", 0, 0, 0u);                 // no digits for 0 at precision 0
    same("%u %x %x", 4000000000u, 0xDEADBEEFu, 0u);
    same("[%4x][%-4x][%04x]", 0xAu, 0xAu, 0xAu);
    same("%ld %lu %lx", LONG_MIN, ULONG_MAX, 0x12345678ul);
    same("%lld %llu %llx", LLONG_MIN, ULLONG_MAX, 0x0123456789ABCDEFull);
    same("%zu %zx", size_t(65535), size_t(65535));
}

TEST(DosRuntimePrint, CharactersStringsAndPercent)
{
    same("[%c][%3c][%-3c]", 'a', 'b', 'c');
    same("[%s][%8s][%-8s]", "text", "text", "text");
    same("[%.2s][%.*s][%.*s][%.10s]", "text", 3, "text", 0, "text", "text");
    same("[%6.2s][%-6.2s]", "text", "text");
    same("100%% %s", "");
    same("no conversions at all");
}

TEST(DosRuntimePrint, CutsToTheBufferAndCountsTheWhole)
{
    same(4, "abcdefgh");
    same(1, "abc");
    same(5, "%d", -123456);
    same(8, "%-10s|", "ab");
    char untouched[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(rt::snprintf(untouched, 0, "%s", "abc"), 3);
    EXPECT_EQ(std::string(untouched, 4), "####");
}

TEST(DosRuntimePrint, ANullStringIsNamed)
{
    char out[16];
    const char* none = nullptr;
    EXPECT_EQ(rt::snprintf(out, sizeof out, "[%s]", none), 8);
    EXPECT_STREQ(out, "[(null)]");
}

}  // namespace
