// Writing to a descriptor whole: the one write path of the terminal host's
// presenting, its script output and its signal handlers.
#pragma once
#include <cstddef>

namespace terminal {

// Writes all of data, waiting while the descriptor is full; safe in a handler.
// False when the descriptor took not all of it (closed, full, an error).
bool write_all_fd(int fd, const char* data, size_t n);

}  // namespace terminal
