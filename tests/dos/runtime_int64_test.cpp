// The DOS run-time's 64-bit helpers against native arithmetic.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/dos/runtime_test.h"

namespace rt = dos_runtime_test;

namespace {

// Operands at the seam of the two 32-bit halves: 0xFFFFFFFF fills the lower one, 0x100000000 is
// the first value with a bit in the upper one.
const uint64_t values[] = {0,
                           1,
                           2,
                           3,
                           10,
                           0xFFFFFFFFull,
                           0x100000000ull,
                           0x100000001ull,
                           0x123456789ABCDEFull,
                           0x8000000000000000ull,
                           0xFFFFFFFFFFFFFFFFull,
                           86400,
                           146097ull * 86400 * 7,
                           0xFEDCBA9876543210ull};

TEST(DosRuntimeInt64, ShiftsByEveryCount)
{
    // The counts stop at 63, since a native shift of a 64-bit value by 64 is undefined and would
    // give nothing to compare with.
    for (uint64_t v : values)
        for (int n = 0; n < 64; n++) {
            ASSERT_EQ(rt::__ashldi3(v, n), v << n) << std::hex << v << " << " << std::dec << n;
            ASSERT_EQ(rt::__lshrdi3(v, n), v >> n) << std::hex << v << " >> " << std::dec << n;
        }
}

TEST(DosRuntimeInt64, UnsignedDivisionAndRemainder)
{
    for (uint64_t n : values)
        for (uint64_t d : values) {
            if (d == 0)
                continue;
            // All ones can't be a remainder, which is below its divisor, so a helper that leaves
            // rem unwritten fails the check below.
            uint64_t rem = ~0ull;
            ASSERT_EQ(rt::__udivmoddi4(n, d, &rem), n / d) << n << " / " << d;
            ASSERT_EQ(rem, n % d) << n << " % " << d;
            // A null remainder pointer is allowed and must not change the quotient.
            ASSERT_EQ(rt::__udivmoddi4(n, d, nullptr), n / d);
            ASSERT_EQ(rt::__udivdi3(n, d), n / d);
            ASSERT_EQ(rt::__umoddi3(n, d), n % d);
        }
}

TEST(DosRuntimeInt64, SignedDivisionTruncatesTowardZero)
{
    // INT64_MIN itself is left out: divided by the -1 in this list it overflows, which is
    // undefined natively.
    const int64_t signed_values[] = {0, 1, -1, 7, -7, 2, -2, 86400, -86400, INT64_MAX, INT64_MIN + 1,
                                     int64_t(0x123456789ABCDEFll), -int64_t(0x123456789ABCDEFll)};
    for (int64_t n : signed_values)
        for (int64_t d : signed_values) {
            if (d == 0)
                continue;
            // For -7 and 2 the quotient is -3 and the remainder -1, with the sign of the dividend.
            ASSERT_EQ(rt::__divdi3(n, d), n / d) << n << " / " << d;
            ASSERT_EQ(rt::__moddi3(n, d), n % d) << n << " % " << d;
        }
}

TEST(DosRuntimeInt64, DivisionByZeroGivesZero)
{
    // Starts at 5 so that the zero expected below must have been written by the call.
    uint64_t rem = 5;
    EXPECT_EQ(rt::__udivmoddi4(12345, 0, &rem), 0u);
    EXPECT_EQ(rem, 0u);
    EXPECT_EQ(rt::__udivmoddi4(uint64_t(1) << 40, 0, &rem), 0u);
    EXPECT_EQ(rt::__udivdi3(7, 0), 0u);
}

}  // namespace
