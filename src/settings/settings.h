#pragma once

#include <cstdint>

#include "common/vendor_code.h"

// One key of the settings file with its default text.
struct SettingKey {
    wchar_t name[30];
    wchar_t defaultValue[10];
};

// The 13 keys in the order of the file, of Load and of Save.
extern const SettingKey SettingKeys[13];

// The whole configuration, loaded from and saved to the settings file beside the executable.
struct Settings {
    int32_t version;
    bool allowGLIntel;
    bool allowGLNvidia;
    bool allowGLAmd;
    bool allowVKIntel;
    bool allowVKNvidia;
    bool allowVKAmd;
    int32_t glNvDriverDate;
    int32_t glAmdDriverDate;
    int32_t glIntelDriverDate;
    int32_t vkNvDriverDate;
    int32_t vkAmdDriverDate;
    int32_t vkIntelDriverDate;
    wchar_t iniPath[260];

    Settings();
    ~Settings();  // saves
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    void Load();
    void Save();

    void ReadInt(const wchar_t* key, const wchar_t* defaultValue, int32_t& target);
    void ReadBool(const wchar_t* key, const wchar_t* defaultValue, bool& target);
    void WriteInt(const wchar_t* key, int32_t value);
    void WriteBool(const wchar_t* key, bool value);
};

bool IsGLVendorAllowed(VendorCode vendor, const Settings& settings);
bool IsVKVendorAllowed(VendorCode vendor, const Settings& settings);

// A yyyymmdd text of exactly 8 characters from 20000101 to 30001231 with a month of 1 to 12 and
// a day of 1 to 31; the value is stored whenever the length is right.
bool IsValidDateString(const wchar_t* text, uint32_t& target);
