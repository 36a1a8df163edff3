/*
 * Answers the display and registry calls behind DisplayApi from data that a test supplies. The
 * constructor points the slots at functions without captures, so these reach the test's object
 * through Active; a call is therefore valid only while such an object lives. Handles are plain
 * numbers with no system object behind them, compared or turned back into an index. Opened
 * libraries and keys are tracked on the way, and the destructor turns leftovers into test
 * failures.
 */
#include "fake_display_devices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {

FakeDisplayDevices* Active = nullptr;

// Unmistakable handles: no real module or key has them.
HMODULE const FakeUser32 = reinterpret_cast<HMODULE>(0xBA5E0000);
// A key handle is this base plus an index into the registry list: entry 2 gives 0xBA5E1002, and
// subtracting the base gives 2 again. Entries must therefore not be moved or removed while a key
// is open.
constexpr uintptr_t FakeKeyBase = 0xBA5E1000;

// As much of `text` as the member holds; terminated only when there is room.
void FillMember(wchar_t (&member)[128], const wchar_t* text)
{
    // Text of 130 characters fills all 128 and gets no terminator; text of 5 gets one at index 5.
    size_t length = std::min<size_t>(std::wcslen(text), 128);
    std::wmemcpy(member, text, length);
    if (length < 128)
        member[length] = L'\0';
}

BOOL WINAPI FakeEnumDisplayDevices(const wchar_t* device, DWORD index, DISPLAY_DEVICEW* record,
                                   DWORD flags)
{
    // Checks are logged as 1 or 0: a null device, index 0, a correct cb and flags 0 give
    // EnumDisplayDevicesW(null, 0, 1, 0).
    Active->log.push_back(L"EnumDisplayDevicesW(" + std::wstring(device ? L"set" : L"null") +
                          L", " + std::to_wstring(index) + L", " +
                          std::to_wstring(record->cb == sizeof *record) + L", " +
                          std::to_wstring(flags) + L")");
    if (index >= Active->devices.size())
        return FALSE;
    const FakeDisplayDevice& fake = Active->devices[index];
    // Whatever the previous call left is overwritten, as the platform does.
    DWORD size = record->cb;
    std::memset(record, 0, sizeof *record);
    record->cb = size;
    record->StateFlags = fake.stateFlags;
    FillMember(record->DeviceID, fake.deviceId);
    FillMember(record->DeviceKey, fake.deviceKey);
    return TRUE;
}

HKEY KeyHandle(size_t index)
{
    return reinterpret_cast<HKEY>(FakeKeyBase + index);
}

}  // namespace

// Keeps the object that was active before, so fakes can be nested; restore_ is initialised with
// DisplayApi before this body replaces the slots.
FakeDisplayDevices::FakeDisplayDevices() : previous_(Active)
{
    Active = this;
    DisplayApi.loadLibraryW = [](const wchar_t* name) -> HMODULE {
        Active->log.push_back(L"LoadLibraryW(" + std::wstring(name) + L")");
        if (Active->user32Missing)
            return nullptr;
        ++Active->openLibraries;
        return FakeUser32;
    };
    DisplayApi.getProcAddress = [](HMODULE module, const char* name) -> FARPROC {
        std::wstring wide(name, name + std::strlen(name));
        Active->log.push_back(L"GetProcAddress(" + wide + L")");
        EXPECT_EQ(module, FakeUser32);
        if (Active->enumDisplayDevicesMissing || std::strcmp(name, "EnumDisplayDevicesW") != 0)
            return nullptr;
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&FakeEnumDisplayDevices));
    };
    DisplayApi.freeLibrary = [](HMODULE module) -> BOOL {
        Active->log.push_back(L"FreeLibrary");
        EXPECT_EQ(module, FakeUser32);
        --Active->openLibraries;
        return TRUE;
    };
    DisplayApi.regOpenKeyExW = [](HKEY root, const wchar_t* subkey, DWORD options, REGSAM access,
                                  HKEY* key) -> LSTATUS {
        Active->log.push_back(L"RegOpenKeyExW(" +
                              std::wstring(root == HKEY_LOCAL_MACHINE ? L"HKLM" : L"other") +
                              L", " + subkey + L", " + std::to_wstring(options) + L", " +
                              std::to_wstring(access == KEY_QUERY_VALUE) + L")");
        const auto& values = Active->registry;
        // A key exists when at least one value names it; the first such entry gives the handle,
        // even if several share the subkey.
        auto found = std::find_if(values.begin(), values.end(), [&](const FakeRegistryValue& v) {
            return std::wcscmp(v.subkey, subkey) == 0;
        });
        if (root != HKEY_LOCAL_MACHINE || found == values.end())
            return ERROR_FILE_NOT_FOUND;
        Active->openKeys.push_back(subkey);
        *key = KeyHandle(static_cast<size_t>(found - values.begin()));
        return ERROR_SUCCESS;
    };
    DisplayApi.regQueryValueExW = [](HKEY key, const wchar_t* name, DWORD* reserved, DWORD* type,
                                     BYTE* data, DWORD* size) -> LSTATUS {
        Active->log.push_back(L"RegQueryValueExW(" + std::wstring(name) + L", " +
                              std::to_wstring(reserved == nullptr) + L", " +
                              std::to_wstring(type != nullptr) + L", " + std::to_wstring(*size) +
                              L")");
        const std::wstring subkey =
            Active->registry[reinterpret_cast<uintptr_t>(key) - FakeKeyBase].subkey;
        for (const FakeRegistryValue& value : Active->registry) {
            if (subkey != value.subkey || std::wcscmp(value.name, name) != 0)
                continue;
            // Size in bytes, with wchar_t taking 2: "abc" needs (3 + 1) * 2 = 8, or 6 without its
            // terminator. With room for 6, the terminated value copies 6 bytes, reports 8 and
            // answers ERROR_MORE_DATA.
            DWORD needed = static_cast<DWORD>((value.data.size() + (value.terminated ? 1 : 0)) *
                                              sizeof(wchar_t));
            *type = REG_SZ;
            // A value that does not fit fills the buffer; the caller must not trust the end.
            std::memcpy(data, value.data.c_str(), std::min(needed, *size));
            // Compared before the caller's buffer size is overwritten with the needed size.
            bool fits = needed <= *size;
            *size = needed;
            return fits ? ERROR_SUCCESS : ERROR_MORE_DATA;
        }
        return ERROR_FILE_NOT_FOUND;
    };
    DisplayApi.regCloseKey = [](HKEY key) -> LSTATUS {
        const std::wstring subkey =
            Active->registry[reinterpret_cast<uintptr_t>(key) - FakeKeyBase].subkey;
        Active->log.push_back(L"RegCloseKey(" + subkey + L")");
        auto& open = Active->openKeys;
        auto found = std::find(open.begin(), open.end(), subkey);
        EXPECT_NE(found, open.end()) << "a key closed that is not open";
        // EXPECT_NE does not end the function, so the erase needs its own guard. One close removes
        // one entry, even when the subkey was opened twice.
        if (found != open.end())
            open.erase(found);
        return ERROR_SUCCESS;
    };
}

FakeDisplayDevices::~FakeDisplayDevices()
{
    EXPECT_EQ(openLibraries, 0) << "user32.dll is not freed";
    EXPECT_TRUE(openKeys.empty()) << "a driver key is not closed";
    // Nested fakes must end in the reverse order of their making, or Active would be left pointing
    // to a dead object.
    Active = previous_;
}
