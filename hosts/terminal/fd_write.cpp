// Whole writes to a descriptor, async-signal-safe.
#include "hosts/terminal/fd_write.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace terminal {

// Repeats write until nothing is left, since one call may take only part: after 4 of 10 bytes, the
// next starts at offset 4 with 6 to go.
bool write_all_fd(int fd, const char* data, size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                // The 100 ms limit one wait, not the whole; write is then tried again.
                struct pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            return false;
        }
        data += w;
        n -= size_t(w);
    }
    return true;
}

}  // namespace terminal
