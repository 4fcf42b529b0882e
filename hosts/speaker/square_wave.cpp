// The PC speaker's square wave, sampled.
#include "hosts/speaker/square_wave.h"

namespace speaker {

uint32_t tone_divisor(int hz)
{
    if (hz <= 0)
        return 0;
    uint32_t d = (pit_hz / uint32_t(hz)) & 0xFFFFu;
    return d == 0 ? 0x10000u : d;
}

void square_wave_set(square_wave& w, uint32_t divisor)
{
    w.divisor = divisor;
    w.phase = 0;
}

namespace {

// High units of the wave in [0, x) for x below two periods: mode 3 keeps the
// output high for the first (divisor + 1) / 2 counts of each period.
uint64_t high_units(uint64_t x, uint64_t period, uint64_t high)
{
    if (x >= period)
        return high + (x - period < high ? x - period : high);
    return x < high ? x : high;
}

}  // namespace

void square_wave_render(square_wave& w, int16_t* out, size_t n)
{
    uint64_t step = pit_hz;
    uint64_t period = uint64_t(w.divisor) * w.sample_rate;
    // Silence when off, and when a period is not more than two samples long.
    if (w.divisor == 0 || period <= 2 * step) {
        for (size_t i = 0; i < n; ++i)
            out[i] = 0;
        return;
    }
    uint64_t high = uint64_t((w.divisor + 1) / 2) * w.sample_rate;
    for (size_t i = 0; i < n; ++i) {
        uint64_t p = w.phase;
        int64_t h = int64_t(high_units(p + step, period, high) - high_units(p, period, high));
        // From -amplitude (all low) to +amplitude (all high).
        out[i] = int16_t(int64_t(wave_amplitude) * (2 * h - int64_t(step)) / int64_t(step));
        p += step;
        w.phase = p >= period ? p - period : p;
    }
}

}  // namespace speaker
