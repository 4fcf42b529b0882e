// The terminal host's side of the shell interface: the arguments kept apart
// (as CP437 text, as the command tail holds them), the script's standard
// output and error written directly, never through the console, and what
// "no terminal" means for the program (nobody sees the screen; the input
// can end).
#include "hosts/terminal/script_io.h"

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <unistd.h>

#include "hosts/terminal/terminal_pc.h"
#include "pc/cp437.h"

namespace terminal {

void script_output(void*, int handle, const char* data, size_t count)
{
    if (handle != 1 && handle != 2)
        return;
    while (count > 0) {
        ssize_t w = ::write(handle, data, count);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                struct pollfd p{handle, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            return;  // a closed pipe or a full disk: the script gets what could be written
        }
        data += w;
        count -= size_t(w);
    }
}

namespace {

// UTF-8 (or any bytes) to CP437, as the command tail is made: a character
// that CP437 lacks, or a byte that is no UTF-8, becomes "?".
std::string argument_to_cp437(const char* s)
{
    std::string out;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(s);
    size_t n = std::strlen(s);
    while (n > 0) {
        char32_t cp;
        int len = pc::utf8_decode(p, n, cp);
        if (len <= 0) {
            out += '?';
            p++;
            n--;
            continue;
        }
        uint8_t b;
        if (cp < 0x20 || cp == 0x7F)
            out += char(cp);
        else if (pc::unicode_to_cp437(cp, b))
            out += char(b);
        else
            out += '?';
        p += len;
        n -= size_t(len);
    }
    return out;
}

}  // namespace

void terminal_pc::keep_arguments(int argc, char** argv)
{
    arguments_.clear();
    for (int i = 1; i < argc; i++)
        arguments_.push_back(argument_to_cp437(argv[i]));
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

void terminal_pc::script_write(int handle, const char* data, size_t count)
{
    script_output(nullptr, handle, data, count);
}

bool terminal_pc::screen_seen() { return tty_ >= 0; }

bool terminal_pc::input_ended() { return tty_ < 0 && input_eof_ && key_count_ == 0; }

}  // namespace terminal
