#pragma once

#include <string>

// Makes ProcessApi.getModuleFileNameW answer `path` for the executable, cut to the caller's
// buffer the way Windows cuts it (the buffer filled, terminated, the full size answered). The
// caller keeps a ScopedPlatform<ProcessPlatform> that restores the slot.
void FakeModulePath(const std::wstring& path);
