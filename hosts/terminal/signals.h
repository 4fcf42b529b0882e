// What the terminal host's signal handlers share with the rest of the host.
// A handler only sets a flag, wakes the waiting poll through a pipe and gives
// the terminal back where the process stops or dies; the host acts on the
// flags at its next check point.
#pragma once
#include <csignal>
#include <cstddef>

#include <termios.h>

namespace terminal {

extern volatile sig_atomic_t g_break;  // Ctrl-C typed, not yet taken
extern int g_wake[2];                  // the pipe a handler wakes the poll with
extern int g_tty;                      // the terminal a handler gives back
extern struct termios g_cooked;        // the terminal's own mode

// Opens the wake pipe (non-blocking, closed on exec).
void open_wake_pipe();
// The interrupt, the quit key and the signals that end the process.
void catch_signals();
// Stops, continues and resizes: only with a terminal to give back.
void catch_job_control();
// Writes all of data, waiting while the descriptor is full; safe in a handler.
// False when the descriptor took not all of it (closed, full, an error).
bool write_all_fd(int fd, const char* data, size_t n);

}  // namespace terminal
