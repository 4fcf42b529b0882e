// The 64-bit helpers. Shifts by a variable count work on the two 32-bit
// halves; division is shift and subtract. The programs divide 64-bit figures
// only for free space and calendar days, a few times a run.
#include "hosts/dos/runtime/int64.h"

RUNTIME_C_BEGIN

uint64_t __ashldi3(uint64_t v, int n)
{
    uint32_t lo = uint32_t(v), hi = uint32_t(v >> 32);
    if (n >= 32)
        return uint64_t(lo << (n - 32)) << 32;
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
    return uint64_t(hi >> n) << 32 | ((lo >> n) | (hi << (32 - n)));
}

uint64_t __udivmoddi4(uint64_t n, uint64_t d, uint64_t* rem)
{
    if (d == 0) {
        if (rem)
            *rem = 0;
        return 0;
    }
    if ((n >> 32) == 0 && (d >> 32) == 0) {
        uint32_t q = uint32_t(n) / uint32_t(d);
        if (rem)
            *rem = uint32_t(n) - q * uint32_t(d);
        return q;
    }
    // Shift and subtract, one bit a turn: the quotient's bits take the
    // place of the dividend's as they leave it, the remainder grows above.
    uint32_t q_lo = uint32_t(n), q_hi = uint32_t(n >> 32), r_lo = 0, r_hi = 0, d_lo = uint32_t(d),
             d_hi = uint32_t(d >> 32), turns = 64;
    asm("1: shll $1, %0\n\t"
        "rcll $1, %1\n\t"
        "rcll $1, %2\n\t"
        "rcll $1, %3\n\t"
        "subl %5, %2\n\t"
        "sbbl %6, %3\n\t"
        "jnc 2f\n\t"
        "addl %5, %2\n\t"
        "adcl %6, %3\n\t"
        "jmp 3f\n"
        "2: incl %0\n"
        "3: decl %4\n\t"
        "jnz 1b"
        : "+r"(q_lo), "+r"(q_hi), "+r"(r_lo), "+r"(r_hi), "+r"(turns)
        : "m"(d_lo), "m"(d_hi)
        : "cc");
    if (rem)
        *rem = uint64_t(r_hi) << 32 | r_lo;
    return uint64_t(q_hi) << 32 | q_lo;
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
    bool negative = (n < 0) != (d < 0);
    uint64_t q = __udivdi3(n < 0 ? 0 - uint64_t(n) : uint64_t(n), d < 0 ? 0 - uint64_t(d) : uint64_t(d));
    return negative ? -int64_t(q) : int64_t(q);
}

int64_t __moddi3(int64_t n, int64_t d)
{
    uint64_t r = __umoddi3(n < 0 ? 0 - uint64_t(n) : uint64_t(n), d < 0 ? 0 - uint64_t(d) : uint64_t(d));
    return n < 0 ? -int64_t(r) : int64_t(r);
}

RUNTIME_C_END
