// The terminal host's side of the shell interface: the arguments kept apart
// (as CP437 text, as the command tail holds them), the script's standard
// output and error written directly, never through the console, and what
// "no terminal" means for the program (nobody sees the screen; the input
// can end).
#include "hosts/terminal/script_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <cstring>

#include "hosts/terminal/fd_write.h"
#include "hosts/terminal/terminal_pc.h"
#include "hosts/common/text.h"
#include "pc/script_text.h"

namespace terminal {

namespace {

// Standard output or error closed when the program started (index 1, 2).
bool closed_output[3] = {false, false, false};

// Lines of text: a control byte or a byte that is no UTF-8 character shows
// as an escape, so that nothing the user typed reaches a terminal as a
// command to it. False when not all could be written (a closed pipe, a full
// disk): the script gets what could be.
bool write_script(int handle, const char* data, size_t count)
{
    if (handle != 1 && handle != 2)
        return false;
    if (closed_output[handle])
        return false;
    char shown[1024];
    bool whole = true;
    while (count > 0) {
        size_t taken = pc::escape_text(data, count, shown, sizeof shown, true, true);
        whole = write_all_fd(handle, shown, std::strlen(shown)) && whole;
        data += taken;
        count -= taken;
    }
    return whole;
}

}  // namespace

void script_output(void*, int handle, const char* data, size_t count)
{
    write_script(handle, data, count);
}

void hold_closed_outputs()
{
    for (int fd = 1; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        closed_output[fd] = true;
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

void terminal_pc::keep_arguments(int argc, char** argv)
{
    arguments_.clear();
    for (int i = 1; i < argc; i++)
        arguments_.push_back(hosts::utf8_to_cp437(argv[i]));
    arguments_kept_ = true;
}

int terminal_pc::argument_count()
{
    return arguments_kept_ ? int(arguments_.size()) : -1;
}

const char* terminal_pc::argument(int i)
{
    if (!arguments_kept_ || i < 0 || size_t(i) >= arguments_.size())
        return nullptr;
    return arguments_[size_t(i)].c_str();
}

bool terminal_pc::script_write(int handle, const char* data, size_t count)
{
    // An output that is the terminal the program draws on gets the text on
    // the screen, at the cursor, so that it stays where the script's next
    // output follows it; written past the screen it would be drawn over.
    if (tty_ >= 0 && (handle == 1 || handle == 2) && isatty(handle)) {
        write_handle(handle, data, count);
        return true;
    }
    return write_script(handle, data, count);
}

bool terminal_pc::screen_seen() { return tty_ >= 0; }

bool terminal_pc::input_ended() { return tty_ < 0 && reader_.ended() && key_count_ == 0; }

}  // namespace terminal
