// The open files of a host: a DOS handle is an index into a table of C
// streams opened for reading. Every host keeps its files this way; only how
// a DOS path becomes a host path differs (dos_path.h).
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace hosts {

class file_table {
public:
    file_table() = default;
    file_table(const file_table&) = delete;
    file_table& operator=(const file_table&) = delete;
    ~file_table() { close_all(); }

    // Opens a host file for reading: its handle, or -1 (no such file, not
    // a regular file, not readable, nothing to read in time). A FIFO, a
    // device or a folder is no file here: opening one could block, or read
    // without end. Nor is a regular file whose read would block (a kernel
    // log): the descriptor stays non-blocking, so no read ever waits, and a
    // file that has nothing to give within file_answer_ms is not opened.
    static constexpr int file_answer_ms = 50;

    int open(const std::string& host)
    {
        if (host.empty())
            return -1;
#ifdef _WIN32
        if (!is_file(host))
            return -1;
        std::FILE* f = std::fopen(host.c_str(), "rb");
#else
        // Opened without blocking (a FIFO with no writer), then looked at.
        int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return -1;
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return -1;
        }
        struct pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, file_answer_ms) != 1 || !(ready.revents & (POLLIN | POLLHUP))) {
            ::close(fd);
            return -1;
        }
        std::FILE* f = ::fdopen(fd, "rb");
        if (!f)
            ::close(fd);
#endif
        return f ? add(f) : -1;
    }

    // Whether a host path names a regular file.
    static bool is_file(const std::string& host)
    {
        return !host.empty() && kind(host) == S_IFREG;
    }

    // The file type bits of a host path (0 when it cannot be looked at). The
    // C library's stat, not the standard library's filesystem: that one
    // brings in the locale machinery and its start-up cost for two checks.
    static unsigned kind(const std::string& host)
    {
        struct stat st;
        return ::stat(host.c_str(), &st) == 0 ? unsigned(st.st_mode & S_IFMT) : 0u;
    }

    // The lowest free handle for an open stream.
    int add(std::FILE* f)
    {
        for (size_t i = 0; i < files_.size(); i++)
            if (!files_[i]) {
                files_[i] = f;
                return int(i);
            }
        files_.push_back(f);
        return int(files_.size() - 1);
    }

    // Bytes read, 0 at the end, -1 for a bad handle or a read error (a
    // read that would have to wait among them).
    int read(int handle, void* buffer, size_t count)
    {
        std::FILE* f = get(handle);
        if (!f)
            return -1;
        std::clearerr(f);  // a read that would have waited is no lasting error
        size_t got = std::fread(buffer, 1, count, f);
        if (got == 0 && std::ferror(f))
            return -1;
        return int(got);
    }

    // The new position, -1 for a bad handle or a failed seek.
    long seek(int handle, long offset, int whence)
    {
        std::FILE* f = get(handle);
        if (!f || std::fseek(f, offset, whence) != 0)
            return -1;
        return std::ftell(f);
    }

    void close(int handle)
    {
        if (std::FILE* f = get(handle)) {
            std::fclose(f);
            files_[size_t(handle)] = nullptr;
        }
    }

    void close_all()
    {
        for (std::FILE*& f : files_)
            if (f) {
                std::fclose(f);
                f = nullptr;
            }
    }

private:
    std::FILE* get(int handle) const
    {
        return handle >= 0 && size_t(handle) < files_.size() ? files_[size_t(handle)] : nullptr;
    }

    std::vector<std::FILE*> files_;
};

}  // namespace hosts
