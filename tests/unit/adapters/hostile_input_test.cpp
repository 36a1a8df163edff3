// Hostile texts and numbers from WMI, the display devices and the driver's registry key: every
// text of HostileWideTexts in every place where one enters, and numbers past the 32-bit range.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "adapters/active_adapters.h"
#include "adapters/adapter_checks.h"
#include "adapters/display_devices.h"
#include "adapters/video_controllers.h"
#include "common/adapter_record.h"
#include "common/text.h"
#include "fake_display_devices.h"
#include "fake_wmi.h"
#include "hostile_text.h"
#include "module_path.h"
#include "platform/process_platform.h"
#include "report_capture.h"
#include "scoped_platform.h"
#include "settings/settings.h"

namespace {

using Version = std::array<int32_t, 4>;

constexpr wchar_t Prefix[] = L"\\Registry\\Machine\\";

// The text as a 256-character field holds it: its first 255 characters, A to Z lowered.
std::wstring AsField(const std::wstring& text)
{
    std::wstring field = text.substr(0, 255);
    for (wchar_t& c : field) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return field;
}

Version VersionOf(const AdapterRecord& record)
{
    return {record.driverVersion[0], record.driverVersion[1], record.driverVersion[2],
            record.driverVersion[3]};
}

Version Parsed(const std::wstring& text)
{
    Version parts = {};
    ParseVersionString(text.c_str(), parts[0], parts[1], parts[2], parts[3]);
    return parts;
}

// What every record must hold, whatever came in: terminated fields within their bounds, a
// memory size of at most 4095 MiB, and no negative version number ('-' only separates).
void ExpectWithinBounds(const AdapterRecord& record)
{
    EXPECT_TRUE(TerminatedWithin(record.caption, 256));
    EXPECT_TRUE(TerminatedWithin(record.pnpDeviceId, 256));
    EXPECT_LE(record.memoryMB, 4095u);
    for (int32_t part : record.driverVersion)
        EXPECT_GE(part, 0);
}

class HostileAdapterInputTest : public testing::Test {
protected:
    void SetUp() override { ClearAdaptersForTesting(); }
    void TearDown() override { ClearAdaptersForTesting(); }

    ReportCapture report_;
};

TEST_F(HostileAdapterInputTest, WmiTextsEndUpCutLowerCasedAndTerminated)
{
    const std::vector<std::wstring> texts = HostileWideTexts();
    // Ten controllers per query, the most one query reads.
    for (size_t first = 0; first < texts.size(); first += 10) {
        FakeWmi wmi;
        FakeDisplayDevices displays;
        displays.devices = {{FakeAttached, L"", L""}};  // every controller is active
        size_t count = std::min<size_t>(10, texts.size() - first);
        for (size_t i = 0; i < count; ++i) {
            const wchar_t* text = texts[first + i].c_str();
            FakeWmiRow row;
            row.caption = FakeText(text);
            row.driverDate = FakeText(text);
            row.driverVersion = FakeText(text);
            row.pnpDeviceId = FakeText(text);
            wmi.rows.push_back(row);
        }
        EXPECT_EQ(QueryVideoControllers(), static_cast<int32_t>(count));
        ASSERT_EQ(Adapters.size(), count);
        for (size_t i = 0; i < count; ++i) {
            const std::wstring& text = texts[first + i];
            const AdapterRecord& record = Adapters[i];
            SCOPED_TRACE(testing::Message() << "text " << first + i << ", " << text.size()
                                            << " characters");
            ExpectWithinBounds(record);
            EXPECT_EQ(record.caption, AsField(text));
            EXPECT_EQ(record.pnpDeviceId, AsField(text));
            EXPECT_EQ(record.vendor, VendorFromLowerName(AsField(text).c_str()));
            // Only the first 8 characters of a date count, and only when there are 8.
            uint32_t date = text.size() >= 8 ? static_cast<uint32_t>(
                                                   TextToInt(text.substr(0, 8).c_str()))
                                             : 0;
            EXPECT_EQ(record.driverDate, date);
        }
        ClearAdaptersForTesting();
    }
}

TEST_F(HostileAdapterInputTest, WmiNumbersPastTheirRangeAreSaturatedOrRefused)
{
    struct Case {
        const char* what;
        FakeValue ram;
        uint32_t memoryMB;
        bool readFails;
    };
    const Case cases[] = {
        {"I4 most negative", FakeI4(INT32_MIN), 2048, false},
        {"I4 -1", FakeI4(-1), 4095, false},
        {"UI4 largest", FakeUI4(UINT32_MAX), 4095, false},
        {"UI8 4 GiB", FakeNumber(VT_UI8, 1ull << 32), 0, true},
        {"UI8 largest", FakeNumber(VT_UI8, UINT64_MAX), 0, true},
        {"UI8 small", FakeNumber(VT_UI8, 1ull << 30), 1024, false},
        {"I8 -1", FakeNumber(VT_I8, UINT64_MAX), 0, true},
        {"R8 1e300", FakeNumber(VT_R8, 0x7E37E43C8800759Cull), 0, true},
        {"text past 32 bits", FakeText(L"99999999999"), 0, true},
        {"empty text", FakeText(L""), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportCapture report;
        FakeWmi wmi;
        FakeDisplayDevices displays;
        FakeWmiRow row;
        row.adapterRam = c.ram;
        wmi.rows = {row};
        EXPECT_EQ(QueryVideoControllers(), c.readFails ? -1 : 0);
        ASSERT_EQ(Adapters.size(), 1u);
        EXPECT_EQ(Adapters[0].memoryMB, c.memoryMB);
        EXPECT_EQ(report.Text(), c.readFails ? "Error get adapter RAM ! \n\n" : "");
        ClearAdaptersForTesting();
    }
}

// The display-device record and the driver key as the platform may fill them: ids and keys of
// every hostile text, cut to 128 characters without a terminator where they are longer.
TEST_F(HostileAdapterInputTest, DisplayDeviceTextsStayWithinTheirMembers)
{
    for (const std::wstring& text : HostileWideTexts()) {
        SCOPED_TRACE(testing::Message() << text.size() << " characters");
        FakeDisplayDevices displays;
        const std::wstring key = text.substr(0, 128);
        const std::wstring subkey =
            key.compare(0, 18, Prefix) == 0 ? key.substr(18) : key;
        displays.devices = {{FakeAttached, text.c_str(), text.c_str()}};
        displays.registry = {{subkey.c_str(), L"DriverVersion", text, false}};
        Guarded<AdapterRecord> record;
        record.buffer = {};
        CopyText(record.buffer.pnpDeviceId, 256, AsField(text).c_str());
        int32_t answer = MatchDisplayDevice(record.buffer);
        EXPECT_TRUE(record.Intact());
        ExpectWithinBounds(record.buffer);
        // The record holds the id lowered and cut to 255, so it contains the device's id (at
        // most 128 characters of the same text) unless that id is empty.
        EXPECT_TRUE(record.buffer.active);
        EXPECT_EQ(answer, key.empty() ? 1 : 2);
        if (!key.empty()) {
            // The key opens (the fake has it) and its value is read within the buffer.
            EXPECT_EQ(VersionOf(record.buffer), Parsed(text.substr(0, 100)));
        }
    }
}

TEST_F(HostileAdapterInputTest, RegistryValuesWithoutTerminatorAreReadWithinTheBuffer)
{
    constexpr wchar_t Subkey[] = L"System\\Class\\0000";
    const std::wstring key = std::wstring(Prefix) + Subkey;
    for (const std::wstring& text : HostileWideTexts()) {
        for (bool terminated : {true, false}) {
            FakeDisplayDevices displays;
            displays.devices = {{FakeAttached, L"", key.c_str()}};
            displays.registry = {{Subkey, L"ReleaseVersion", text, terminated}};
            AdapterRecord record = {};
            EXPECT_EQ(MatchDisplayDevice(record), 2);
            EXPECT_EQ(VersionOf(record), Parsed(text.substr(0, 100))) << text.size();
        }
    }
}

// Records with hostile captions and ids, looked up with hostile renderer names: the lookups
// stay within the records and every report line is printed whole.
TEST_F(HostileAdapterInputTest, LookupsAndTheirLinesTakeEveryCaptionAndRendererName)
{
    ScopedPlatform<ProcessPlatform> restore{ProcessApi};
    TempFolder folder;
    FakeModulePath(folder.File(L"kavrint.exe"));
    Settings settings;
    settings.glNvDriverDate = 20240101;
    const std::vector<std::wstring> captions = HostileWideTexts();
    for (const std::wstring& caption : captions) {
        AdapterRecord record = {};
        record.active = true;
        record.vendor = VendorCode::Nvidia;
        CopyText(record.caption, 256, AsField(caption).c_str());
        CopyText(record.pnpDeviceId, 256, AsField(caption).c_str());
        record.memoryMB = 4095;
        record.driverDate = 20240101;
        Adapters.push_back(record);
    }
    for (const std::string& name : HostileNarrowTexts()) {
        SCOPED_TRACE(testing::Message() << name.size() << " bytes");
        const AdapterRecord* found = FindAdapter(VendorCode::Nvidia, name.c_str());
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(found >= Adapters.data() && found < Adapters.data() + Adapters.size());
        ReportCapture report;
        EXPECT_EQ(CheckAdapterMemory(VendorCode::Nvidia, name.c_str()), MemoryClass::Ok);
        EXPECT_TRUE(CheckGLDriver(VendorCode::Nvidia, name.c_str(), settings));
        const std::string text = report.Text();
        EXPECT_EQ(text.rfind("Memory size on ", 0), 0u);
        EXPECT_NE(text.find(" is : 4095 MB or more\nCheck "), std::string::npos) << text;
        EXPECT_NE(text.find(") \ndriver version: 0.0.0.0\n"
                            "Checking driver date 20240101 (required 20240101)...OK\n"),
                  std::string::npos)
            << text;
    }
}

TEST_F(HostileAdapterInputTest, TheActiveListPrintsEveryCaptionLineWhole)
{
    const std::vector<std::wstring> texts = HostileWideTexts();
    for (size_t first = 0; first < texts.size(); first += 10) {
        ReportCapture report;
        FakeWmi wmi;
        FakeDisplayDevices displays;
        displays.devices = {{FakeAttached, L"", L""}};
        size_t count = std::min<size_t>(10, texts.size() - first);
        // The count line and one line per caption, besides the line ends the captions hold.
        std::ptrdiff_t lineEnds = static_cast<std::ptrdiff_t>(count) + 1;
        for (size_t i = 0; i < count; ++i) {
            FakeWmiRow row;
            row.caption = FakeText(texts[first + i].c_str());
            wmi.rows.push_back(row);
            const std::wstring field = AsField(texts[first + i]);
            lineEnds += std::count(field.begin(), field.end(), L'\n');
        }
        ListActiveAdapters();
        const std::string text = report.Text();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), lineEnds) << "texts from " << first;
        EXPECT_EQ(text.substr(text.size() - 2), " \n");
        ClearAdaptersForTesting();
    }
}

}  // namespace
