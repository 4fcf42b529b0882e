// noenv COMMAND...: runs the command with an environment of its own that
// holds only what Windows itself needs (SystemRoot), waits for it and ends
// with its exit code. The command's parent (this program) keeps the full
// environment, so a program that finds a variable there has read its
// parent's block, not its own.
#include <windows.h>

#include <cwchar>
#include <string>

int wmain()
{
    const wchar_t* line = GetCommandLineW();
    // Past this program's own name and the blanks after it.
    bool quoted = false;
    while (*line && (quoted || (*line != L' ' && *line != L'\t'))) {
        if (*line == L'"')
            quoted = !quoted;
        line++;
    }
    while (*line == L' ' || *line == L'\t')
        line++;
    wchar_t root[MAX_PATH] = L"C:\\windows";
    GetEnvironmentVariableW(L"SystemRoot", root, MAX_PATH);
    std::wstring env = L"SystemRoot=" + std::wstring(root);
    env.push_back(L'\0');
    env.push_back(L'\0');
    std::wstring cmd(line);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                        env.data(), nullptr, &si, &pi))
        return 255;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 255;
    GetExitCodeProcess(pi.hProcess, &code);
    return int(code);
}
