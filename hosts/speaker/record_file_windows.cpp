// The recording's file on Windows: the C runtime's descriptors, in binary.
// Only the program's thread writes the recording, so a seek and a read or
// write stand in for a positioned one.
#include "hosts/speaker/record_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>

namespace speaker {

int record_file_open(const char* path, uint64_t& size)
{
    int fd = _open(path, _O_RDWR | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return -1;
    struct _stat64 st;
    if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
        _close(fd);
        return -1;
    }
    size = uint64_t(st.st_size);
    return fd;
}

long long record_file_read(int fd, void* data, size_t n, uint64_t at)
{
    if (_lseeki64(fd, (long long)at, SEEK_SET) < 0)
        return -1;
    return _read(fd, data, unsigned(n));
}

long long record_file_write(int fd, const void* data, size_t n, uint64_t at)
{
    if (_lseeki64(fd, (long long)at, SEEK_SET) < 0)
        return -1;
    return _write(fd, data, unsigned(n));
}

bool record_file_empty(int fd)
{
    return _chsize_s(fd, 0) == 0;
}

void record_file_close(int fd)
{
    _close(fd);
}

}  // namespace speaker
