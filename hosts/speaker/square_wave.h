// The PC speaker's signal as samples: timer channel 2 in mode 3 gives a square
// wave of 1193180 / divisor Hz, the divisor being 1193180 / hz cut to 16 bits.
// Sampling only; where the samples go (a device, a file) is the caller's.
#pragma once
#include <cstddef>
#include <cstdint>

namespace speaker {

constexpr uint32_t pit_hz = 1193180;

// The divisor that a tone of hz puts in the timer: 1193180 / hz, of which
// only the low 16 bits reach it (0 counting as 65536); 0 for silence.
uint32_t tone_divisor(int hz);

struct square_wave {
    uint32_t sample_rate = 44100;
    uint32_t divisor = 0;  // 0: silent
    // Where the wave stands in its period, in units of 1 / sample_rate timer
    // counts, so that one sample is exactly pit_hz units and nothing drifts.
    uint64_t phase = 0;
};

// The amplitude of the wave: a quarter of full scale, the speaker being loud.
constexpr int16_t wave_amplitude = 8192;

// Changes the tone; a new tone starts its period afresh, as writing the
// divisor restarts the timer.
void square_wave_set(square_wave& w, uint32_t divisor);
// The next n samples. Each sample is the wave's mean over its interval, which
// keeps the aliasing of the edges low; a wave at or above half the sample
// rate cannot be sampled and gives silence (it would be out of hearing).
void square_wave_render(square_wave& w, int16_t* out, size_t n);

}  // namespace speaker
