#pragma once

#include <windows.h>
#include <shellapi.h>

// Process services the run calls, one slot per Windows function, named after it. Tests swap
// slots for the length of one test (tests/fakes/scoped_platform.h).
struct ProcessPlatform {
    decltype(&::GetCommandLineW) getCommandLineW;
    decltype(&::CommandLineToArgvW) commandLineToArgvW;
    decltype(&::LocalFree) localFree;
    decltype(&::GetLocalTime) getLocalTime;
    decltype(&::GetComputerNameW) getComputerNameW;
    decltype(&::GetSystemMetrics) getSystemMetrics;
    decltype(&::GetModuleFileNameW) getModuleFileNameW;
};

extern ProcessPlatform ProcessApi;  // the real functions, in process_platform_win32.cpp
