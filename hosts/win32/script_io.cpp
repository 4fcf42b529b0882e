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
#include "pc/script_text.h"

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

namespace {

// False when not all could be written (a closed pipe, a full disk, no
// handle): the script gets what could be.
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

}  // namespace

void script_output(void*, int handle, const char* data, size_t count)
{
    write_script(handle, data, count);
}

int console_pc::argument_count()
{
    if (!arguments_read_) {
        arguments_ = command_arguments();
        arguments_read_ = true;
    }
    return int(arguments_.size());
}

const char* console_pc::argument(int i)
{
    if (i < 0 || i >= argument_count())
        return nullptr;
    return arguments_[size_t(i)].c_str();
}

bool console_pc::script_write(int handle, const char* data, size_t count)
{
    // An output that is the console the program draws on gets the text on the
    // screen, at the cursor, so that the script's next output follows it
    // instead of being drawn over.
    if ((handle == 1 || handle == 2) && console_[handle] && out_) {
        hosts::console_write(*this, data, count);
        return true;
    }
    return write_script(handle, data, count);
}

bool console_pc::screen_seen() { return out_ != nullptr; }

bool console_pc::input_ended() { return !in_ && input_eof_ && key_count_ == 0; }

}  // namespace win32
