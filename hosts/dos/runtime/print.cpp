// The formatted print the portable layers use (snprintf, vsnprintf).
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "hosts/dos/runtime/int64.h"
#include "hosts/dos/runtime/linkage.h"

// Formats text in one pass over the format string, sending each character through a sink that
// counts everything but stores only what fits. Integers of every size are widened to 64 bits and
// share put_number, which gets its digits from __udivmoddi4. The count goes on past the end of the
// buffer, so the result is the full length even when the text was cut.
RUNTIME_C_BEGIN

namespace {

struct sink {
    char* out;
    size_t size, count;
    void put(char c)
    {
        // Keeps the last byte for the terminator; with a size of 0 nothing is stored, so out may
        // then be null.
        if (count + 1 < size)
            out[count] = c;
        count++;
    }
    void repeat(char c, int n)
    {
        // A count of zero or less prints nothing, so callers can pass width minus length
        // unchecked.
        while (n-- > 0)
            put(c);
    }
};

// One integer conversion: digits of v in base, sign, precision and width.
void put_number(sink& s, uint64_t v, bool negative, unsigned base, bool left, bool zero, int width,
                int precision)
{
    // The largest 64-bit value has 20 decimal digits; they are stored lowest first and printed
    // from the end.
    char digits[24];
    int n = 0;
    while (v) {
        uint64_t r = 0;
        v = __udivmoddi4(v, base, &r);
        digits[n++] = "0123456789abcdef"[r];
    }
    // Zero yields no digits in the loop above; it prints as 0 unless a precision was given, so
    // "%.0d" of 0 prints nothing.
    if (precision < 0 && n == 0)
        digits[n++] = '0';
    int zeros = precision > n ? precision - n : 0;
    int length = n + zeros + (negative ? 1 : 0);
    // Zero padding goes between sign and digits, and gives way to the flag - or a precision:
    // "%05d" of -42 has length 3, gets 2 zeros and prints -0042.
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
    for (; *f; f++) {
        if (*f != '%') {
            s.put(*f);
            continue;
        }
        f++;
        bool left = false, zero = false;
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
        // -1 stands for no precision; a negative one taken from .* has the same effect.
        int precision = -1;
        if (*f == '.') {
            f++;
            precision = 0;
            if (*f == '*') {
                precision = va_arg(args, int);
                f++;
            } else {
                while (*f >= '0' && *f <= '9')
                    precision = precision * 10 + (*f++ - '0');
            }
        }
        int longs = 0;  // 0 int, 1 long, 2 long long
        for (;; f++) {
            if (*f == 'l')
                longs++;
            else if (*f != 'h' && *f != 'z')
                break;
        }
        switch (*f) {
        case 'd': {
            int64_t v = longs >= 2 ? va_arg(args, long long) : longs ? va_arg(args, long) : va_arg(args, int);
            // Negating as unsigned also gives the right magnitude for the lowest 64-bit value,
            // which has no positive int64_t.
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
            // With a precision the search for the terminator stops there, so t need not have one.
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
        default:
            // Steps back so that the loop's f++ lands on the terminator and not beyond it; any
            // other unknown letter is dropped without taking an argument.
            if (!*f)
                f--;  // a lone % at the end
            break;
        }
    }
    // With size 4 and 10 characters counted, the terminator goes to out[3].
    if (size)
        out[s.count < size ? s.count : size - 1] = 0;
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

RUNTIME_C_END
