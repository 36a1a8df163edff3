// Starts the command line that follows its own name with no standard handles at all, as the
// shell starts a GUI program, waits for it and exits with its exit code.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain()
{
    // The rest of the command line, behind this program's own (possibly quoted) name.
    wchar_t* rest = GetCommandLineW();
    bool quoted = false;
    while (*rest != L'\0' && (quoted || (*rest != L' ' && *rest != L'\t'))) {
        if (*rest == L'"')
            quoted = !quoted;
        ++rest;
    }
    while (*rest == L' ' || *rest == L'\t')
        ++rest;

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;  // and all three handles null
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, rest, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fwprintf(stderr, L"cannot start %ls: error %lu\n", rest, GetLastError());
        return -1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}
