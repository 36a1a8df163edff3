/*
 * Keeps the configuration in an .ini file named after the executable. The constructor works out
 * the path, Load fills the fields from the file or from the defaults, and the destructor writes
 * them back through Save. SettingKeys and the two member-pointer tables run in parallel, so one
 * index picks both a key and its field. Load must run before the object dies, or the constructor's
 * zeros are what gets saved.
 */
#include "settings/settings.h"

#include <windows.h>

#include <cwchar>

#include "common/report.h"
#include "common/text.h"
#include "platform/process_platform.h"
#include "platform/profile_platform.h"

// Load and Save find rows by position, so moving one means changing the row constants and field
// tables below as well. A new default in the version row makes Load discard files that carry
// another number.
const SettingKey SettingKeys[13] = {
    {L"version", L"4"},
    {L"Allow GL NVIDIA", L"1"},
    {L"Allow GL AMD", L"1"},
    {L"Allow GL Intel", L"1"},
    {L"Allow VK NVIDIA", L"1"},
    {L"Allow VK AMD", L"1"},
    {L"Allow VK Intel", L"1"},
    {L"GL NV driver date", L"20240101"},
    {L"GL AMD driver date", L"20240101"},
    {L"GL Intel driver date", L"20240101"},
    {L"VK NV driver date", L"20250101"},
    {L"VK AMD driver date", L"20250101"},
    {L"VK Intel driver date", L"20260824"},
};

namespace {

constexpr wchar_t Section[] = L"kavrint";
constexpr DWORD PathCapacity = 260;
constexpr DWORD ValueCapacity = 1024;

constexpr int VersionRow = 0;
constexpr int FirstSwitchRow = 1;
constexpr int FirstDateRow = 7;

// The fields of rows 1 to 6 and 7 to 12, in row order.
bool Settings::*const SwitchFields[6] = {
    &Settings::allowGLNvidia, &Settings::allowGLAmd, &Settings::allowGLIntel,
    &Settings::allowVKNvidia, &Settings::allowVKAmd, &Settings::allowVKIntel,
};
// Both tables follow the rows of SettingKeys, not the struct, which declares the Intel switches
// first. Row 9, "GL Intel driver date", is index 2 here.
int32_t Settings::*const DateFields[6] = {
    &Settings::glNvDriverDate, &Settings::glAmdDriverDate, &Settings::glIntelDriverDate,
    &Settings::vkNvDriverDate, &Settings::vkAmdDriverDate, &Settings::vkIntelDriverDate,
};

bool SwitchValue(const wchar_t* text)
{
    // Only a leading 0 switches off: "0" and "01" are false, while "1", "no" and an empty value
    // are true.
    return text[0] != L'0';
}

// An empty path means that no settings file could be named beside the executable: every key
// then reads as its default and nothing is written or deleted.
bool HasSettingsFile(const wchar_t* iniPath)
{
    return iniPath[0] != L'\0';
}

// Reads one key, cut to the value buffer, and prints its line.
void ReadValue(const wchar_t* iniPath, const wchar_t* key, const wchar_t* defaultValue,
               wchar_t (&value)[ValueCapacity])
{
    if (HasSettingsFile(iniPath))
        ProfileApi.getPrivateProfileStringW(Section, key, defaultValue, value, ValueCapacity,
                                            iniPath);
    else
        CopyText(value, ValueCapacity, defaultValue);
    Report(L"%s = %s\n", key, value);
}

void WriteValue(const wchar_t* iniPath, const wchar_t* key, const wchar_t* value)
{
    if (HasSettingsFile(iniPath))
        ProfileApi.writePrivateProfileStringW(Section, key, value, iniPath);
}

}  // namespace

Settings::Settings()
    : version(0),
      allowGLIntel(false),
      allowGLNvidia(false),
      allowGLAmd(false),
      allowVKIntel(false),
      allowVKNvidia(false),
      allowVKAmd(false),
      glNvDriverDate(0),
      glAmdDriverDate(0),
      glIntelDriverDate(0),
      vkNvDriverDate(0),
      vkAmdDriverDate(0),
      vkIntelDriverDate(0),
      iniPath()
{
    DWORD length = ProcessApi.getModuleFileNameW(nullptr, iniPath, PathCapacity);
    // A path cut to the buffer names some other file, and a path whose ".ini" would not fit
    // cannot name one beside the executable: then there is no settings file at all.
    if (length == 0 || length >= PathCapacity) {
        // Whatever the call left in the buffer must go, because an empty path is the one sign
        // HasSettingsFile looks for.
        std::wmemset(iniPath, L'\0', PathCapacity);
        return;
    }
    const wchar_t* dot = std::wcsrchr(iniPath, L'.');
    // Without any "." the extension is appended, so the file still lies beside the executable.
    size_t end = dot != nullptr ? static_cast<size_t>(dot - iniPath) : length;
    // The 5 is ".ini" with its terminator: an end of 255 just fits, 256 does not. For
    // C:\app\kavrint.exe the dot is at 14, giving C:\app\kavrint.ini.
    if (end + 5 > PathCapacity) {
        std::wmemset(iniPath, L'\0', PathCapacity);
        return;
    }
    std::wmemset(iniPath + end, L'\0', PathCapacity - end);
    CopyText(iniPath + end, 5, L".ini");
}

Settings::~Settings()
{
    // Writes even when nothing changed, which also recreates the file after Load has deleted one
    // of another version.
    Save();
}

void Settings::ReadInt(const wchar_t* key, const wchar_t* defaultValue, int32_t& target)
{
    wchar_t value[ValueCapacity];
    ReadValue(iniPath, key, defaultValue, value);
    target = TextToInt(value);
}

void Settings::ReadBool(const wchar_t* key, const wchar_t* defaultValue, bool& target)
{
    wchar_t value[ValueCapacity];
    ReadValue(iniPath, key, defaultValue, value);
    target = SwitchValue(value);
}

void Settings::WriteInt(const wchar_t* key, int32_t value)
{
    // Room for the longest value, -2147483648, which takes 11 characters and the terminator.
    wchar_t text[16];
    FormatText(text, 16, L"%d", value);
    WriteValue(iniPath, key, text);
}

void Settings::WriteBool(const wchar_t* key, bool value)
{
    WriteValue(iniPath, key, value ? L"1" : L"0");
}

void Settings::Load()
{
    Report(L"Reading config file...\n");
    const SettingKey& versionKey = SettingKeys[VersionRow];
    int32_t fileVersion = 0;
    // A missing file or key reads as the default version, so it counts as a match and the keys
    // below fall back to their own defaults one by one.
    ReadInt(versionKey.name, versionKey.defaultValue, fileVersion);
    // Taken from the table, never from the file, so Save stamps the number this program expects.
    version = TextToInt(versionKey.defaultValue);

    if (fileVersion == version) {
        for (int i = 0; i < 6; ++i) {
            const SettingKey& key = SettingKeys[FirstSwitchRow + i];
            ReadBool(key.name, key.defaultValue, this->*SwitchFields[i]);
        }
        for (int i = 0; i < 6; ++i) {
            const SettingKey& key = SettingKeys[FirstDateRow + i];
            ReadInt(key.name, key.defaultValue, this->*DateFields[i]);
        }
    } else {
        // The other file's values are not used at all. With 3 in the file and 4 expected, the
        // fields take the defaults, passed through the same conversions as text from a file.
        for (int i = 0; i < 6; ++i) {
            this->*SwitchFields[i] = SwitchValue(SettingKeys[FirstSwitchRow + i].defaultValue);
            this->*DateFields[i] = TextToInt(SettingKeys[FirstDateRow + i].defaultValue);
        }
        Report(L"Wrong version, expected: %d, current version is %d \n", version, fileVersion);
        // Save replaces only the 13 keys it knows; deleting the file keeps leftover keys from
        // surviving beside them.
        if (HasSettingsFile(iniPath))
            ProfileApi.deleteFileW(iniPath);
    }
    Report(L"\n");
}

void Settings::Save()
{
    WriteInt(SettingKeys[VersionRow].name, version);
    for (int i = 0; i < 6; ++i)
        WriteBool(SettingKeys[FirstSwitchRow + i].name, this->*SwitchFields[i]);
    for (int i = 0; i < 6; ++i)
        WriteInt(SettingKeys[FirstDateRow + i].name, this->*DateFields[i]);
}

bool IsGLVendorAllowed(VendorCode vendor, const Settings& settings)
{
    // Unknown and Microsoft end in the default branch and are refused whatever the settings say;
    // the OpenGL probe then clears its mask.
    switch (vendor) {
    case VendorCode::Nvidia: return settings.allowGLNvidia;
    case VendorCode::Amd: return settings.allowGLAmd;
    case VendorCode::Intel: return settings.allowGLIntel;
    default: return false;
    }
}

bool IsVKVendorAllowed(VendorCode vendor, const Settings& settings)
{
    switch (vendor) {
    case VendorCode::Nvidia: return settings.allowVKNvidia;
    case VendorCode::Amd: return settings.allowVKAmd;
    case VendorCode::Intel: return settings.allowVKIntel;
    default: return false;
    }
}

bool IsValidDateString(const wchar_t* text, uint32_t& target)
{
    if (std::wcslen(text) != 8)
        return false;
    // Stored before the range test, so the target changes even when a text of the right length is
    // refused.
    uint32_t value = static_cast<uint32_t>(TextToInt(text));
    target = value;
    // 20260824 / 100 is 202608, whose last two digits give month 8; 20260824 % 100 gives day 24.
    // The day is not matched to the month, so 20240231 passes.
    uint32_t month = value / 100 % 100;
    uint32_t day = value % 100;
    // Unsigned throughout: a negative text wraps far above the range.
    return value - 20000000u <= 10009999u && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}
