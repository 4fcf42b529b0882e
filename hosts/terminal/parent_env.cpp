// The master environment on a terminal: the environment of the shell that
// started us. Lookups and the information record are kliv's (menviron); this
// file only hands over the block.
//
// On Linux the system shows a process's environment as it was when that
// process started (/proc/PID/environ). A shell keeps what it exports later,
// and the assignments in front of a command ("FOO=bar kliv"), only in the
// environment it gives the child, which is ours. So the block holds our own
// strings first and then the shell's strings whose names ours does not have:
// a script's exports are seen, and so is anything only the shell still holds.
#include "hosts/terminal/parent_env.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hosts/common/dos_process.h"

extern char** environ;

namespace terminal {

namespace {

// The NUL-separated strings of a process's environment; empty when the
// system does not show it.
std::vector<std::string> read_process_environment(long pid)
{
    std::vector<std::string> out;
#if defined(__linux__)
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/environ", pid);
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return out;
    std::string bytes;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.append(chunk, n);
    std::fclose(f);
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            end = bytes.size();
        if (end > start)
            out.emplace_back(bytes, start, end - start);
        start = end + 1;
    }
#else
    (void)pid;
#endif
    return out;
}

std::string build_block()
{
    std::vector<std::string> own;
    for (char** e = environ; e && *e; ++e)
        own.push_back(*e);
    return hosts::merged_environment_block(own, read_process_environment(long(getppid())));
}

}  // namespace

const char* parent_environment_block()
{
    static const std::string block = build_block();
    return block.c_str();
}

}  // namespace terminal
