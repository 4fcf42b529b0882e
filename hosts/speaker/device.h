// The audio device behind the speaker. One implementation is chosen at build
// time: PortAudio when it is there, else none (the speaker stays silent).
#pragma once
#include <cstdint>

namespace speaker {

// False when the build has no audio library.
bool device_built();
// Opens the default audio output and starts its stream on the audio
// library's thread; false when there is no device (nothing else happens).
bool device_open();
// The timer divisor to sound (square_wave.h), 0 for silence; returns at once.
void device_tone(uint32_t divisor);
// Stops the stream and gives the device back; nothing when it is not open.
void device_close();

}  // namespace speaker
