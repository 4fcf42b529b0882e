// kliv, the pause program: the run sequence from the start to the exit code.
// The layout (kliv/layout.h) and the waits (kliv/waits.h) are its steps.
#pragma once

#include "pc/machine.h"

namespace kliv {

// Runs the program on the machine; it ends through the machine's exit.
void run(pc::machine& m);
// Its two halves: the start (settings, devices, break handler, the echoed
// command line, the options, the /E() command, the prompt text) and the
// prompt (layout, frame, the wait, the clean-up and the exit).
void run_start(pc::machine& m);
// The start's first steps: the command line taken (the shell's questions
// answered), the settings, mouse, keyboard and break handler made ready.
void start_machine(pc::machine& m);
[[noreturn]] void run_prompt(pc::machine& m);

// First thing of a run after the command line: the settings record and run
// values to their defaults, the screen facts read, the five buffers
// allocated (a failure ends the run through the memory error box), the
// command tail copied into the Hold Buffer.
void init_settings(pc::machine& m);

// Blanks the echoed command line above the cursor, or moves to a fresh line.
void erase_echoed_command(pc::machine& m);
// The /E() command: its "Executing" line below the cursor, the command run
// through the command interpreter with the cursor shown.
void run_exec_command(pc::machine& m);

}  // namespace kliv
