#include "adapters/display_devices.h"

#include <windows.h>

#include <cwchar>

#include "common/report.h"
#include "common/text.h"
#include "platform/adapter_platform.h"

namespace {

constexpr wchar_t MachinePrefix[] = L"\\Registry\\Machine\\";
constexpr size_t MachinePrefixLength = 18;

// The text of a 128-character member of the display-device record. The platform may fill the
// member to its end without a terminator: the text is then all 128 characters.
struct MemberText {
    wchar_t text[129];
};

MemberText TextOfMember(const wchar_t (&member)[128])
{
    MemberText copy = {};
    std::wmemcpy(copy.text, member, 128);
    return copy;
}

// The first attached, non-mirroring device whose id lies inside the record's PNP id; false when
// the enumeration ends without one.
bool FindDisplayDevice(EnumDisplayDevicesWFunction enumDisplayDevices, const AdapterRecord& record,
                       DISPLAY_DEVICEW& device)
{
    device.cb = sizeof device;
    for (DWORD index = 0; enumDisplayDevices(nullptr, index, &device, 0); ++index) {
        if ((device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) == 0 ||
            (device.StateFlags & DISPLAY_DEVICE_MIRRORING_DRIVER) != 0)
            continue;
        LowerCaseAscii(device.DeviceID, 128);
        MemberText id = TextOfMember(device.DeviceID);
        // An empty id lies inside every id; Wine's wcsstr finds nothing in an empty text.
        if (id.text[0] == L'\0' || std::wcsstr(record.pnpDeviceId, id.text) != nullptr)
            return true;
    }
    return false;
}

// The reads fill at most 100 characters; the 101st stays the terminator of a value that fills
// them all. Cleared before each read, so that a value without a terminator ends where the
// zeros begin and not in what an earlier read left.
using ValueBuffer = wchar_t[101];

void ReadRegistryText(HKEY key, const wchar_t* name, ValueBuffer& buffer)
{
    std::wmemset(buffer, L'\0', 101);
    DWORD type = 0;
    DWORD size = 200;
    DisplayApi.regQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
}

// Replaces the record's driver version with the one the display driver's key holds, if any.
void ReadDriverKeyVersion(const wchar_t* deviceKey, AdapterRecord& record)
{
    const wchar_t* subkey = deviceKey;
    if (std::wcsncmp(deviceKey, MachinePrefix, MachinePrefixLength) == 0)
        subkey = deviceKey + MachinePrefixLength;
    HKEY key = nullptr;
    if (DisplayApi.regOpenKeyExW(HKEY_LOCAL_MACHINE, subkey, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return;

    ValueBuffer value;
    ReadRegistryText(key, L"DriverVersion", value);
    if (value[0] == L'\0')
        ReadRegistryText(key, L"ReleaseVersion", value);
    DisplayApi.regCloseKey(key);
    if (value[0] == L'\0')
        return;
    int32_t* version = record.driverVersion;
    ParseVersionString(value, version[0], version[1], version[2], version[3]);
}

int32_t MatchWithLibrary(HMODULE user32, AdapterRecord& record)
{
    FARPROC found = DisplayApi.getProcAddress(user32, "EnumDisplayDevicesW");
    if (found == nullptr) {
        Report(L"EnumDisplayDevicesW not found !\n\n");
        return 0;
    }
    auto enumDisplayDevices =
        reinterpret_cast<EnumDisplayDevicesWFunction>(reinterpret_cast<void*>(found));

    DISPLAY_DEVICEW device = {};
    if (!FindDisplayDevice(enumDisplayDevices, record, device))
        return 0;
    record.active = true;
    MemberText key = TextOfMember(device.DeviceKey);
    if (key.text[0] == L'\0')
        return 1;
    ReadDriverKeyVersion(key.text, record);
    return 2;
}

}  // namespace

int32_t MatchDisplayDevice(AdapterRecord& record)
{
    HMODULE user32 = DisplayApi.loadLibraryW(L"user32.dll");
    if (user32 == nullptr) {
        Report(L"dll not found !\n\n");
        return 0;
    }
    int32_t answer = MatchWithLibrary(user32, record);
    DisplayApi.freeLibrary(user32);
    return answer;
}
