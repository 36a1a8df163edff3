#pragma once

#include <windows.h>

// The profile-file and file calls of the settings file, one slot per Windows function, named
// after it. Tests swap slots for the length of one test (tests/fakes/scoped_platform.h).
struct ProfilePlatform {
    decltype(&::GetPrivateProfileStringW) getPrivateProfileStringW;
    decltype(&::WritePrivateProfileStringW) writePrivateProfileStringW;
    decltype(&::DeleteFileW) deleteFileW;
};

extern ProfilePlatform ProfileApi;  // the real functions, in profile_platform_win32.cpp
