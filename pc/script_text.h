// Text for the script that started a program, apart from the screen: the
// writer that carries it, and --help / --version of the programs whose
// command line has no options of its own.
#pragma once
#include <cstddef>

#include "pc/machine.h"

namespace pc {

// Writes bytes to the script's standard output (1) or error (2).
using script_writer = void (*)(void* context, int handle, const char* data, size_t count);

// Text to show the user that may hold any bytes (what the user typed): each
// control byte (00h-1Fh and 7Fh) becomes an escape a reader can see, \e for
// Esc, \a \b \t \n \v \f \r, \xHH for the others; with keep_newlines,
// line feeds stay. With utf8 (text for a UTF-8 terminal) every byte of 80h or
// more that does not begin a UTF-8 character of U+00A0 or above (the C1
// controls, a lone byte) becomes \xHH too; without it such bytes are the
// code page's characters and stay. Writes up to size - 1 bytes and a NUL,
// never cutting an escape, and gives the bytes of text it took: less than n
// when out filled up.
size_t escape_text(const char* text, size_t n, char* out, size_t size, bool utf8,
                   bool keep_newlines = false);

// A writer onto a machine's script_write; the context is the machine.
void machine_script_writer(void* context, int handle, const char* data, size_t count);

// When the only argument is "--help" or "--version": writes the usage text
// or the line "PROGRAM VERSION" and gives 0; else -1 (the run goes on).
int help_or_version(int argc, const char* const* argv, const char* program, const char* usage,
                    script_writer write, void* context);

// The same on a machine's arguments (its command tail where it keeps them
// not apart); ends the program with 0 when it answered.
void answer_help_or_version(machine& m, const char* program, const char* usage);

}  // namespace pc
