/*
 * Fills both tables with the real Windows functions; the initialisers are positional, so each must
 * follow its struct's field order.
 */
#include "platform/adapter_platform.h"

WmiPlatform WmiApi = {
    ::CoInitializeEx,
    ::CoInitializeSecurity,
    ::CoCreateInstance,
    ::CoUninitialize,
    ::SysAllocString,
    ::SysFreeString,
    ::VariantChangeType,
};

DisplayPlatform DisplayApi = {
    ::LoadLibraryW,
    ::GetProcAddress,
    ::FreeLibrary,
    ::RegOpenKeyExW,
    ::RegQueryValueExW,
    ::RegCloseKey,
};
