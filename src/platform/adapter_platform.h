#pragma once

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

// The platform of the adapter inventory, one slot per Windows function, named after it. Tests
// swap slots for the length of one test (tests/fakes/scoped_platform.h).

// COM for the WMI query, with the strings it passes and the variant conversion it may need. The WMI objects themselves are
// reached through their interfaces: a fake CoCreateInstance hands out fake objects.
struct WmiPlatform {
    decltype(&::CoInitializeEx) coInitializeEx;
    decltype(&::CoInitializeSecurity) coInitializeSecurity;
    decltype(&::CoCreateInstance) coCreateInstance;
    decltype(&::CoUninitialize) coUninitialize;
    decltype(&::SysAllocString) sysAllocString;
    decltype(&::SysFreeString) sysFreeString;
    decltype(&::VariantChangeType) variantChangeType;
};

// The display devices and the display driver's registry key. EnumDisplayDevicesW is looked up
// by name on every use, so the look-up is the seam.
struct DisplayPlatform {
    decltype(&::LoadLibraryW) loadLibraryW;
    decltype(&::GetProcAddress) getProcAddress;
    decltype(&::FreeLibrary) freeLibrary;
    decltype(&::RegOpenKeyExW) regOpenKeyExW;
    decltype(&::RegQueryValueExW) regQueryValueExW;
    decltype(&::RegCloseKey) regCloseKey;
};

// What GetProcAddress answers for "EnumDisplayDevicesW".
using EnumDisplayDevicesWFunction = decltype(&::EnumDisplayDevicesW);

extern WmiPlatform WmiApi;          // the real functions, in adapter_platform_win32.cpp
extern DisplayPlatform DisplayApi;  // likewise
