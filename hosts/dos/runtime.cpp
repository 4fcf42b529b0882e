// The run-time of the DOS programs: memory and string functions, the
// formatted print the portable layers use, the heap over the data segment
// between the program's data and its stack, the 64-bit division helpers the
// compiler calls, and what C++ needs of a run-time (new, delete, pure virtual).
// Start-up and the interrupt entries are crt0's; the machine is dos_pc's.
#include "hosts/dos/runtime.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

// --- memory and strings -------------------------------------------------------

extern "C" {

// Copies upwards one byte at a time, so the two ranges must not overlap; memmove is the one for
// ranges that do.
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
    // A copy to a lower address runs upwards and any other runs from the end down, so each source
    // byte is read before it is overwritten. Moving 4 bytes up by 1 copies byte 3 first.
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

// Bytes compare as unsigned, so 0x80 sorts after 0x7F whatever the sign of char. Equal strings
// stop at their terminator, which lets strcmp pass SIZE_MAX as the limit.
int strncmp(const char* a, const char* b, size_t n)
{
    for (; n; n--, a++, b++) {
        uint8_t x = uint8_t(*a), y = uint8_t(*b);
        if (x != y)
            return x < y ? -1 : 1;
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

// Pads with zeros up to n, but a source of n characters or more leaves dst without a terminator.
char* strncpy(char* dst, const char* src, size_t n)
{
    size_t i = 0;
    for (; i < n && src[i]; i++)
        dst[i] = src[i];
    for (; i < n; i++)
        dst[i] = 0;
    return dst;
}

char* strchr(const char* s, int c)
{
    for (;; s++) {
        if (*s == char(c))
            return const_cast<char*>(s);
        if (!*s)
            return nullptr;
    }
}

char* strrchr(const char* s, int c)
{
    const char* found = nullptr;
    // The terminator is compared before the loop ends, so searching for 0 returns the end of the
    // string, as in strchr.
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
    // Reached with h at its terminator: an empty n still matches an empty h here, while in a
    // longer h it matched at the first character.
    return len == 0 ? const_cast<char*>(h) : nullptr;
}

// --- 64-bit shifts and division -------------------------------------------------
// Shifts by a variable count work on the two 32-bit halves; division is
// shift and subtract. The programs divide 64-bit figures only for free space
// and calendar days, a few times a run.

uint64_t __ashldi3(uint64_t v, int n)
{
    uint32_t lo = uint32_t(v), hi = uint32_t(v >> 32);
    // From 32 up the low half moves wholly into the high one: v = 1 and n = 33 gives a high half
    // of 2. The count must be 0 to 63.
    if (n >= 32)
        return uint64_t(lo << (n - 32)) << 32;
    // A count of 0 has to leave here, since the line below would shift a 32-bit half by 32, which
    // C++ leaves undefined.
    if (n == 0)
        return v;
    return uint64_t((hi << n) | (lo >> (32 - n))) << 32 | uint32_t(lo << n);
}

uint64_t __lshrdi3(uint64_t v, int n)
{
    uint32_t lo = uint32_t(v), hi = uint32_t(v >> 32);
    if (n >= 32)
        return hi >> (n - 32);
    if (n == 0)
        return v;
    // The bits that leave the high half enter the low half from the top: 0x100000000 shifted by 4
    // gives 1 << 28.
    return uint64_t(hi >> n) << 32 | ((lo >> n) | (hi << (32 - n)));
}

// Gives quotient and remainder from one pass; rem may be null. The four division helpers below and
// the number printing all rest on it.
uint64_t __udivmoddi4(uint64_t n, uint64_t d, uint64_t* rem)
{
    // Dividing by zero yields quotient 0 and remainder 0 rather than a processor trap.
    if (d == 0) {
        if (rem)
            *rem = 0;
        return 0;
    }
    // When both values fit 32 bits, one native division does the work and the 64-step loop is
    // skipped.
    if ((n >> 32) == 0 && (d >> 32) == 0) {
        uint32_t q = uint32_t(n) / uint32_t(d);
        if (rem)
            *rem = uint32_t(n) - q * uint32_t(d);
        return q;
    }
    uint64_t q = 0, r = 0;
    // Long division in binary: r takes in the next bit of n, and where d fits it is subtracted and
    // that quotient bit set. For 0x100000000 / 3, r reaches 4 at bit 30 and drops back to 1, then
    // repeats every second bit, giving 0x55555555 with 1 left.
    for (int i = 63; i >= 0; i--) {
        r = (r << 1) | ((n >> i) & 1);
        if (r >= d) {
            r -= d;
            q |= uint64_t(1) << i;
        }
    }
    if (rem)
        *rem = r;
    return q;
}

uint64_t __udivdi3(uint64_t n, uint64_t d) { return __udivmoddi4(n, d, nullptr); }

uint64_t __umoddi3(uint64_t n, uint64_t d)
{
    uint64_t r = 0;
    __udivmoddi4(n, d, &r);
    return r;
}

int64_t __divdi3(int64_t n, int64_t d)
{
    // The division runs on magnitudes and the sign is put back afterwards, so the quotient rounds
    // towards zero: -7 / 2 is -3.
    bool negative = (n < 0) != (d < 0);
    uint64_t q = __udivdi3(n < 0 ? 0 - uint64_t(n) : uint64_t(n), d < 0 ? 0 - uint64_t(d) : uint64_t(d));
    return negative ? -int64_t(q) : int64_t(q);
}

int64_t __moddi3(int64_t n, int64_t d)
{
    uint64_t r = __umoddi3(n < 0 ? 0 - uint64_t(n) : uint64_t(n), d < 0 ? 0 - uint64_t(d) : uint64_t(d));
    // The remainder takes the sign of the dividend and that of d has no effect: -7 % 2 is -1 and 7
    // % -2 is 1.
    return n < 0 ? -int64_t(r) : int64_t(r);
}

// --- formatted print ----------------------------------------------------------

namespace {

// Output that counts every character but stores only what leaves room for a terminator. With size
// 0 nothing is stored, so out is not touched.
struct sink {
    char* out;
    size_t size, count;
    void put(char c)
    {
        if (count + 1 < size)
            out[count] = c;
        count++;
    }
    void repeat(char c, int n)
    {
        while (n-- > 0)
            put(c);
    }
};

// One integer conversion: digits of v in base, sign, precision and width.
void put_number(sink& s, uint64_t v, bool negative, unsigned base, bool left, bool zero, int width,
                int precision)
{
    // Digits are collected lowest first and printed in reverse; 64 bits need at most 20 of them in
    // base 10.
    char digits[24];
    int n = 0;
    while (v) {
        uint64_t r = 0;
        v = __udivmoddi4(v, base, &r);
        digits[n++] = "0123456789abcdef"[r];
    }
    // Zero produces no digits in the loop above. It prints as "0" unless a precision was given, so
    // %.0d of 0 prints nothing and %.3d prints "000".
    if (precision < 0 && n == 0)
        digits[n++] = '0';
    int zeros = precision > n ? precision - n : 0;
    int length = n + zeros + (negative ? 1 : 0);
    // The 0 flag gives way to - and to a precision. Padding becomes zeros after the sign: -42 with
    // %05d has length 3, gains two zeros and prints as -0042.
    if (zero && !left && precision < 0) {
        zeros += width > length ? width - length : 0;
        length = width > length ? width : length;
    }
    if (!left)
        s.repeat(' ', width - length);
    if (negative)
        s.put('-');
    s.repeat('0', zeros);
    while (n)
        s.put(digits[--n]);
    if (left)
        s.repeat(' ', width - length);
}

}  // namespace

// The conversions the programs use: d u x c s %, the flags - and 0, a width,
// a precision (also .*), and the sizes l, ll, z and h.
int vsnprintf(char* out, size_t size, const char* f, va_list args)
{
    sink s{out, size, 0};
    // Each conversion leaves f on its last character, and the loop's own step then moves past it.
    for (; *f; f++) {
        if (*f != '%') {
            s.put(*f);
            continue;
        }
        f++;
        bool left = false, zero = false;
        // Leading zeros are taken as flags here, so the width starts at the first other digit:
        // %05d is the flag 0 and the width 5.
        for (;; f++) {
            if (*f == '-')
                left = true;
            else if (*f == '0')
                zero = true;
            else
                break;
        }
        int width = 0;
        while (*f >= '0' && *f <= '9')
            width = width * 10 + (*f++ - '0');
        int precision = -1;
        if (*f == '.') {
            f++;
            precision = 0;
            if (*f == '*') {
                // A negative value from the argument acts as if no precision were given, for
                // numbers and strings alike.
                precision = va_arg(args, int);
                f++;
            } else {
                while (*f >= '0' && *f <= '9')
                    precision = precision * 10 + (*f++ - '0');
            }
        }
        int longs = 0;  // 0 int, 1 long, 2 long long
        // h and z are skipped without effect: the argument is then read as int or unsigned, which
        // for z relies on size_t being as wide as unsigned.
        for (;; f++) {
            if (*f == 'l')
                longs++;
            else if (*f != 'h' && *f != 'z')
                break;
        }
        switch (*f) {
        case 'd': {
            int64_t v = longs >= 2 ? va_arg(args, long long) : longs ? va_arg(args, long) : va_arg(args, int);
            put_number(s, v < 0 ? 0 - uint64_t(v) : uint64_t(v), v < 0, 10, left, zero, width, precision);
            break;
        }
        case 'u':
        case 'x': {
            uint64_t v = longs >= 2 ? va_arg(args, unsigned long long)
                         : longs    ? va_arg(args, unsigned long)
                                    : va_arg(args, unsigned);
            put_number(s, v, false, *f == 'u' ? 10 : 16, left, zero, width, precision);
            break;
        }
        case 'c':
            if (!left)
                s.repeat(' ', width - 1);
            s.put(char(va_arg(args, int)));
            if (left)
                s.repeat(' ', width - 1);
            break;
        case 's': {
            const char* t = va_arg(args, const char*);
            if (!t)
                t = "(null)";
            // With a precision at most that many bytes are read, so the text then needs no
            // terminator.
            int n = int(precision >= 0 ? strnlen(t, size_t(precision)) : strlen(t));
            if (!left)
                s.repeat(' ', width - n);
            for (int i = 0; i < n; i++)
                s.put(t[i]);
            if (left)
                s.repeat(' ', width - n);
            break;
        }
        case '%':
            s.put('%');
            break;
        // An unknown conversion prints nothing and takes no argument.
        default:
            // Steps back so that the loop's f++ lands on the terminator again and not beyond it.
            if (!*f)
                f--;  // a lone % at the end
            break;
        }
    }
    if (size)
        out[s.count < size ? s.count : size - 1] = 0;
    // The length of the whole text, even where it was cut: "hello" into 4 bytes stores "hel" and
    // returns 5. A result of size or more therefore means truncation.
    return int(s.count);
}

int snprintf(char* out, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vsnprintf(out, size, format, args);
    va_end(args);
    return n;
}

}  // extern "C"

// --- heap -----------------------------------------------------------------------
// First fit over one arena with a word of size in front of each block (bit 0:
// in use); neighbours that are both free are joined when one is freed.

namespace {

uint8_t* arena = nullptr;
// in_use and peak count whole blocks, headers and rounding included, not the bytes asked for.
size_t arena_size = 0, in_use = 0, peak = 0;

constexpr size_t header = sizeof(size_t);
// Block sizes are multiples of 4, which leaves bit 0 of the word free for the in-use mark.
size_t& block_word(uint8_t* b) { return *reinterpret_cast<size_t*>(b); }

}  // namespace

extern "C" {

void* malloc(size_t n)
{
    // Fails until dos_heap_init has set the arena. Refusing sizes above the arena also keeps the
    // rounding below from wrapping round.
    if (!arena || n > arena_size)
        return nullptr;
    // Header included and rounded up to 4: with a 4-byte header, a request for 10 bytes needs 16.
    size_t need = (n + header + 3) & ~size_t(3);
    // The block sizes add up to exactly arena_size, so stepping by size visits each header in
    // turn. A header overwritten by its neighbour's data breaks the whole walk.
    for (uint8_t* b = arena; b < arena + arena_size;) {
        size_t w = block_word(b), size = w & ~size_t(1);
        if (!(w & 1)) {
            // Join the free blocks after this one first.
            for (uint8_t* next = b + size; next < arena + arena_size && !(block_word(next) & 1);
                 next = b + size)
                size += block_word(next);
            // The joined size is kept even if it is still too small, so later searches pass the
            // run in one step.
            block_word(b) = size;
            if (size >= need) {
                // Splits only if the rest can hold a header and 4 bytes. Needing 16 from a free 24
                // leaves a block of 8; from a free 20 the whole 20 is handed out.
                if (size - need >= header + 4) {
                    block_word(b + need) = size - need;
                    size = need;
                }
                block_word(b) = size | 1;
                in_use += size;
                if (in_use > peak)
                    peak = in_use;
                return b + header;
            }
        }
        b += size;
    }
    return nullptr;
}

// Clears the in-use bit and nothing more; free neighbours are merged when a later malloc walks
// over them. p must be null or a pointer malloc returned.
void free(void* p)
{
    if (!p)
        return;
    uint8_t* b = static_cast<uint8_t*>(p) - header;
    size_t size = block_word(b) & ~size_t(1);
    in_use -= size;
    block_word(b) = size;
}

[[noreturn]] void abort()
{
    dos_runtime_abort();
}

}  // extern "C"

// Must run before the first malloc. It makes the whole arena one free block and forgets any
// earlier ones; size must have room for at least one header.
void dos_heap_init(void* start, size_t size)
{
    arena = static_cast<uint8_t*>(start);
    arena_size = size & ~size_t(3);
    in_use = peak = 0;
    block_word(arena) = arena_size;
}

size_t dos_heap_peak() { return peak; }
size_t dos_heap_size() { return arena_size; }

// --- what C++ needs -------------------------------------------------------------

void* operator new(size_t n)
{
    void* p = malloc(n);
    // Running out of memory ends the program instead of throwing, so callers of new get no null to
    // check.
    if (!p)
        abort();
    return p;
}
void operator delete(void* p) noexcept { free(p); }
// The size is not needed, as the block's own header holds it.
void operator delete(void* p, size_t) noexcept { free(p); }

extern "C" void __cxa_pure_virtual() { abort(); }

// Local time taken as it is: the DOS machine converts with the TZ rules itself.
std::time_t std::mktime(std::tm* t)
{
    int y = t->tm_year + 1900, m = t->tm_mon + 1;
    // Years are counted from March, which puts the leap day at the very end; January and February
    // belong to the year before.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. The - 399 makes the division round down for negative
    // years too.
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    // Days since 1 March, which itself gives 0; 1 January gives 306.
    long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + t->tm_mday - 1;
    // 719468 moves day 0 to 1 January 1970: that date has era 4, yoe 369 and doy 306, which sum to
    // 719468 and leave 0.
    long long days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
    // Days, hours, minutes and seconds beyond their usual range simply carry over in the sum. The
    // fields of t are not normalised, and tm_isdst is not looked at.
    return days * 86400 + t->tm_hour * 3600 + t->tm_min * 60 + t->tm_sec;
}
