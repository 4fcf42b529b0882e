// The recording's file on POSIX systems: positioned reads and writes on a
// descriptor opened without following a link or blocking.
#include "hosts/speaker/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace speaker {

int record_file_open(const char* path, uint64_t& size)
{
    int fd = open(path, O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0666);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size = uint64_t(st.st_size);
    return fd;
}

long long record_file_read(int fd, void* data, size_t n, uint64_t at)
{
    return pread(fd, data, n, off_t(at));
}

long long record_file_write(int fd, const void* data, size_t n, uint64_t at)
{
    return pwrite(fd, data, n, off_t(at));
}

bool record_file_empty(int fd)
{
    return ftruncate(fd, 0) == 0;
}

void record_file_close(int fd)
{
    close(fd);
}

}  // namespace speaker
