// The PC speaker on a real machine's audio output: a continuous square wave at
// the frequency the PC timer would produce, until the next change. The
// environment variable KLIV_SPEAKER chooses where it goes: "auto" (default,
// the audio device when there is one, else silence), "off", or "wav:FILE"
// (the speaker recorded to a WAV file); any other value is silence.
#pragma once

namespace speaker {

// Opens the output KLIV_SPEAKER names; false when it stays silent for sure.
// The audio device itself is opened at the first tone, so that a run that
// never sounds never waits for the audio system.
bool speaker_open();
// Starts a tone of the timer divisor 1193180 / hz (low 16 bits), or with 0
// silences it; returns at once. Silencing may be done from a signal handler.
void speaker_tone(int hz);
// Silences the speaker, finishes the recording and closes the output; twice
// is harmless, and exit does it for a host that does not.
void speaker_close();

}  // namespace speaker
