// The console host's command line, from the raw line Windows keeps.
#include "hosts/win32/command_line.h"

#include <windows.h>

#include <cwchar>

#include "hosts/win32/text.h"

namespace win32 {

namespace {

bool blank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The words of a line with no quote in it: runs of anything but blanks and
// tabs (a backslash is itself when no quote follows it).
void plain_words(const std::wstring& line, std::vector<std::string>& out)
{
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && blank(line[i]))
            i++;
        size_t start = i;
        while (i < line.size() && !blank(line[i]))
            i++;
        if (i > start)
            out.push_back(text_to_cp437(line.data() + start, i - start));
    }
}

}  // namespace

// The program's name as the command line gives it: quoted parts and all up to
// the first blank. A switch typed against the name ("kliv/T1") is not part of
// it when the name before the slash is the program's own.
size_t command_name_length(const wchar_t* line)
{
    size_t i = 0;
    bool quoted = false;
    while (line[i] && (quoted || !blank(line[i]))) {
        if (line[i] == L'"')
            quoted = !quoted;
        i++;
    }
    wchar_t module[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
    if (n == 0 || n >= MAX_PATH || line[0] == L'"')
        return i;
    const wchar_t* base = module;
    for (const wchar_t* p = module; *p; p++)
        if (*p == L'\\' || *p == L'/' || *p == L':')
            base = p + 1;
    std::wstring stem(base);
    size_t dot = stem.rfind(L'.');
    std::wstring bare = dot == std::wstring::npos ? stem : stem.substr(0, dot);
    for (size_t s = 0; s < i; s++) {
        if (line[s] != L'/')
            continue;
        std::wstring before(line, s);
        size_t cut = before.find_last_of(L"\\:");
        std::wstring last = cut == std::wstring::npos ? before : before.substr(cut + 1);
        if (_wcsicmp(last.c_str(), bare.c_str()) == 0 || _wcsicmp(last.c_str(), stem.c_str()) == 0)
            return s;
    }
    return i;
}

std::string command_tail()
{
    const wchar_t* line = GetCommandLineW();
    if (!line)
        return std::string();
    const wchar_t* rest = line + command_name_length(line);
    return text_to_cp437(rest, std::wcslen(rest));
}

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

}  // namespace win32
