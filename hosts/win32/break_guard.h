// Ctrl-C, Ctrl-Break and the console window closed: the console's control
// handler, which runs on a thread of its own. A break is a flag the program
// takes at its break check points (and an event that wakes a wait); the
// window closed gives the console input its mode back before the process
// ends.
#pragma once

namespace win32 {

// Installs the handler.
void break_guard_install();

// The console input and the mode it was found in, given back if the window
// closes while the program has the input in its own mode.
void break_guard_console(void* input, unsigned long mode);

// Whether the console input is in the program's mode now (the handler then
// gives the found mode back when the window closes).
void break_guard_input_ours(bool ours);

// The event a break sets: a wait that watches it ends at the break.
void* break_event();

// Whether a break came since the last look; the flag is cleared.
bool break_flag_take();

// The break handed on to whatever started the program: the console's own
// Ctrl-C, which ends the process as Windows ends it (and tells cmd to ask
// whether to terminate the batch job). The console must be given back first.
[[noreturn]] void break_hand_on();

// on: a command the program runs is running, and Ctrl-C is its own (this
// process ignores it); off: the handler acts on it again.
void break_ignored_while_running(bool on);

}  // namespace win32
