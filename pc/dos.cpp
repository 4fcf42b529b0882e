// BIOS keyboard services, DOS console, output and the break chain.
#include "pc/dos.h"

#include <cstdio>
#include <cstring>

namespace pc {

bool bios_key_peek(machine& m, bool enhanced, key_code& k, bool at_once)
{
    for (;;) {
        key_code raw;
        if (!(at_once ? m.key_peek_now(raw) : m.key_peek(raw)))
            return false;
        if (enhanced) {
            k = raw;
            return true;
        }
        if (key_standard_form(raw, k))
            return true;
        m.key_read();  // the standard services drop keys they do not know
    }
}

key_code bios_key_read(machine& m, bool enhanced)
{
    for (;;) {
        key_code raw = m.key_read();
        if (enhanced)
            return raw;
        key_code k;
        if (key_standard_form(raw, k))
            return k;
    }
}

void dos_set_break(machine& m, break_action action, break_handler_fn handler)
{
    m.dos.on_break = action;
    m.dos.handler = handler;
}

void dos_raise_break(machine& m)
{
    switch (m.dos.on_break) {
    case break_action::ignore:
        return;
    case break_action::handler:
        if (m.dos.handler) {
            // As signal() does: the handler runs with the default action in force.
            break_handler_fn h = m.dos.handler;
            m.dos.on_break = break_action::default_action;
            h(m);
            return;
        }
        [[fallthrough]];
    case break_action::default_action:
        m.break_default();
    }
}

void dos_check_break(machine& m, bool at_once)
{
    bool hit = m.take_break();
    key_code k;
    if (!hit && (at_once ? m.key_peek_now(k) : m.key_peek(k)) && k.ch == 0x03) {
        m.key_read();
        hit = true;
    }
    if (hit)
        dos_raise_break(m);
}

uint8_t dos_read_char(machine& m, bool check_break)
{
    if (m.dos.pending_scan >= 0) {
        uint8_t s = uint8_t(m.dos.pending_scan);
        m.dos.pending_scan = -1;
        return s;
    }
    for (;;) {
        if (check_break)
            dos_check_break(m);
        key_code k;
        if (!bios_key_peek(m, false, k)) {
            // Nothing typed: block in the host until a key or a break arrives.
            if (!check_break) {
                k = bios_key_read(m, false);
            } else {
                // Sleep until something arrives; the break is checked then.
                m.wait_input(UINT64_MAX);
                continue;
            }
        } else {
            k = bios_key_read(m, false);
        }
        if (check_break && k.ch == 0x03) {
            dos_raise_break(m);  // a Ctrl-C that came in between is the break itself
            continue;
        }
        if (k.ch == 0) {
            m.dos.pending_scan = k.scan;
            return 0;
        }
        return k.ch;
    }
}

bool dos_key_waiting(machine& m, bool at_once)
{
    dos_check_break(m, at_once);
    if (m.dos.pending_scan >= 0)
        return true;
    key_code k;
    return bios_key_peek(m, false, k, at_once);
}

void dos_write(machine& m, int handle, const char* text)
{
    m.write_handle(handle, text, std::strlen(text));
}

int dos_vprintf(machine& m, int handle, const char* format, va_list args)
{
    char buffer[1024];
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0)
        return n;
    size_t len = size_t(n) < sizeof buffer ? size_t(n) : sizeof buffer - 1;
    m.write_handle(handle, buffer, len);
    return int(len);
}

int dos_printf(machine& m, int handle, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = dos_vprintf(m, handle, format, args);
    va_end(args);
    return n;
}

const char* dos_getenv(machine& m, const char* name)
{
    size_t len = std::strlen(name);
    for (const char* s = m.environment(); s && *s; s += std::strlen(s) + 1)
        if (std::strncmp(s, name, len) == 0 && s[len] == '=')
            return s + len + 1;
    return nullptr;
}

namespace {

// The end of the PATH element that starts at s: a ";" ends it, and so does a
// ":" that is not a drive letter's, for hosts whose PATH is separated so.
const char* path_element_end(const char* s)
{
    const char* p = s;
    for (; *p; ++p) {
        if (*p == ';')
            break;
        const bool drive =
            p == s + 1 && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
        if (*p == ':' && !drive)
            break;
    }
    return p;
}

// The folders of one PATH search already looked in, by their text in PATH.
class folders_seen {
public:
    // True the first time a folder's text comes (or when no more are kept).
    bool first_time(const char* dir, size_t length)
    {
        for (int i = 0; i < count_; i++)
            if (seen_[i].length == length && std::memcmp(seen_[i].dir, dir, length) == 0)
                return false;
        if (count_ < capacity)
            seen_[count_++] = {dir, length};
        return true;
    }

private:
    static constexpr int capacity = 32;
    struct entry {
        const char* dir;
        size_t length;
    };
    entry seen_[capacity];
    int count_ = 0;
};

bool found_in(machine& m, const char* dir, size_t dir_length, const char* name, char* out,
              size_t size)
{
    return dos_join_path(out, size, dir, dir_length, name) && m.file_exists(out);
}

}  // namespace

bool dos_join_path(char* out, size_t size, const char* dir, size_t dir_length, const char* name)
{
    const bool separator =
        dir_length > 0 && dir[dir_length - 1] != '\\' && dir[dir_length - 1] != '/';
    const size_t name_length = std::strlen(name);
    if (dir_length + (separator ? 1 : 0) + name_length >= size)
        return false;
    std::memcpy(out, dir, dir_length);
    size_t n = dir_length;
    if (separator)
        out[n++] = '\\';
    std::memcpy(out + n, name, name_length + 1);
    return true;
}

bool dos_search_path(machine& m, const char* name, char* out, size_t size)
{
    if (!name[0] || size == 0)
        return false;
    char dir[260];
    dir[0] = char('A' + m.current_drive());
    dir[1] = ':';
    dir[2] = '\\';
    if (m.current_directory(0, dir + 3, sizeof dir - 3) &&
        found_in(m, dir, std::strlen(dir), name, out, size))
        return true;
    // A folder named twice along PATH is looked in once: a PATH of
    // thousands of entries costs a look in each different folder (of the
    // first few dozen remembered; any after those is looked in each time).
    folders_seen seen;
    for (const char* s = dos_getenv(m, "PATH"); s && *s;) {
        const char* e = path_element_end(s);
        if (e > s && seen.first_time(s, size_t(e - s)) &&
            found_in(m, s, size_t(e - s), name, out, size))
            return true;
        s = *e ? e + 1 : e;
    }
    out[0] = 0;
    return false;
}

}  // namespace pc
