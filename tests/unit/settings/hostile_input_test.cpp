// Hostile texts from the settings file and the module path.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/text.h"
#include "hostile_text.h"
#include "module_path.h"
#include "platform/process_platform.h"
#include "report_capture.h"
#include "scoped_platform.h"
#include "settings/settings.h"

namespace {

// The settings file as a hostile editor may leave it: values of every length and every
// character, numbers far past the 32-bit range. The file is UTF-16, so every character arrives
// as it is; line ends are left out, as a value cannot hold them.
class HostileSettingsTest : public testing::Test {
protected:
    void SetUp() override { FakeModulePath(folder_.File(L"kavrint.exe")); }

    std::wstring Ini() const { return folder_.File(L"kavrint.ini"); }

    void WriteIni(const std::vector<std::wstring>& values)
    {
        std::wstring text = L"\uFEFF[kavrint]\r\n";
        for (size_t row = 0; row < values.size(); ++row)
            text += std::wstring(SettingKeys[row].name) + L"=" + values[row] + L"\r\n";
        FILE* file = _wfopen(Ini().c_str(), L"wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), sizeof(wchar_t), text.size(), file);
        std::fclose(file);
    }

    // The value as the platform reads it into the program's 1024 characters.
    std::wstring Value(const wchar_t* key) const
    {
        wchar_t value[1024];
        GetPrivateProfileStringW(L"kavrint", key, L"", value, 1024, Ini().c_str());
        return value;
    }

    ScopedPlatform<ProcessPlatform> restore_{ProcessApi};
    TempFolder folder_;
};

std::wstring WithoutLineEnds(std::wstring text)
{
    for (wchar_t& c : text) {
        if (c == L'\r' || c == L'\n')
            c = L'x';
    }
    return text;
}

TEST_F(HostileSettingsTest, ValuesAreCutAndTheirNumbersSaturated)
{
    const std::vector<std::wstring> texts = HostileWideTexts();
    // The random texts come first: the first of a length is the random one.
    auto random = [&](size_t length) {
        return WithoutLineEnds(*std::find_if(texts.begin(), texts.end(),
                                             [&](const auto& t) { return t.size() == length; }));
    };
    std::wstring everyCode;
    for (wchar_t c = 1; c <= 255; ++c)
        everyCode += c;
    const std::vector<std::wstring> values = {
        L"4", random(2000), random(1025), random(1024), random(1023), random(256),
        WithoutLineEnds(everyCode), L"99999999999999999999", L"-99999999999999999999",
        L"4294967296", L"-2147483649", std::wstring(2000, L'9'), std::wstring(2000, L' '),
    };
    WriteIni(values);

    std::string report;
    std::wstring read[13];
    int32_t dates[6];
    bool switches[6];
    {
        Guarded<Settings> settings;
        {
            ReportCapture capture;
            settings.buffer.Load();
            report = capture.Text();
        }
        EXPECT_TRUE(settings.Intact());
        for (int row = 1; row < 13; ++row)
            read[row] = Value(SettingKeys[row].name);
        const Settings& s = settings.buffer;
        const bool loadedSwitches[6] = {s.allowGLNvidia, s.allowGLAmd, s.allowGLIntel,
                                        s.allowVKNvidia, s.allowVKAmd, s.allowVKIntel};
        const int32_t loadedDates[6] = {s.glNvDriverDate, s.glAmdDriverDate,
                                        s.glIntelDriverDate, s.vkNvDriverDate,
                                        s.vkAmdDriverDate, s.vkIntelDriverDate};
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_LE(read[1 + i].size(), 1023u);
            EXPECT_EQ(loadedSwitches[i], read[1 + i].empty() || read[1 + i][0] != L'0');
            EXPECT_EQ(loadedDates[i], TextToInt(read[7 + i].c_str()));
            switches[i] = loadedSwitches[i];
            dates[i] = loadedDates[i];
        }
    }
    // Thirteen lines and the empty one, whatever the values hold.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 15) << report;
    // Saved back as the plain texts of the values read.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Value(SettingKeys[1 + i].name), switches[i] ? L"1" : L"0");
        EXPECT_EQ(Value(SettingKeys[7 + i].name), std::to_wstring(dates[i]));
    }
}

TEST_F(HostileSettingsTest, AVersionFarPastTheRangeIsAMismatch)
{
    WriteIni({std::wstring(2000, L'9')});
    ReportCapture capture;
    {
        Settings settings;
        settings.Load();
        EXPECT_EQ(settings.version, 4);
        EXPECT_EQ(settings.vkIntelDriverDate, 20260824);
    }
    EXPECT_EQ(capture.Text(), "Reading config file...\nversion = " + std::string(1023, '9') +
                                  "\nWrong version, expected: 4, current version is 2147483647 "
                                  "\n\n");
    EXPECT_EQ(Value(L"version"), L"4");
}

TEST_F(HostileSettingsTest, EveryModulePathGivesATerminatedSettingsPathOrNone)
{
    for (const std::wstring& text : HostileWideTexts()) {
        FakeModulePath(text);
        Settings settings;
        const wchar_t* path = settings.iniPath;
        ASSERT_TRUE(TerminatedWithin(path, 260)) << text.size();
        std::wstring ini = path;
        if (!ini.empty()) {
            EXPECT_EQ(ini.substr(ini.size() - 4), L".ini") << text.size();
            EXPECT_EQ(text.compare(0, ini.size() - 4, ini, 0, ini.size() - 4), 0);
        }
        // Never a file at a path made of hostile text.
        settings.iniPath[0] = L'\0';
    }
}

}  // namespace
