// The DOS run-time's memory and string functions against the platform's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/dos/runtime_test.h"

namespace rt = dos_runtime_test;

namespace {

// Only the sign of a comparison's result is fixed by the C standard, so two libraries may return
// different numbers for the same order; reduced to -1, 0 or 1 they can be compared.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(DosRuntimeMemory, MoveCopiesOverlapsEitherWay)
{
    struct overlap {
        size_t dst, src, n;
    };
    // With dst 3 and src 0 an ascending copy would overwrite bytes 3 to 9 before reading them, and
    // with dst 0 and src 3 a descending one does the like. No case reaches past the 16 characters,
    // so the terminator stays for the string comparison.
    const overlap cases[] = {{0, 3, 10}, {3, 0, 10}, {5, 5, 8}, {0, 1, 15}, {1, 0, 15}, {7, 2, 0}};
    for (const overlap& c : cases) {
        char mine[17] = "0123456789abcdef", theirs[17] = "0123456789abcdef";
        rt::memmove(mine + c.dst, mine + c.src, c.n);
        std::memmove(theirs + c.dst, theirs + c.src, c.n);
        EXPECT_STREQ(mine, theirs) << "dst " << c.dst << " src " << c.src << " n " << c.n;
    }
}

TEST(DosRuntimeMemory, CopySetAndCompare)
{
    char buffer[8];
    EXPECT_EQ(rt::memset(buffer, 0x1FF, sizeof buffer), buffer);  // the byte of the int
    for (char c : buffer)
        EXPECT_EQ(static_cast<unsigned char>(c), 0xFF);
    // Eight bytes take the terminator along with the seven letters.
    EXPECT_EQ(rt::memcpy(buffer, "abcdefg", 8), buffer);
    EXPECT_STREQ(buffer, "abcdefg");
    // Bytes compare unsigned, as the platform's do.
    const char* pairs[][2] = {{"abc", "abd"}, {"abd", "abc"}, {"a\x80", "a\x7f"}, {"same", "same"}};
    for (auto& p : pairs) {
        // Two bytes make "abc" and "abd" equal here, while strcmp goes on to the third and finds
        // them different.
        EXPECT_EQ(sign(rt::memcmp(p[0], p[1], 2)), sign(std::memcmp(p[0], p[1], 2))) << p[0];
        EXPECT_EQ(sign(rt::strcmp(p[0], p[1])), sign(std::strcmp(p[0], p[1]))) << p[0];
    }
    EXPECT_EQ(rt::memcmp("x", "y", 0), 0);
}

TEST(DosRuntimeMemory, StringsAsThePlatformsDo)
{
    const char* text = "one/two/three";
    EXPECT_EQ(rt::strlen(""), 0u);
    EXPECT_EQ(rt::strlen(text), std::strlen(text));
    EXPECT_EQ(rt::strnlen(text, 3), 3u);
    EXPECT_EQ(rt::strnlen(text, 100), std::strlen(text));
    EXPECT_EQ(rt::strchr(text, '/'), std::strchr(text, '/'));
    EXPECT_EQ(rt::strchr(text, 'z'), nullptr);
    EXPECT_EQ(rt::strchr(text, 0), text + std::strlen(text));  // the terminator is found
    EXPECT_EQ(rt::strrchr(text, '/'), std::strrchr(text, '/'));
    EXPECT_EQ(rt::strrchr(text, 0), text + std::strlen(text));
    EXPECT_EQ(rt::strrchr(text, 'z'), nullptr);
    // "threes" matches up to the end of the text and must still fail there. "e" occurs several
    // times, and comparing pointers demands the first, at index 2.
    const char* needles[] = {"two", "three", "one/two/three", "", "four", "threes", "e"};
    for (const char* n : needles)
        EXPECT_EQ(rt::strstr(text, n), std::strstr(text, n)) << n;
    const char* empty = "";
    EXPECT_EQ(rt::strstr(empty, ""), empty);  // an empty needle in an empty text
    // Prefixes compare within n only, and stop at the end of the shorter.
    struct prefix {
        const char *a, *b;
        size_t n;
    };
    const prefix prefixes[] = {{"abcX", "abcY", 3}, {"abcX", "abcY", 4}, {"ab", "abc", 5}, {"", "", 9}};
    for (const prefix& p : prefixes)
        EXPECT_EQ(sign(rt::strncmp(p.a, p.b, p.n)), sign(std::strncmp(p.a, p.b, p.n))) << p.a << " " << p.b;
}

TEST(DosRuntimeMemory, CopiesStringsWithTheirPadding)
{
    char mine[8], theirs[8];
    // Filled with 'x' first, so a byte that strncpy fails to pad shows up.
    std::memset(mine, 'x', sizeof mine);
    std::memset(theirs, 'x', sizeof theirs);
    EXPECT_EQ(rt::strncpy(mine, "ab", sizeof mine), mine);
    std::strncpy(theirs, "ab", sizeof theirs);
    EXPECT_EQ(0, std::memcmp(mine, theirs, sizeof mine));  // zeros to the end
    // Four characters fill the count and no terminator is written, hence the explicit length
    // below.
    rt::strncpy(mine, "abcdefghij", 4);
    EXPECT_EQ(std::string(mine, 4), "abcd");
    EXPECT_EQ(mine[4], 0);  // left as it was
    // Seven characters and the terminator fill the buffer exactly.
    EXPECT_EQ(rt::strcpy(mine, "seven!!"), mine);
    EXPECT_STREQ(mine, "seven!!");
}

}  // namespace
