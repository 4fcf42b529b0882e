// The clock that times the WAV recording of the speaker, replaceable so that
// a test can record an exact length of tone without waiting for it.
#pragma once
#include <cstdint>

namespace speaker {

using clock_fn = uint64_t (*)();  // nanoseconds of a monotonic clock

// nullptr puts back the system's monotonic clock. Takes effect at the next
// speaker_open.
void speaker_set_clock(clock_fn now_ns);

}  // namespace speaker
