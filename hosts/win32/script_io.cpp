// The script's standard output and error on the console host.
#include "hosts/win32/script_io.h"

#include <windows.h>

#include <string>

#include "hosts/win32/text.h"
#include "pc/script_text.h"

namespace win32 {

bool write_script(int handle, const char* data, size_t count)
{
    if (handle != 1 && handle != 2)
        return false;
    HANDLE h = GetStdHandle(handle == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (!h || h == INVALID_HANDLE_VALUE)
        return false;
    // Lines of text: a control byte shows as an escape, so that nothing the
    // user typed reaches a console or a terminal as a command to it.
    std::string shown;
    char piece[1024];
    for (size_t left = count; left > 0;) {
        size_t taken = pc::escape_text(data, left, piece, sizeof piece, false, true);
        shown += piece;
        data += taken;
        left -= taken;
    }
    DWORD mode, done;
    if (GetConsoleMode(h, &mode)) {
        std::wstring w = text_from_cp437(shown.data(), shown.size());
        return WriteConsoleW(h, w.data(), DWORD(w.size()), &done, nullptr) && done == w.size();
    }
    std::string text;
    text.reserve(shown.size() + 8);
    for (char ch : shown) {
        if (ch == '\n')
            text += '\r';
        text += ch;
    }
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        if (!WriteFile(h, p, DWORD(left), &done, nullptr) || done == 0)
            return false;
        p += done;
        left -= done;
    }
    return true;
}

void script_output(void*, int handle, const char* data, size_t count)
{
    write_script(handle, data, count);
}

}  // namespace win32
