// The audio device of a build without an audio library: there is none.
#include "hosts/speaker/device.h"

namespace speaker {

bool device_built() { return false; }
bool device_open() { return false; }
void device_tone(uint32_t) {}
void device_close() {}

}  // namespace speaker
