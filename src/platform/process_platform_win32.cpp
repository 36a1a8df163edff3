/*
 * Binds the slots to Windows, in the field order of ProcessPlatform.
 */
#include "platform/process_platform.h"

ProcessPlatform ProcessApi = {
    ::GetCommandLineW,
    ::CommandLineToArgvW,
    ::LocalFree,
    ::GetLocalTime,
    ::GetComputerNameW,
    ::GetSystemMetrics,
    ::GetModuleFileNameW,
};
