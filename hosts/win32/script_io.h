// The script's own standard output and error on the console host, written
// directly (never through the console the program draws on): a console gets
// the characters, a file or a pipe the bytes with CR LF line ends.
#pragma once
#include <cstddef>

namespace win32 {

// Writes code page 437 text to standard output (1) or error (2), a control
// byte shown as an escape; false when not all could be written (a closed
// pipe, a full disk, no handle): the script gets what could be.
bool write_script(int handle, const char* data, size_t count);

// write_script for the programs' answers before any machine is built (the
// context is not used).
void script_output(void* context, int handle, const char* data, size_t count);

}  // namespace win32
