// The BIOS keyboard services and the DOS console, environment, output and
// break chain, built on the machine interface the same way for every host.
#pragma once
#include <cstdarg>
#include <cstddef>

#include "pc/machine.h"

namespace pc {

// --- BIOS int 16h ------------------------------------------------------------
// Enhanced services (10h/11h) hand keys over as queued; the standard services
// (00h/01h) give the standard form and skip keys they do not know.
// at_once: the peek lets no time pass (the last look before an exit).
bool bios_key_peek(machine& m, bool enhanced, key_code& k, bool at_once = false);
key_code bios_key_read(machine& m, bool enhanced);

// --- DOS console (int 21h) ---------------------------------------------------
// Console character input without echo: 08h (check_break) or 07h. An extended
// key gives 0 first and its scan code on the next read.
uint8_t dos_read_char(machine& m, bool check_break);
// Keyboard status (0Bh): a character is waiting. Checks for a break first.
bool dos_key_waiting(machine& m, bool at_once = false);
// A break check point: a break that arrived (Ctrl-Break, or Ctrl-C in the
// keyboard queue, which is taken out) goes to the interrupt-signal chain.
void dos_check_break(machine& m, bool at_once = false);

// --- interrupt signal --------------------------------------------------------
void dos_set_break(machine& m, break_action action, break_handler_fn handler = nullptr);
// Raises the interrupt signal now, as the C library's raise does.
void dos_raise_break(machine& m);

// --- output ------------------------------------------------------------------
void dos_write(machine& m, int handle, const char* text);
// Formatted output to a handle; the result is the count of characters written.
int dos_printf(machine& m, int handle, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int dos_vprintf(machine& m, int handle, const char* format, va_list args);

// --- environment -------------------------------------------------------------
// The value of NAME in the program's environment (names compared exactly, as
// DOS stores them upper case); nullptr when it is not there.
const char* dos_getenv(machine& m, const char* name);

// Joins a directory (DIR_LENGTH characters, not terminated) and a file name
// with one separator into out; false when the result would not fit.
bool dos_join_path(char* out, size_t size, const char* dir, size_t dir_length, const char* name);

// Looks for the file NAME in the current directory (as a full path with its
// drive), then in each directory of PATH; true when found, with the full path
// in out. A path that would not fit in out is not tried.
bool dos_search_path(machine& m, const char* name, char* out, size_t size);

}  // namespace pc
