// The PC speaker on a real machine's audio output: a continuous square wave at
// the frequency the PC timer would produce, until the next change. The
// environment variable KLIV_SPEAKER chooses where it goes: "auto" (default,
// the audio device when there is one, else silence), "off", or "wav:FILE"
// (the speaker recorded to a WAV file).
#pragma once

namespace speaker {

// Opens the output KLIV_SPEAKER names; false when it stays silent.
bool speaker_open();
// Starts a tone of the timer divisor 1193180 / hz (low 16 bits), or with 0
// silences it; returns at once.
void speaker_tone(int hz);
// Silences the speaker, finishes the recording and closes the output.
void speaker_close();

}  // namespace speaker
