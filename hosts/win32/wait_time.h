// A wait's time in the terms of Windows' waits: milliseconds, rounded up.
#pragma once
#include <cstdint>

namespace win32 {

constexpr int64_t ns_per_ms = 1000000;

// Nanoseconds (-1: no limit) as the milliseconds of a wait (INFINITE).
inline unsigned long timeout_ms(int64_t ns)
{
    if (ns < 0)
        return 0xFFFFFFFFul;  // INFINITE
    int64_t ms = (ns + ns_per_ms - 1) / ns_per_ms;
    return ms > 0x7FFFFFFF ? 0x7FFFFFFFul : static_cast<unsigned long>(ms);
}

}  // namespace win32
