// The file a recording is written into, as each platform opens and writes
// it. One implementation is chosen at build time: POSIX descriptors, or the
// Windows C runtime's.
#pragma once
#include <cstddef>
#include <cstdint>

namespace speaker {

// Opens path for reading and writing, made when it is missing: only a
// regular file, never through a symbolic link and never waiting on a FIFO
// nobody reads. The file's descriptor and its size; -1 when it cannot be
// recorded into (nothing is left open).
int record_file_open(const char* path, uint64_t& size);
// Reads or writes up to n bytes at offset at: how many, or -1.
long long record_file_read(int fd, void* data, size_t n, uint64_t at);
long long record_file_write(int fd, const void* data, size_t n, uint64_t at);
// Cuts the file to nothing.
bool record_file_empty(int fd);
void record_file_close(int fd);

}  // namespace speaker
