/*
 * Keeps the test's path in one global string that the installed slot function reads at each call,
 * so a second FakeModulePath replaces the first.
 */
#include "module_path.h"

#include <windows.h>

#include "platform/process_platform.h"

namespace {

std::wstring ModulePath;

DWORD WINAPI FakeGetModuleFileNameW(HMODULE, wchar_t* path, DWORD size)
{
    if (size == 0)
        return 0;
    DWORD length = static_cast<DWORD>(ModulePath.size());
    // With size 5, a 5-character path is cut to 4.
    if (length >= size) {
        ModulePath.copy(path, size - 1);
        path[size - 1] = L'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    ModulePath.copy(path, length);
    path[length] = L'\0';
    return length;
}

}  // namespace

void FakeModulePath(const std::wstring& path)
{
    ModulePath = path;
    ProcessApi.getModuleFileNameW = FakeGetModuleFileNameW;
}
