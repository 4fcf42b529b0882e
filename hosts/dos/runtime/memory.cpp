// The memory and string functions of the DOS programs.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hosts/dos/runtime/linkage.h"

// Plain byte loops over memory and zero-terminated strings, with no state and no allocation. Some
// functions rest on others: strcmp and strstr compare through strncmp, and strcpy measures with
// strlen and then copies with memcpy. Comparisons treat bytes as unsigned and answer -1, 0 or 1.
RUNTIME_C_BEGIN

void* memcpy(void* dst, const void* src, size_t n)
{
    auto* d = static_cast<uint8_t*>(dst);
    auto* s = static_cast<const uint8_t*>(src);
    while (n--)
        *d++ = *s++;
    return dst;
}

void* memmove(void* dst, const void* src, size_t n)
{
    auto* d = static_cast<uint8_t*>(dst);
    auto* s = static_cast<const uint8_t*>(src);
    // The direction matters when the ranges overlap: with dst below src, going upwards reads each
    // byte before it is overwritten; otherwise the copy has to run down from the end.
    if (d < s) {
        while (n--)
            *d++ = *s++;
    } else {
        d += n;
        s += n;
        while (n--)
            *--d = *--s;
    }
    return dst;
}

void* memset(void* dst, int c, size_t n)
{
    auto* d = static_cast<uint8_t*>(dst);
    while (n--)
        *d++ = uint8_t(c);
    return dst;
}

int memcmp(const void* a, const void* b, size_t n)
{
    auto* p = static_cast<const uint8_t*>(a);
    auto* q = static_cast<const uint8_t*>(b);
    for (; n; n--, p++, q++)
        if (*p != *q)
            return *p < *q ? -1 : 1;
    return 0;
}

size_t strlen(const char* s)
{
    const char* p = s;
    while (*p)
        p++;
    return size_t(p - s);
}

size_t strnlen(const char* s, size_t max)
{
    size_t n = 0;
    while (n < max && s[n])
        n++;
    return n;
}

int strncmp(const char* a, const char* b, size_t n)
{
    for (; n; n--, a++, b++) {
        uint8_t x = uint8_t(*a), y = uint8_t(*b);
        if (x != y)
            return x < y ? -1 : 1;
        // Both strings end here, so they are equal; going on would read past their terminators.
        if (!x)
            break;
    }
    return 0;
}

int strcmp(const char* a, const char* b) { return strncmp(a, b, SIZE_MAX); }

char* strcpy(char* dst, const char* src)
{
    memcpy(dst, src, strlen(src) + 1);
    return dst;
}

char* strncpy(char* dst, const char* src, size_t n)
{
    size_t i = 0;
    for (; i < n && src[i]; i++)
        dst[i] = src[i];
    // Fills the rest with zeros; when src has n characters or more, nothing is left to fill and
    // dst gets no terminator.
    for (; i < n; i++)
        dst[i] = 0;
    return dst;
}

char* strchr(const char* s, int c)
{
    for (;; s++) {
        // Tested before the end check, so that searching for 0 finds the terminator.
        if (*s == char(c))
            return const_cast<char*>(s);
        if (!*s)
            return nullptr;
    }
}

char* strrchr(const char* s, int c)
{
    const char* found = nullptr;
    for (;; s++) {
        if (*s == char(c))
            found = s;
        if (!*s)
            return const_cast<char*>(found);
    }
}

char* strstr(const char* h, const char* n)
{
    size_t len = strlen(n);
    for (; *h; h++)
        if (strncmp(h, n, len) == 0)
            return const_cast<char*>(h);
    // Reached with an empty n only when h is empty too, which counts as a match.
    return len == 0 ? const_cast<char*>(h) : nullptr;
}

RUNTIME_C_END
