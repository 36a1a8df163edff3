/*
 * Runs MatchDisplayDevice on a record as WMI fills it, against a faked list of display devices and
 * a faked registry. The answer is 0 when no device fits, 1 when the fitting device has no driver
 * key and 2 when it has one. A fit also marks the record active, and a version read through the
 * key replaces the one from WMI. The fakes must be filled before the call; they log the system
 * calls they receive, so some tests compare the exact sequence as well as the result.
 */
#include "adapters/display_devices.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fake_display_devices.h"
#include "report_capture.h"

namespace {

using Version = std::array<int32_t, 4>;

// The key as a display device reports it. DriverSubkey is the same path without the leading
// \Registry\Machine\, because it is opened below HKLM.
constexpr wchar_t DriverKey[] =
    L"\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Class\\{4d36e968}\\0000";
constexpr wchar_t DriverSubkey[] = L"System\\CurrentControlSet\\Control\\Class\\{4d36e968}\\0000";
// A second key with its own version, so that a version taken from the wrong device shows up.
constexpr wchar_t OtherKey[] =
    L"\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Class\\{4d36e968}\\0001";
constexpr wchar_t OtherSubkey[] = L"System\\CurrentControlSet\\Control\\Class\\{4d36e968}\\0001";
// Written in capitals and without the last part of the record's PNP id, so a match needs both the
// lowering of letters and a search inside the longer text.
constexpr wchar_t AdapterId[] = L"PCI\\VEN_10DE&DEV_2786&SUBSYS_51401458&REV_A1";

// A record as the WMI query leaves it: lower-cased PNP id, the WMI version.
AdapterRecord WmiRecord()
{
    AdapterRecord record = {};
    wcscpy_s(record.pnpDeviceId, L"pci\\ven_10de&dev_2786&subsys_51401458&rev_a1\\4&2b6a4a8c&0&0008");
    record.driverVersion[0] = 31;
    record.driverVersion[1] = 0;
    record.driverVersion[2] = 15;
    record.driverVersion[3] = 5222;
    return record;
}

// A std::array compares by value, so one EXPECT_EQ covers all four parts and prints them on
// failure.
Version VersionOf(const AdapterRecord& record)
{
    return {record.driverVersion[0], record.driverVersion[1], record.driverVersion[2],
            record.driverVersion[3]};
}

// The version that WmiRecord sets; a case that expects it says that nothing was read from the
// registry.
constexpr Version WmiVersion = {31, 0, 15, 5222};

TEST(MatchDisplayDevice, DecidesByTheFirstAttachedNonMirroringDeviceInsideThePnpId)
{
    struct Case {
        const char* what;
        std::vector<FakeDisplayDevice> devices;
        // DriverVersion goes first in whatever order the values are listed. ReleaseVersion counts
        // only when DriverVersion is missing or empty, and a value that begins with a null
        // character is empty too.
        std::vector<FakeRegistryValue> registry;
        int32_t answer;
        // Numbers that the text lacks become 0 and a fifth one is dropped: "1.2.3" gives 1, 2, 3,
        // 0 and "n/a" gives four zeros, not the WMI version.
        Version version;
    };
    // Answer 2 says only that the device names a driver key, not that a version was found. When
    // the key does not open or holds neither value, the answer stays 2 and the record keeps its
    // WMI version.
    const Case cases[] = {
        {"no display device", {}, {}, 0, WmiVersion},
        {"another adapter's device",
         {{FakeAttached, L"PCI\\VEN_0000&DEV_0000&SUBSYS_00000000&REV_00", L""}}, {}, 0,
         WmiVersion},
        {"mirroring", {{FakeMirroring, AdapterId, L""}}, {}, 0, WmiVersion},
        {"not attached", {{0, AdapterId, L""}}, {}, 0, WmiVersion},
        {"capitals, no driver key", {{FakeAttached, AdapterId, L""}}, {}, 1, WmiVersion},
        {"id inside the PNP id", {{FakeAttached, L"DEV_2786&SUBSYS", L""}}, {}, 1, WmiVersion},
        {"an empty id matches every record", {{FakeAttached, L"", L""}}, {}, 1, WmiVersion},
        {"skipped devices before the match",
         {{FakeMirroring, AdapterId, OtherKey}, {0, AdapterId, OtherKey},
          {FakeAttached, AdapterId, DriverKey}},
         {{OtherSubkey, L"DriverVersion", L"9.9.9.9"}, {DriverSubkey, L"DriverVersion", L"1.2.3.4"}},
         2, {1, 2, 3, 4}},
        {"two devices with one id: the first decides",
         {{FakeAttached, AdapterId, DriverKey}, {FakeAttached, AdapterId, OtherKey}},
         {{DriverSubkey, L"DriverVersion", L"1.1.1.1"}, {OtherSubkey, L"DriverVersion", L"2.2.2.2"}},
         2, {1, 1, 1, 1}},
        {"dashes and dots", {{FakeAttached, AdapterId, DriverKey}},
         {{DriverSubkey, L"DriverVersion", L"8.15-10.2"}}, 2, {8, 15, 10, 2}},
        {"five numbers", {{FakeAttached, AdapterId, DriverKey}},
         {{DriverSubkey, L"DriverVersion", L"1.2.3.4.5"}}, 2, {1, 2, 3, 4}},
        {"a key without the prefix is taken whole", {{FakeAttached, AdapterId, DriverSubkey}},
         {{DriverSubkey, L"DriverVersion", L"5.6.7.8"}}, 2, {5, 6, 7, 8}},
        {"the prefix in other letter case is no prefix",
         {{FakeAttached, AdapterId,
           L"\\REGISTRY\\Machine\\System\\CurrentControlSet\\Control\\Class\\{4d36e968}\\0000"}},
         {{DriverSubkey, L"DriverVersion", L"5.6.7.8"}}, 2, WmiVersion},
        {"empty DriverVersion, ReleaseVersion instead", {{FakeAttached, AdapterId, DriverKey}},
         {{DriverSubkey, L"DriverVersion", L""}, {DriverSubkey, L"ReleaseVersion", L"1.2.3"}}, 2,
         {1, 2, 3, 0}},
        {"ReleaseVersion when DriverVersion is missing", {{FakeAttached, AdapterId, DriverKey}},
         {{DriverSubkey, L"ReleaseVersion", L"4.5"}}, 2, {4, 5, 0, 0}},
        {"DriverVersion first", {{FakeAttached, AdapterId, DriverKey}},
         {{DriverSubkey, L"ReleaseVersion", L"4.5"}, {DriverSubkey, L"DriverVersion", L"6.7"}}, 2,
         {6, 7, 0, 0}},
        {"an unterminated ReleaseVersion after a DriverVersion empty but for what follows",
         {{FakeAttached, AdapterId, DriverKey}},
         {{DriverSubkey, L"DriverVersion", std::wstring(1, L'\0') + L"9.9.9.9"},
          {DriverSubkey, L"ReleaseVersion", L"1.2", false}},
         2, {1, 2, 0, 0}},
        {"a value without digits still replaces", {{FakeAttached, AdapterId, DriverKey}},
         {{DriverSubkey, L"DriverVersion", L"n/a"}}, 2, {0, 0, 0, 0}},
        {"a key without a version value", {{FakeAttached, AdapterId, DriverKey}},
         {{DriverSubkey, L"ProviderName", L"Fake"}}, 2, WmiVersion},
        {"a key that does not open", {{FakeAttached, AdapterId, DriverKey}}, {}, 2, WmiVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportCapture report;
        FakeDisplayDevices fake;
        fake.devices = c.devices;
        fake.registry = c.registry;
        // The call writes into the record, so each case needs a new one; its active flag starts
        // out false.
        AdapterRecord record = WmiRecord();
        EXPECT_EQ(MatchDisplayDevice(record), c.answer);
        EXPECT_EQ(record.active, c.answer != 0);
        EXPECT_EQ(VersionOf(record), c.version);
        // No case prints anything, not even the one whose key fails to open.
        EXPECT_EQ(report.Text(), "");
    }
}

// The empty text is found inside any text, also inside another empty one, so a record without an
// id still becomes active.
TEST(MatchDisplayDevice, AnEmptyIdMatchesARecordWithoutPnpId)
{
    FakeDisplayDevices fake;
    fake.devices = {{FakeAttached, L"", L""}};
    AdapterRecord record = {};  // its PNPDeviceID was not read
    EXPECT_EQ(MatchDisplayDevice(record), 1);
    EXPECT_TRUE(record.active);
}

TEST(MatchDisplayDevice, IdAndKeyThatFillTheirMembersAreTakenWhole)
{
    // 128 characters, no terminator: the id is all of them, the key too.
    const std::wstring id = L"PCI\\VEN_10DE&DEV_2786" + std::wstring(106, L'&') + L"X";
    // 21 characters, 106 ampersands and the final X make 128.
    ASSERT_EQ(id.size(), 128u);
    const std::wstring key = L"\\Registry\\Machine\\" + std::wstring(109, L'k') + L"Z";
    ASSERT_EQ(key.size(), 128u);
    const std::wstring subkey = key.substr(18);
    struct Case {
        const char* what;
        std::wstring pnpDeviceId;
        int32_t answer;
        Version version;
    };
    // The two PNP ids differ only in the 128th character, x against y. A comparison that dropped
    // the last character of the device id would match both.
    const Case cases[] = {
        {"the whole id inside the PNP id", L"pci\\ven_10de&dev_2786" + std::wstring(106, L'&') +
                                               L"x\\4&1", 2, {7, 8, 9, 10}},
        {"only its first 127 characters inside", L"pci\\ven_10de&dev_2786" +
                                                     std::wstring(106, L'&') + L"y\\4&1", 0,
         WmiVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDisplayDevices displays;
        displays.devices = {{FakeAttached, id.c_str(), key.c_str()}};
        displays.registry = {{subkey.c_str(), L"DriverVersion", L"7.8.9.10"}};
        AdapterRecord record = WmiRecord();
        wcscpy_s(record.pnpDeviceId, c.pnpDeviceId.c_str());
        EXPECT_EQ(MatchDisplayDevice(record), c.answer);
        EXPECT_EQ(VersionOf(record), c.version);
    }
}

TEST(MatchDisplayDevice, LooksUpTheFunctionAndStopsAtTheMatch)
{
    FakeDisplayDevices fake;
    fake.devices = {{FakeAttached, L"PCI\\VEN_8086", L""},
                    {FakeAttached, AdapterId, DriverKey},
                    {FakeAttached, AdapterId, OtherKey}};
    fake.registry = {{DriverSubkey, L"ReleaseVersion", L"1.2"}};
    AdapterRecord record = WmiRecord();
    EXPECT_EQ(MatchDisplayDevice(record), 2);
    // Device 0 belongs to another adapter and device 1 matches, so index 2 is never asked for.
    // DriverVersion is missing, which leads to the second query with the same buffer: 200 bytes,
    // or 100 characters. The key is closed before the library is freed.
    const std::vector<std::wstring> expected = {
        L"LoadLibraryW(user32.dll)",
        L"GetProcAddress(EnumDisplayDevicesW)",
        L"EnumDisplayDevicesW(null, 0, 1, 0)",  // no device name, the record's size, no flags
        L"EnumDisplayDevicesW(null, 1, 1, 0)",
        std::wstring(L"RegOpenKeyExW(HKLM, ") + DriverSubkey + L", 0, 1)",  // KEY_QUERY_VALUE
        L"RegQueryValueExW(DriverVersion, 1, 1, 200)",  // no reserved, a type, 200 bytes
        L"RegQueryValueExW(ReleaseVersion, 1, 1, 200)",
        std::wstring(L"RegCloseKey(") + DriverSubkey + L")",
        L"FreeLibrary",
    };
    EXPECT_EQ(fake.log, expected);
}

TEST(MatchDisplayDevice, WithoutMatchTheEnumerationRunsToItsEnd)
{
    FakeDisplayDevices fake;
    fake.devices = {{FakeAttached, L"PCI\\VEN_8086", DriverKey}};
    AdapterRecord record = WmiRecord();
    EXPECT_EQ(MatchDisplayDevice(record), 0);
    // Index 1 lies past the only device, and that failing call is what ends the loop. The device
    // has a driver key, but the registry stays untouched because its id does not match.
    const std::vector<std::wstring> expected = {
        L"LoadLibraryW(user32.dll)",
        L"GetProcAddress(EnumDisplayDevicesW)",
        L"EnumDisplayDevicesW(null, 0, 1, 0)",
        L"EnumDisplayDevicesW(null, 1, 1, 0)",
        L"FreeLibrary",
    };
    EXPECT_EQ(fake.log, expected);
}

TEST(MatchDisplayDevice, MissingLibraryOrFunctionIsReportedAndMatchesNothing)
{
    {
        ReportCapture report;
        FakeDisplayDevices fake;
        fake.user32Missing = true;
        fake.devices = {{FakeAttached, AdapterId, L""}};
        AdapterRecord record = WmiRecord();
        EXPECT_EQ(MatchDisplayDevice(record), 0);
        EXPECT_FALSE(record.active);
        EXPECT_EQ(report.Text(), "dll not found !\n\n");
        // Nothing was loaded, so there is no FreeLibrary call either.
        EXPECT_EQ(fake.log, std::vector<std::wstring>{L"LoadLibraryW(user32.dll)"});
    }
    {
        ReportCapture report;
        FakeDisplayDevices fake;
        fake.enumDisplayDevicesMissing = true;
        fake.devices = {{FakeAttached, AdapterId, L""}};
        AdapterRecord record = WmiRecord();
        EXPECT_EQ(MatchDisplayDevice(record), 0);
        EXPECT_FALSE(record.active);
        EXPECT_EQ(report.Text(), "EnumDisplayDevicesW not found !\n\n");
        // Here the library did load, so it must be freed although the function is missing.
        EXPECT_EQ(fake.log.back(), L"FreeLibrary");
    }
}

TEST(MatchDisplayDevice, AValueThatFillsTheBufferIsReadWithinIt)
{
    // 100 characters and no terminator, then a value too long for the buffer: the parse sees
    // exactly the 100 characters the read may fill.
    const std::wstring full = L"1.2.3." + std::wstring(93, L'0') + L"7";
    ASSERT_EQ(full.size(), 100u);
    // The fourth number is 93 zeros and a 7, which reads as 7. Losing the last character would
    // give 0, and reading on into the longer value would give 7999.
    for (const std::wstring& data : {full, full + L"999.999"}) {
        FakeDisplayDevices fake;
        fake.devices = {{FakeAttached, AdapterId, DriverKey}};
        fake.registry = {{DriverSubkey, L"DriverVersion", data, false}};
        AdapterRecord record = WmiRecord();
        EXPECT_EQ(MatchDisplayDevice(record), 2);
        EXPECT_EQ(VersionOf(record), (Version{1, 2, 3, 7}));
    }
}

}  // namespace
