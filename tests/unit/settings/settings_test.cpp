/*
 * Drives a Settings object through its life against real ini files in a temporary folder. A faked
 * module path gives the constructor the path of the ini file, Load reads and reports the values,
 * and the end of the object writes them back. Two orders follow from this: the module path must be
 * faked before the object is made, and saved values can be read only after its block has closed,
 * which is why many tests wrap it in inner braces. The last tests leave the file aside and check
 * the vendor getters and the parsing of date texts.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "module_path.h"
#include "platform/process_platform.h"
#include "report_capture.h"
#include "scoped_platform.h"

namespace {

// The full report of a Load that finds no stored values. The empty line at its end closes a
// complete read; a wrong version ends the report earlier, with its own line.
const char DefaultBlock[] =
    "Reading config file...\n"
    "version = 4\n"
    "Allow GL NVIDIA = 1\n"
    "Allow GL AMD = 1\n"
    "Allow GL Intel = 1\n"
    "Allow VK NVIDIA = 1\n"
    "Allow VK AMD = 1\n"
    "Allow VK Intel = 1\n"
    "GL NV driver date = 20240101\n"
    "GL AMD driver date = 20240101\n"
    "GL Intel driver date = 20240101\n"
    "VK NV driver date = 20250101\n"
    "VK AMD driver date = 20250101\n"
    "VK Intel driver date = 20260824\n"
    "\n";

// The same defaults as in DefaultBlock, in the joined form of SavedValues: version, six switches,
// three GL dates, three VK dates. A changed default has to be changed in both constants.
const wchar_t DefaultValues[] =
    L"4|1|1|1|1|1|1|20240101|20240101|20240101|20250101|20250101|20260824";

// The keys as the file holds them, in row order.
const wchar_t* const KeyNames[13] = {
    L"version", L"Allow GL NVIDIA", L"Allow GL AMD", L"Allow GL Intel", L"Allow VK NVIDIA",
    L"Allow VK AMD", L"Allow VK Intel", L"GL NV driver date", L"GL AMD driver date",
    L"GL Intel driver date", L"VK NV driver date", L"VK AMD driver date", L"VK Intel driver date",
};

// The fallback text tells an absent key from an empty one: "note=" in the file gives "", no such
// key gives "<missing>".
std::wstring IniValue(const std::wstring& path, const wchar_t* section, const wchar_t* key)
{
    wchar_t value[2048];
    GetPrivateProfileStringW(section, key, L"<missing>", value, 2048, path.c_str());
    return value;
}

// The thirteen values of section kavrint joined by "|", in row order.
std::wstring SavedValues(const std::wstring& path)
{
    std::wstring joined;
    for (const wchar_t* key : KeyNames) {
        // An absent key adds "<missing>" rather than nothing, so it still shows at its own place
        // in the joined text.
        if (!joined.empty())
            joined += L"|";
        joined += IniValue(path, L"kavrint", key);
    }
    return joined;
}

// Takes the object by reference, so that the save at its end stays under the caller's control. The
// captured text is fetched before the capture itself ends.
std::string LoadReport(Settings& settings)
{
    ReportCapture capture;
    settings.Load();
    return capture.Text();
}

// The program runs as kavrint.exe in a fresh folder; its settings file is kavrint.ini there.
class SettingsTest : public testing::Test {
protected:
    // Runs before the test body, so a Settings made there already finds this path. Tests that need
    // another one call FakeModulePath again before they make the object.
    void SetUp() override { FakeModulePath(folder_.File(L"kavrint.exe")); }

    std::wstring Ini() const { return folder_.File(L"kavrint.ini"); }

    // Mode "w" empties an older file, so each round of a loop starts from its own text only. The
    // text is written in narrow characters, and text mode turns "\n" into the line end of the
    // platform.
    void WriteIni(const std::string& text)
    {
        FILE* file = _wfopen(Ini().c_str(), L"w");
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }

    // Declared before folder_, hence built first and destroyed last: the whole life of the folder
    // lies inside it.
    ScopedPlatform<ProcessPlatform> restore_{ProcessApi};
    TempFolder folder_;
};

// Load takes the defaults into memory only; the file first appears when the object ends.
TEST_F(SettingsTest, WithoutAFileTheDefaultsAreReportedAndAllKeysSaved)
{
    {
        Settings settings;
        EXPECT_EQ(LoadReport(settings), DefaultBlock);
        EXPECT_EQ(settings.version, 4);
        EXPECT_TRUE(settings.allowGLNvidia && settings.allowGLAmd && settings.allowGLIntel &&
                    settings.allowVKNvidia && settings.allowVKAmd && settings.allowVKIntel);
        EXPECT_EQ(settings.vkIntelDriverDate, 20260824);
        // Has to stand inside the block, as the closing brace creates the file.
        EXPECT_FALSE(FileExists(Ini()));
    }
    EXPECT_EQ(SavedValues(Ini()), DefaultValues);
}

// The save does not depend on a Load: the fields start at zero and are written as they are.
// Whoever makes a Settings and wants the defaults on disk must call Load before it ends.
TEST_F(SettingsTest, AnUnloadedObjectSavesZeros)
{
    { Settings settings; }
    EXPECT_EQ(SavedValues(Ini()), L"0|0|0|0|0|0|0|0|0|0|0|0|0");
}

// A wrong version drops the whole file, not just its own section. An empty or non-numeric version
// counts as 0 and is therefore wrong too.
TEST_F(SettingsTest, AnotherVersionDeletesTheFileAndTakesTheDefaults)
{
    struct Case {
        const char* text;
        const char* report;
    };
    // The report shows the text first and its number after it, as with "abc" and 0. No switch or
    // date lines follow, because reading stops at the version.
    const Case cases[] = {
        {"5", "version = 5\nWrong version, expected: 4, current version is 5 \n\n"},
        {"", "version = \nWrong version, expected: 4, current version is 0 \n\n"},
        {"abc", "version = abc\nWrong version, expected: 4, current version is 0 \n\n"},
    };
    for (const Case& c : cases) {
        // Both values differ from their defaults, so finding the defaults later proves that the
        // old ones were dropped. The section "other" is there to vanish: it would survive if only
        // the keys of kavrint were rewritten.
        WriteIni(std::string("[kavrint]\nversion=") + c.text +
                 "\nAllow GL AMD=0\nGL NV driver date=1\n[other]\nnote=kept\n");
        {
            Settings settings;
            EXPECT_EQ(LoadReport(settings), std::string("Reading config file...\n") + c.report);
            // The file is deleted by Load itself. After the block it exists again, newly written
            // by the end of the object.
            EXPECT_FALSE(FileExists(Ini())) << c.text;
            EXPECT_EQ(settings.version, 4);
            EXPECT_TRUE(settings.allowGLAmd);
            EXPECT_EQ(settings.glNvDriverDate, 20240101);
        }
        EXPECT_EQ(SavedValues(Ini()), DefaultValues) << c.text;
        EXPECT_EQ(IniValue(Ini(), L"other", L"note"), L"<missing>") << c.text;
    }
}

// The version is compared as a number, not as text. Parsing "4.1" stops at the dot and gives 4;
// the leading zero and the plus sign do not change the value.
TEST_F(SettingsTest, VersionTextsWithTheValueFourAreAccepted)
{
    for (const char* text : {"4.1", "04", "+4"}) {
        WriteIni(std::string("[kavrint]\nversion=") + text + "\nAllow GL AMD=0\n");
        {
            Settings settings;
            std::string report = LoadReport(settings);
            EXPECT_NE(report.find(std::string("version = ") + text + "\nAllow GL NVIDIA = 1\n"
                                  "Allow GL AMD = 0\n"),
                      std::string::npos)
                << report;
            EXPECT_FALSE(settings.allowGLAmd);
        }
        // Saving writes the number, so the spelling "4.1" is gone from the file, while the switch
        // read next to it keeps its value.
        EXPECT_EQ(IniValue(Ini(), L"kavrint", L"version"), L"4") << text;
        EXPECT_EQ(IniValue(Ini(), L"kavrint", L"Allow GL AMD"), L"0") << text;
    }
}

// An absent version is not the same as an empty one: without the key the default 4 applies,
// whereas "version=" gives 0 and costs the file.
TEST_F(SettingsTest, AFileWithoutVersionIsReadAsTheCurrentFormat)
{
    WriteIni("[kavrint]\nAllow VK Intel=0\n");
    Settings settings;
    std::string report = LoadReport(settings);
    EXPECT_NE(report.find("version = 4\n"), std::string::npos);
    EXPECT_FALSE(settings.allowVKIntel);
    // The object is still alive here, so this is the file as Load left it, not a newly saved one.
    EXPECT_TRUE(FileExists(Ini()));
}

// The first character decides alone. "00" and "0 no" start with a zero and switch off; "false",
// "no" and the empty text do not and leave the switch on.
TEST_F(SettingsTest, OnlyALeadingZeroSwitchesOff)
{
    WriteIni("[kavrint]\nAllow GL NVIDIA=0\nAllow GL AMD=00\nAllow GL Intel=0 no\n"
             "Allow VK NVIDIA=false\nAllow VK AMD=no\nAllow VK Intel=\n");
    {
        Settings settings;
        std::string report = LoadReport(settings);
        // The report repeats the text as read, not the switch made from it.
        EXPECT_NE(report.find("Allow GL Intel = 0 no\n"), std::string::npos) << report;
        EXPECT_NE(report.find("Allow VK Intel = \n"), std::string::npos) << report;
        EXPECT_FALSE(settings.allowGLNvidia);
        EXPECT_FALSE(settings.allowGLAmd);
        EXPECT_FALSE(settings.allowGLIntel);
        EXPECT_TRUE(settings.allowVKNvidia);
        EXPECT_TRUE(settings.allowVKAmd);
        EXPECT_TRUE(settings.allowVKIntel);
    }
    // Saving reduces each switch to 1 or 0: "0 no" becomes 0 and "false" becomes 1. The dates,
    // absent from the file, are added with their defaults.
    EXPECT_EQ(SavedValues(Ini()), L"4|0|0|0|1|1|1|20240101|20240101|20240101|20250101|20250101|"
                                  L"20260824");
}

// Load does not check that a date is plausible: 0 and -5 are kept. Text after the digits is
// ignored, text without digits gives 0, and values outside 32 bits stop at the nearest limit, so
// 99999999999 becomes 2147483647.
TEST_F(SettingsTest, DatesTakeTheIntegerValueAndAreSavedAsPlainIntegers)
{
    WriteIni("[kavrint]\nGL NV driver date=abc\nGL AMD driver date=-5\n"
             "GL Intel driver date=20240101x\nVK NV driver date=99999999999\n"
             "VK AMD driver date=-99999999999\n");
    {
        Settings settings;
        std::string report = LoadReport(settings);
        EXPECT_NE(report.find("GL Intel driver date = 20240101x\n"), std::string::npos) << report;
        EXPECT_EQ(settings.glNvDriverDate, 0);
        EXPECT_EQ(settings.glAmdDriverDate, -5);
        EXPECT_EQ(settings.glIntelDriverDate, 20240101);
        EXPECT_EQ(settings.vkNvDriverDate, 2147483647);
        EXPECT_EQ(settings.vkAmdDriverDate, INT32_MIN);
        // The one date absent from the file, hence its default.
        EXPECT_EQ(settings.vkIntelDriverDate, 20260824);
    }
    EXPECT_EQ(SavedValues(Ini()),
              L"4|1|1|1|1|1|1|0|-5|20240101|2147483647|-2147483648|20260824");
}

// The value is read into 1024 characters, one of them the terminator, which leaves 1023.
TEST_F(SettingsTest, ALongValueArrivesAsItsFirst1023Characters)
{
    WriteIni("[kavrint]\nGL NV driver date=" + std::string(1023, '1') + std::string(200, '2') +
             "\n");
    Settings settings;
    std::string report = LoadReport(settings);
    // The line end right after the last 1 shows that none of the 200 twos arrived.
    EXPECT_NE(report.find("\nGL NV driver date = " + std::string(1023, '1') + "\n"),
              std::string::npos);
    // Even the cut value is far beyond 32 bits and stops at the upper limit.
    EXPECT_EQ(settings.glNvDriverDate, 2147483647);
}

// Saving sets single keys in the existing file, so foreign sections and an unknown key in kavrint
// stay. This holds only while the version is accepted.
TEST_F(SettingsTest, SaveKeepsOtherSectionsAndKeys)
{
    // There is no version key, so Load takes the file as current and does not delete it.
    WriteIni("[before]\nnote=first\n[kavrint]\nComment=mine\nAllow GL AMD=0\n[after]\nnote=last\n");
    {
        Settings settings;
        LoadReport(settings);
    }
    EXPECT_EQ(IniValue(Ini(), L"before", L"note"), L"first");
    EXPECT_EQ(IniValue(Ini(), L"after", L"note"), L"last");
    EXPECT_EQ(IniValue(Ini(), L"kavrint", L"Comment"), L"mine");
    EXPECT_EQ(IniValue(Ini(), L"kavrint", L"Allow GL AMD"), L"0");
}

// The dot is searched in the whole path, not just in the file name. In "a.b\tools\checker" it is
// the one of "a.b"; everything behind it, the folder tools included, gives way to "ini".
TEST_F(SettingsTest, TheLastDotOfThePathStartsTheExtension)
{
    struct Case {
        std::wstring module;
        std::wstring ini;
    };
    const Case cases[] = {
        {folder_.File(L"checker.beta.exe"), folder_.File(L"checker.beta.ini")},
        // No "." in the file name: the last one of a folder name counts.
        {folder_.File(L"a.b\\tools\\checker"), folder_.File(L"a.ini")},
    };
    for (const Case& c : cases) {
        FakeModulePath(c.module);
        {
            Settings settings;
            EXPECT_EQ(std::wstring(settings.iniPath), c.ini);
        }
        // The object was not loaded and saves zeros, so a version of 0 at this path proves that
        // the file was written there.
        EXPECT_EQ(IniValue(c.ini, L"kavrint", L"version"), L"0");
    }
}

TEST_F(SettingsTest, APathWithoutAnyDotGetsTheExtensionAppended)
{
    // With a dot in the temporary path the extension would replace the text behind it instead of
    // being appended.
    if (folder_.Path().find(L'.') != std::wstring::npos)
        GTEST_SKIP() << "the temporary folder's path holds a \".\"";
    FakeModulePath(folder_.File(L"checker"));
    {
        Settings settings;
        EXPECT_EQ(std::wstring(settings.iniPath), folder_.File(L"checker.ini"));
    }
    EXPECT_EQ(IniValue(folder_.File(L"checker.ini"), L"kavrint", L"version"), L"0");
}

// A module path of `length` characters in the test's folder that ends in `tail`.
std::wstring PathOfLength(const std::wstring& folder, size_t length, const std::wstring& tail)
{
    // The length counts everything: folder, backslash, filling and tail. It must be at least as
    // large as the other three parts without the filling, as the subtraction below is unsigned. A
    // folder of 40 characters, length 259 and tail ".ini" give 259 - 41 - 4 = 214 times "x".
    std::wstring path = folder + L"\\";
    return path + std::wstring(length - path.size() - tail.size(), L'x') + tail;
}

// The path has room for 259 characters and a terminator. If the new extension does not fit, the
// path becomes empty rather than cut.
TEST_F(SettingsTest, AnExtensionThatDoesNotFitLeavesNoSettingsFile)
{
    // Dots of the test's folder lie far before these.
    struct Case {
        std::wstring module;
        std::wstring ini;
    };
    const std::wstring& folder = folder_.Path();
    const std::wstring ini259 = PathOfLength(folder, 259, L".ini");
    // What counts is the part before the dot plus the four characters of ".ini". 259 with ".exe"
    // and 257 with ".e" both leave 255, and 255 + 4 = 259 fits. 258 with ".e" leaves 256, which
    // makes 260, one too many; 259 with "." leaves 258 and makes 262.
    const Case cases[] = {
        {PathOfLength(folder, 259, L".exe"), ini259},
        {PathOfLength(folder, 257, L".e"), ini259},
        {PathOfLength(folder, 258, L".e"), L""},
        {PathOfLength(folder, 259, L"."), L""},
    };
    for (const Case& c : cases) {
        FakeModulePath(c.module);
        Settings settings;
        EXPECT_EQ(std::wstring(settings.iniPath), c.ini) << c.module.size();
    }
}

// Without a dot the full length counts: 255 + 4 = 259 fits, 256 + 4 = 260 does not.
TEST_F(SettingsTest, APathWithoutDotThatCannotTakeTheExtensionLeavesNoSettingsFile)
{
    if (folder_.Path().find(L'.') != std::wstring::npos)
        GTEST_SKIP() << "the temporary folder's path holds a \".\"";
    const std::wstring& folder = folder_.Path();
    FakeModulePath(PathOfLength(folder, 255, L""));
    {
        Settings settings;
        EXPECT_EQ(std::wstring(settings.iniPath), PathOfLength(folder, 259, L".ini"));
    }
    FakeModulePath(PathOfLength(folder, 256, L""));
    Settings settings;
    EXPECT_EQ(std::wstring(settings.iniPath), L"");
}

// A module path too long for the buffer must not be used in its cut form, which would lead to
// a.ini. The empty path that results still allows Load, with the defaults, and makes the save at
// the end do nothing.
TEST_F(SettingsTest, ACutModulePathReadsDefaultsAndWritesNothing)
{
    // Cut to 259 characters, the path's last "." would be the one of the folder a.b.
    FakeModulePath(folder_.File(L"a.b") + std::wstring(300, L'x') + L".exe");
    {
        Settings settings;
        EXPECT_EQ(std::wstring(settings.iniPath), L"");
        EXPECT_EQ(LoadReport(settings), DefaultBlock);
        EXPECT_TRUE(settings.allowVKAmd);
    }
    // Looked up after the block, since only the end of the object could have written the file.
    EXPECT_FALSE(FileExists(folder_.File(L"a.ini")));
}

// The two switches of each vendor are set to opposite values, so a getter that read the switch of
// the other API would fail. The second round swaps all values, so a constant answer fails as well.
TEST_F(SettingsTest, GettersAnswerTheVendorsOwnSwitch)
{
    Settings settings;
    for (bool on : {true, false}) {
        settings.allowGLNvidia = on;
        settings.allowGLAmd = !on;
        settings.allowGLIntel = on;
        settings.allowVKNvidia = !on;
        settings.allowVKAmd = on;
        settings.allowVKIntel = !on;
        EXPECT_EQ(IsGLVendorAllowed(VendorCode::Nvidia, settings), on);
        EXPECT_EQ(IsGLVendorAllowed(VendorCode::Amd, settings), !on);
        EXPECT_EQ(IsGLVendorAllowed(VendorCode::Intel, settings), on);
        EXPECT_EQ(IsVKVendorAllowed(VendorCode::Nvidia, settings), !on);
        EXPECT_EQ(IsVKVendorAllowed(VendorCode::Amd, settings), on);
        EXPECT_EQ(IsVKVendorAllowed(VendorCode::Intel, settings), !on);
    }
    // With all switches on, a false below can come only from the vendor code.
    settings.allowGLNvidia = settings.allowGLAmd = settings.allowGLIntel = true;
    settings.allowVKNvidia = settings.allowVKAmd = settings.allowVKIntel = true;
    for (VendorCode vendor :
         {VendorCode::Unknown, VendorCode::Microsoft, static_cast<VendorCode>(3)}) {
        EXPECT_FALSE(IsGLVendorAllowed(vendor, settings)) << vendor;
        EXPECT_FALSE(IsVKVendorAllowed(vendor, settings)) << vendor;
    }
}

// The length is tested first. A text of another length leaves the target alone; a text of eight
// characters stores its number even when the answer is false.
TEST(IsValidDateString, TakesEightCharactersFromTheYears2000To3000)
{
    // A value that no case parses to, so it shows whether the target was written.
    const uint32_t untouched = 0xDEADBEEF;
    struct Case {
        const wchar_t* text;
        bool valid;
        uint32_t target;
    };
    // The limits are tested on both sides: year 3000 passes to its last day and 3001 fails, month
    // 13 and day 32 fail, as do month 0 and day 0. "-2024010" has eight characters, so its
    // negative number is stored, wrapped to unsigned.
    const Case cases[] = {
        {L"20240101", true, 20240101},
        {L"20000231", true, 20000231},  // any day up to 31 in any month
        {L"30001231", true, 30001231},
        {L"30010101", false, 30010101},
        {L"19991231", false, 19991231},
        {L"20241301", false, 20241301},
        {L"20240132", false, 20240132},
        {L"20240100", false, 20240100},
        {L"20240001", false, 20240001},
        {L"-2024010", false, static_cast<uint32_t>(-2024010)},
        {L"abcdefgh", false, 0},
        {L"2024010", false, untouched},
        {L"202401011", false, untouched},
        {L"", false, untouched},
    };
    for (const Case& c : cases) {
        uint32_t target = untouched;
        EXPECT_EQ(IsValidDateString(c.text, target), c.valid) << std::wstring(c.text).size();
        EXPECT_EQ(target, c.target) << c.target;
    }
}

}  // namespace
