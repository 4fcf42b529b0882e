// What the terminal host hands the script apart from the screen: the
// arguments one by one and the script's own standard output and error.
#pragma once
#include <cstddef>

namespace terminal {

// Writes bytes to file descriptor 1 or 2 whole, whatever they are (a
// terminal, a file, a pipe); usable before any machine is built. The
// context is not used.
void script_output(void* context, int handle, const char* data, size_t count);

// First thing in main: a standard output or error that was closed when the
// program started is held by /dev/null, so that no file the program opens
// takes its number (and gets the script's text); a write to it then fails.
void hold_closed_outputs();

}  // namespace terminal
