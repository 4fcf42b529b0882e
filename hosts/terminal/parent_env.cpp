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
// The strings are UTF-8 on the system and code page 437 in the block.
#include "hosts/terminal/parent_env.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pc/cp437.h"

extern char** environ;

namespace terminal {

namespace {

// The name part of NAME=VALUE (the whole string when it has no "=").
std::string env_name(const char* s)
{
    const char* eq = std::strchr(s, '=');
    return eq ? std::string(s, size_t(eq - s)) : std::string(s);
}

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
    std::string block;
    std::vector<std::string> names;
    for (char** e = environ; e && *e; ++e) {
        if (**e == '\0')
            continue;  // an empty string would end the block early
        block.append(pc::utf8_to_cp437(*e));
        block.push_back('\0');
        names.push_back(env_name(*e));
    }
    for (const std::string& s : read_process_environment(long(getppid()))) {
        std::string name = env_name(s.c_str());
        bool known = false;
        for (const std::string& n : names)
            if (n == name) {
                known = true;
                break;
            }
        if (known)
            continue;
        block.append(pc::utf8_to_cp437(s.c_str()));
        block.push_back('\0');
        names.push_back(name);
    }
    block.push_back('\0');  // the empty string that ends the block
    return block;
}

}  // namespace

const char* parent_environment_block()
{
    static const std::string block = build_block();
    return block.c_str();
}

}  // namespace terminal
