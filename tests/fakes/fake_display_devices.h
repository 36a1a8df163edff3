#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/adapter_platform.h"
#include "scoped_platform.h"

// One display device as EnumDisplayDevicesW reports it. An id or key of 128 characters or more
// fills its member whole, without a terminator.
struct FakeDisplayDevice {
    DWORD stateFlags;
    const wchar_t* deviceId;
    const wchar_t* deviceKey;
};

// One value of a display driver's key, stored as the bytes of `data` (and a terminator, unless
// `terminated` is false).
struct FakeRegistryValue {
    const wchar_t* subkey;  // under HKEY_LOCAL_MACHINE
    const wchar_t* name;
    std::wstring data;
    bool terminated = true;
};

constexpr DWORD FakeAttached = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP;
constexpr DWORD FakeMirroring = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_MIRRORING_DRIVER;

// Display devices and driver keys of the test's own for the life of the object: the slots of
// DisplayApi serve `devices` and `registry`. Every call is logged; the end of the test checks
// that the library was freed and every key closed.
class FakeDisplayDevices {
public:
    FakeDisplayDevices();
    ~FakeDisplayDevices();
    FakeDisplayDevices(const FakeDisplayDevices&) = delete;
    FakeDisplayDevices& operator=(const FakeDisplayDevices&) = delete;

    std::vector<FakeDisplayDevice> devices;
    std::vector<FakeRegistryValue> registry;
    bool user32Missing = false;
    bool enumDisplayDevicesMissing = false;
    std::vector<std::wstring> log;

    int openLibraries = 0;
    std::vector<std::wstring> openKeys;  // by subkey; closed ones are erased

private:
    ScopedPlatform<DisplayPlatform> restore_{DisplayApi};
    FakeDisplayDevices* previous_;
};
