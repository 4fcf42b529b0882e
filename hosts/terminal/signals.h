// The terminal host's signal guard. A handler only sets a flag, wakes the
// waiting poll through a pipe, and gives the terminal back where the process
// stops or dies, with the texts the presenter made ahead; the host acts on
// the flags at its next check point.
#pragma once
#include <cstddef>

#include <termios.h>

namespace terminal {

// --- setting up ------------------------------------------------------------------
// Opens the wake pipe (non-blocking, closed on exec, above the standard descriptors).
void open_wake_pipe();
// The interrupt, the quit key and the signals that end the process; with
// job_control (a terminal to give back) stops, continues and resizes too.
// Called with every signal blocked: one that comes meanwhile waits for its
// handler (or for the ignored action it is to keep).
void catch_signals(bool job_control);
// The terminal the handlers give back; its own mode, as read now.
const struct termios& guard_terminal(int tty);

// --- raw mode ----------------------------------------------------------------------
// Keys one by one, unechoed, the interrupt, quit and suspend keys keeping
// their signals. plain: plain lines, with nothing to erase and no mode sent.
void raw_mode_enter(int tty, bool plain);
// The terminal's own mode back.
void raw_mode_leave(int tty);

// --- the check points ------------------------------------------------------------
// The poll's wake-up: the pipe to wait on (-1: none), and emptying it.
int wake_fd();
void drain_wake();
// Whether Ctrl-C (the interrupt) came; taking it clears it.
bool break_came();
bool take_break_signal();
// A continue came since the last look; stopped: a stop of ours came first
// (the terminal was given back, the shell may have written).
bool take_resume(bool& stopped);
// A resize came since the last look.
bool take_resize();
// Plain lines keep no picture to place again: the news is dropped.
void forget_job_signals();

// --- the texts that give the terminal back at a signal -------------------------
// Buffers for the next texts (an end's and a stop's), at least `need` bytes
// each; false when memory is short.
bool restore_texts_next(size_t need, char*& end, char*& stop);
// The next texts are complete: the handlers use them from now on. After a
// false restore_texts_next, lengths 0: colours, mouse and cursor at least.
void restore_texts_publish(size_t end_len, size_t stop_len);

// --- the ends ------------------------------------------------------------------------
// The terminal given back now, as a handler would at the process's death.
void restore_now();
void silence_speaker();
// The interrupt goes on to whatever started us: its default action.
[[noreturn]] void pass_interrupt_on();

}  // namespace terminal
