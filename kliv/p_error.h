// The two terminal failure paths of kliv: the fatal error box (exit 201) and
// the Ctrl-Break handler (exit 200).
#pragma once
#include "pc/machine.h"

namespace kliv {

// Indexes of the fatal message table.
enum fatal_message : int {
    msg_exec_no_open = 0,      // /E() without "("
    msg_exec_empty = 1,        // /E()
    msg_exec_no_close = 2,     // /E( without ")"
    msg_no_system_variable = 3,
    msg_no_temporary = 4,
    msg_no_hold = 5,
    msg_no_key = 6,
    msg_no_run = 7,
    msg_help_file = 8,         // a help topic could not be loaded
    msg_no_screen = 9,         // no memory for a copy of the screen's cells
};

// The exit code when --print's answer could not be written.
constexpr int answer_not_written = 4;

// The normal program exit with the exit code (files closed by the machine):
// what the warnings covered is given back, and with --print the answer's
// line is written (the code then 0 for a key of the list, or
// answer_not_written when the line could not be written).
[[noreturn]] void end_program(pc::machine& m, int code);

// Shows lines 1..line_count of the message in a box, waits for a key and ends
// the program with 201 (no box and no wait with quiet_errors). Never returns.
[[noreturn]] void error_box(pc::machine& m, int line_count, int message_index);

// The handler of the interrupt signal: the farewell box, a beep, the cursor
// back, exit 200 (or the break handed on with abort_batch). Never returns.
[[noreturn]] void break_handler(pc::machine& m);

}  // namespace kliv
