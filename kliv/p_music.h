// The tune player: one note of the background tune file per call.
#pragma once
#include <cstdint>

#include "kliv/text_file.h"
#include "pc/machine.h"

namespace kliv {

// The frequency the player last sent to the speaker (0 at program start).
extern uint16_t last_note_freq;

// Plays the next note of the open tune file, starting over at its end.
void play_next_note(pc::machine& m, text_file& stream);

}  // namespace kliv
