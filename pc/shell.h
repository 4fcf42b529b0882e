// The shell side of the PC: what passes between a program and whatever
// started it (a script, a batch file, a command line) beside the hardware:
// the text written for the script to read, never on the console (a usage
// text, an answer, a one-line message), the arguments as the system hands them over, whether
// anybody sees the screen, and the end of the input, at which a host lets a
// wait that ends at a time of its own (a time-out, a clock time) run on to
// it and ends any other. The machine is also a shell; every host answers
// these calls through it.
#pragma once
#include <cstddef>

namespace pc {

struct shell {
    virtual ~shell() = default;

    // Text for the script on its standard output (1) or error (2); false when not all went out.
    virtual bool script_write(int handle, const char* data, size_t count) = 0;
    // The arguments' count where they come apart (-1: the command tail is all).
    virtual int argument_count() { return -1; }
    // Argument i (0 follows the program's name), CP437, alive for the whole run.
    virtual const char* argument(int i)
    {
        (void)i;
        return nullptr;
    }
    // False when nobody sees the screen (no terminal): what is drawn is lost.
    virtual bool screen_seen() { return true; }
    // True when no key is waiting and none can come any more (input at its end).
    virtual bool input_ended() { return false; }
    // Told at every step of a wait whether it ends at a time of its own.
    virtual void wait_is_timed(bool timed) { (void)timed; }
};

}  // namespace pc
