// kliv, the pause program: the run sequence, the layout of the prompt and its
// frame, and the scrolling wait with its end-of-wait test.
#pragma once
#include <cstdint>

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

// --- the wait --------------------------------------------------------------
// The end-of-wait test of every wait step: an exit code (>= 0) that ends the
// wait, or -1 when the wait goes on.
constexpr int wait_goes_on = -1;
int check_wait_end(pc::machine& m);
// Its keys-and-mouse half, for input that arrives between the steps.
int check_input_end(pc::machine& m);
constexpr uint64_t timer_counts_per_second = 1193180;
// Lets n ticks pass as wait_ticks does, acting at once on what can end the
// wait meanwhile (a key, a click, the time-out): its exit code, or
// wait_goes_on at the n-th tick boundary. Input that does not end the wait
// changes none of the timing.
int pause_ticks(pc::machine& m, int n);
// What the text of a standing wait changes with: the tune's notes (a note per
// character written, every tick), the clock's second, the countdown.
constexpr int looks_each_tick = 1, looks_each_second = 2, looks_at_countdown = 4;
// When a wait that has nothing to animate must look again: the time-out, the
// moment its text may change (as `looks` says), the next minute for a
// wait-until time.
uint64_t next_wait_moment(pc::machine& m, int looks);
// The whole seconds left before the wait ends by itself (the time-out, or
// the wait-until time, whichever comes first), counted up: 1 in the last
// second, and never 0: the wait ends then. Before the wait begins, the whole
// time-out. -1 when nothing but the user ends the wait.
long countdown_seconds(pc::machine& m);
// The timer count at which countdown_seconds next changes (UINT64_MAX: never).
uint64_t countdown_turn(pc::machine& m);
// 1 when the time of day matches the wait-until hour and minute.
int hour_reached(pc::machine& m);
// The scrolling wait over the field of row r, columns c .. c + n - 1;
// returns the exit code that ended it.
int scroll_wait(pc::machine& m, const char* text, int r, int n, int c);

// The static wait of pause-scrolling and message mode: the text stands still
// at row r from column c and is rewritten until the wait ends; with
// stop_after_writing it returns 0 after the first writing.
int static_wait(pc::machine& m, const char* text, int r, int c, int stop_after_writing);
// The wait of no-screen-output mode: nothing drawn.
int silent_wait(pc::machine& m);

// --- the layout ------------------------------------------------------------
// Prompt length, the cursor row rules, the default cycle gap.
void layout_prepare();
void clear_and_centre(pc::machine& m);
// The column of the text field.
int layout_column(pc::machine& m);
// Row rule, saved area, window, shadow, junctions and the prompt line;
// sets cursor_row to the prompt's row.
void layout_frame(pc::machine& m, int c);
void restore_prompt_area(pc::machine& m, int r, int c, int n);
// True when clear-and-centre mode 2 took a copy of the whole screen.
bool screen_copy_taken();
void restore_screen(pc::machine& m);

// Blanks the echoed command line above the cursor, or moves to a fresh line.
void erase_echoed_command(pc::machine& m);
// The /E() command: its "Executing" line below the cursor, the command run
// through the command interpreter with the cursor shown.
void run_exec_command(pc::machine& m);

}  // namespace kliv
