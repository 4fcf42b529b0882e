// The PC's timer as every host counts it: the 1,193,180 Hz clock of the
// timer chip, a tick every 65,536 counts (18.2065 a second), and the ticks
// of a day, after which the BIOS count starts again.
#pragma once
#include <cstdint>

namespace hosts {

constexpr uint64_t pit_hz = 1193180;
constexpr uint64_t tick_counts = 65536;
constexpr uint32_t ticks_per_day = 0x1800B0;

// The BIOS tick count of a count of timer pulses since midnight.
constexpr uint32_t ticks_of_counts(uint64_t counts)
{
    return uint32_t((counts / tick_counts) % ticks_per_day);
}

}  // namespace hosts
