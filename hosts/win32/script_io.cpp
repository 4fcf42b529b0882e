// The console host's side of the shell interface: the arguments kept apart,
// the script's standard output and error written directly (never through the
// console the program draws on, unless that output is the console itself),
// and what "no console" means for the program (nobody sees the screen; the
// input can end).
#include "hosts/win32/script_io.h"

#include <windows.h>

#include <cwchar>

#include "hosts/common/dos_process.h"
#include "hosts/win32/console_pc.h"
#include "hosts/win32/text.h"

namespace win32 {

namespace {

// The words of a line with no quote in it: runs of anything but blanks and
// tabs (a backslash is itself when no quote follows it).
void plain_words(const std::wstring& line, std::vector<std::string>& out)
{
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == L' ' || line[i] == L'\t'))
            i++;
        size_t start = i;
        while (i < line.size() && line[i] != L' ' && line[i] != L'\t')
            i++;
        if (i > start)
            out.push_back(text_to_cp437(line.data() + start, i - start));
    }
}

}  // namespace

std::vector<std::string> command_arguments()
{
    std::vector<std::string> out;
    const wchar_t* line = GetCommandLineW();
    if (!line)
        return out;
    std::wstring rest(line + command_name_length(line));
    // Most command lines have no quote, and their words are split here: the
    // system's splitter lives in shell32.dll, whose load (and the libraries
    // it pulls in) is a good part of a start under Wine.
    if (rest.find(L'"') == std::wstring::npos) {
        plain_words(rest, out);
        return out;
    }
    using splitter = wchar_t** (WINAPI*)(const wchar_t*, int*);
    HMODULE shell = LoadLibraryW(L"shell32.dll");
    auto split = shell ? reinterpret_cast<splitter>(
                             reinterpret_cast<void (*)()>(GetProcAddress(shell, "CommandLineToArgvW")))
                       : nullptr;
    if (!split) {
        plain_words(rest, out);
        return out;
    }
    // A name of our own in front, so that what follows is split by the rules
    // of the arguments, not those of the program's name.
    rest = L"x " + rest;
    int n = 0;
    wchar_t** words = split(rest.c_str(), &n);
    if (!words)
        return out;
    for (int i = 1; i < n; i++)
        out.push_back(text_to_cp437(words[i], std::wcslen(words[i])));
    LocalFree(words);
    return out;
}

bool environment_variable(const wchar_t* name, std::string& value)
{
    DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0)
        return false;
    std::wstring w(n, L'\0');
    n = GetEnvironmentVariableW(name, w.data(), n);
    value = text_to_cp437(w.data(), n);
    return true;
}

void script_output(void*, int handle, const char* data, size_t count)
{
    if (handle != 1 && handle != 2)
        return;
    HANDLE h = GetStdHandle(handle == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (!h || h == INVALID_HANDLE_VALUE)
        return;
    DWORD mode, done;
    if (GetConsoleMode(h, &mode)) {
        std::wstring w = text_from_cp437(data, count);
        WriteConsoleW(h, w.data(), DWORD(w.size()), &done, nullptr);
        return;
    }
    std::string text;
    text.reserve(count + 8);
    for (size_t i = 0; i < count; i++) {
        if (data[i] == '\n')
            text += '\r';
        text += data[i];
    }
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        // A closed pipe or a full disk: the script gets what could be written.
        if (!WriteFile(h, p, DWORD(left), &done, nullptr) || done == 0)
            return;
        p += done;
        left -= done;
    }
}

int console_pc::argument_count() { return int(arguments_.size()); }

const char* console_pc::argument(int i)
{
    if (i < 0 || size_t(i) >= arguments_.size())
        return nullptr;
    return arguments_[size_t(i)].c_str();
}

void console_pc::script_write(int handle, const char* data, size_t count)
{
    // An output that is the console the program draws on gets the text on the
    // screen, at the cursor, so that the script's next output follows it
    // instead of being drawn over.
    if ((handle == 1 || handle == 2) && console_[handle] && out_) {
        hosts::console_write(*this, data, count);
        return;
    }
    script_output(nullptr, handle, data, count);
}

bool console_pc::screen_seen() { return out_ != nullptr; }

bool console_pc::input_ended() { return !in_ && input_eof_ && key_count_ == 0; }

}  // namespace win32
