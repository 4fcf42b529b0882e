// The POSIX file calls the shared speaker engine's WAV recording uses that
// the Windows C runtime lacks, in its own terms: forced into that one file's
// Windows build (see CMakeLists.txt), so the engine stays one piece of code.
#pragma once
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <sys/types.h>

#ifndef O_CLOEXEC
#define O_CLOEXEC 0  // Windows handles are not inherited unless asked for
#endif

// Writes at an offset: the recording writes only from the program's thread,
// so a seek and a write stand in for the positioned write.
inline long long pwrite(int fd, const void* data, size_t n, long long at)
{
    if (_lseeki64(fd, at, SEEK_SET) < 0)
        return -1;
    return _write(fd, data, unsigned(n));
}

// Reads at an offset, the same way (the check of what a recording would replace).
inline long long pread(int fd, void* data, size_t n, long long at)
{
    if (_lseeki64(fd, at, SEEK_SET) < 0)
        return -1;
    return _read(fd, data, unsigned(n));
}
