// Timer and speaker operations of the kit. The waiting itself (and presenting
// the screen before it) is the host's; the tone runs on in the host's speaker.
#include "screen/sound.h"

namespace screen {

int wait_ticks(pc::machine& m, int ticks)
{
    if (ticks <= 0)
        return 0;
    m.wait_ticks(uint16_t(ticks));
    return ticks;
}

uint64_t tick_boundary(pc::machine& m, int ticks)
{
    constexpr uint64_t counts_per_tick = 65536;
    uint64_t now = m.timer_counts();
    return (now / counts_per_tick + uint64_t(ticks > 0 ? ticks : 0)) * counts_per_tick;
}

bool sleep_until(pc::machine& m, uint64_t until)
{
    return m.wait_input(until);
}

void set_tone(pc::machine& m, int hz)
{
    // Frequencies are 16-bit on the PC: what does not fit, or is not above 0, is silence.
    m.speaker(hz > 0 && hz <= 0xFFFF ? uint16_t(hz) : 0);
}

}  // namespace screen
