/*
 * Tests QueryVideoControllers against faked COM and WMI: the calls it makes, the records it stores
 * and its answer. Each faked row goes through a check of its device error code, then its
 * properties are read, cut and lowered into a record that is appended to the shared Adapters list.
 * Faked display devices decide whether that record is active. The answer is the number of active
 * controllers; when there are none it is -1 after a failure and 0 otherwise. The query never
 * empties the list, so the tests clear it between queries.
 */
#include "adapters/video_controllers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <string>
#include <vector>

#include "common/adapter_record.h"
#include "fake_display_devices.h"
#include "fake_wmi.h"
#include "report_capture.h"

namespace {

using Version = std::array<int32_t, 4>;
using Log = std::vector<std::string>;

// The full id as WMI gives it. NvidiaDevice is the same without its last part, as a display device
// reports it, so it is found inside this one after lowering.
constexpr wchar_t NvidiaId[] = L"PCI\\VEN_10DE&DEV_2786&SUBSYS_51401458&REV_A1\\4&2B6A4A8C&0&0008";
constexpr wchar_t NvidiaDevice[] = L"PCI\\VEN_10DE&DEV_2786&SUBSYS_51401458&REV_A1";
constexpr wchar_t IntelId[] = L"PCI\\VEN_8086&DEV_3E92&SUBSYS_86941043&REV_00\\3&11583659&0&10";

// The calls from the start of COM up to the one that fetches the rows. The failure tests cut this
// log by a count, so a call added or moved here changes their startCalls.
const Log Start = {
    "CoInitializeEx(null, 0x0)",  // COINIT_MULTITHREADED
    // RPC_C_AUTHN_LEVEL_DEFAULT, RPC_C_IMP_LEVEL_IMPERSONATE, EOAC_NONE
    "CoInitializeSecurity(null, -1, null, null, 0, 3, null, 0x0, null)",
    "CoCreateInstance(WbemAdministrativeLocator, null, 0x1, IWbemLocator)",
    "ConnectServer(root\\cimv2, null, null, null, 0x80, null, null)",
    "ExecQuery(WQL, SELECT * FROM Win32_VideoController, 0x30, null)",
    "Next(-1, 10)",  // WBEM_INFINITE
};

// The interfaces are released in the reverse order of their creation, and COM is closed last
// because no interface may be used after that.
const Log End = {"release enumerator", "release services", "release locator", "CoUninitialize"};

// Puts the parts of an expected log together so that one comparison covers both the calls and
// their order.
Log Joined(std::initializer_list<Log> parts)
{
    Log joined;
    for (const Log& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// One log line for each property, in the order given: controller 0 with Caption becomes
// "controller 0 Get(Caption, 0, empty, null, null)".
Log Reads(const std::string& object, std::initializer_list<const char*> properties)
{
    Log reads;
    for (const char* property : properties)
        reads.push_back(object + " Get(" + property + ", 0, empty, null, null)");
    return reads;
}

// The other properties keep the defaults of FakeWmiRow, which the tests rely on: an error code
// that does not drop the row, memory that gives 1024 MB and the date 20240101.
FakeWmiRow Controller(const wchar_t* caption, const wchar_t* pnpDeviceId,
                      const wchar_t* driverVersion = L"31.0.15.5222")
{
    FakeWmiRow row;
    row.caption = FakeText(caption);
    row.pnpDeviceId = FakeText(pnpDeviceId);
    row.driverVersion = FakeText(driverVersion);
    return row;
}

Version VersionOf(const AdapterRecord& record)
{
    return {record.driverVersion[0], record.driverVersion[1], record.driverVersion[2],
            record.driverVersion[3]};
}

// Comparing field by field names the one that differs. The texts are compared only up to their
// terminator, which lets a caller empty an expected text by clearing its first character.
void ExpectSameRecord(const AdapterRecord& actual, const AdapterRecord& expected)
{
    EXPECT_EQ(actual.active, expected.active);
    EXPECT_EQ(actual.vendor, expected.vendor);
    EXPECT_STREQ(actual.caption, expected.caption);
    EXPECT_EQ(actual.memoryMB, expected.memoryMB);
    EXPECT_EQ(VersionOf(actual), VersionOf(expected));
    EXPECT_EQ(actual.driverDate, expected.driverDate);
    EXPECT_STREQ(actual.pnpDeviceId, expected.pnpDeviceId);
}

// The fakes are members, so they are in place before a test body runs. displays_ starts without
// devices, which leaves each controller inactive until a test adds one.
class QueryVideoControllersTest : public testing::Test {
protected:
    void SetUp() override { ClearAdaptersForTesting(); }
    void TearDown() override { ClearAdaptersForTesting(); }

    // The one record that a query of one row leaves.
    AdapterRecord QueryOne(const FakeWmiRow& row)
    {
        wmi_.rows = {row};
        QueryVideoControllers();
        // An ASSERT can't be used in a function that returns a value. The next line therefore
        // guards the empty list itself and gives a zeroed record. The list must be empty before
        // the call, which is why the loops clear it after each case.
        EXPECT_EQ(Adapters.size(), 1u);
        return Adapters.empty() ? AdapterRecord{} : Adapters[0];
    }

    ReportCapture report_;
    FakeWmi wmi_;
    FakeDisplayDevices displays_;
};

TEST_F(QueryVideoControllersTest, ReadsAControllerWithTheFixedCallsInTheirOrder)
{
    wmi_.rows = {Controller(L"NVIDIA GeForce RTX 4070", NvidiaId)};
    EXPECT_EQ(QueryVideoControllers(), 0);
    EXPECT_EQ(report_.Text(), "");
    // The error code is read before the other properties, so that a controller with a device error
    // can be dropped without reading them.
    EXPECT_EQ(wmi_.log, Joined({Start,
                                Reads("controller 0", {"ConfigManagerErrorCode", "Caption",
                                                       "AdapterRAM", "DriverDate", "DriverVersion",
                                                       "PNPDeviceID"}),
                                {"release controller 0"}, End}));

    ASSERT_EQ(Adapters.size(), 1u);
    const AdapterRecord& record = Adapters[0];
    EXPECT_FALSE(record.active);
    EXPECT_EQ(record.vendor, VendorCode::Nvidia);
    EXPECT_STREQ(record.caption, L"nvidia geforce rtx 4070");
    EXPECT_EQ(record.memoryMB, 1024u);
    EXPECT_EQ(record.driverDate, 20240101u);
    // Without a matching display device the version stays as WMI gave it, even for an NVIDIA card.
    EXPECT_EQ(VersionOf(record), (Version{31, 0, 15, 5222}));
    EXPECT_STREQ(record.pnpDeviceId,
                 L"pci\\ven_10de&dev_2786&subsys_51401458&rev_a1\\4&2b6a4a8c&0&0008");
}

TEST_F(QueryVideoControllersTest, TextsAreLowerCasedAndCutToTheirFields)
{
    struct Case {
        FakeValue value;
        std::wstring caption;
        VendorCode vendor;
    };
    const std::wstring longText(300, L'A');
    // The vendor is derived from the stored caption, so a missing caption gives Unknown. A null
    // value or a number in place of the text leaves the caption empty but is no failed read, as
    // the empty report at the end confirms.
    const Case cases[] = {
        {FakeText(L"Intel(R) UHD Graphics 630"), L"intel(r) uhd graphics 630", VendorCode::Intel},
        {FakeText(L"\u00C4TI Radeon"), L"\u00C4ti radeon", VendorCode::Amd},  // only A to Z fold
        {FakeText(L"Microsoft Basic Display Adapter"), L"microsoft basic display adapter",
         VendorCode::Microsoft},
        {FakeText(longText.c_str()), std::wstring(255, L'a'), VendorCode::Unknown},
        {FakeText(nullptr), L"", VendorCode::Unknown},  // a null BSTR is the empty text
        {FakeNull(), L"", VendorCode::Unknown},
        {FakeI4(5), L"", VendorCode::Unknown},
    };
    for (const Case& c : cases) {
        FakeWmiRow row;
        row.caption = c.value;
        AdapterRecord record = QueryOne(row);
        EXPECT_EQ(record.caption, c.caption);
        EXPECT_EQ(record.vendor, c.vendor) << c.caption.size();
        ClearAdaptersForTesting();
    }

    const std::wstring longId = L"PCI\\" + longText;
    FakeWmiRow row;
    row.pnpDeviceId = FakeText(longId.c_str());
    // Of the 304 characters 255 fit beside the terminator: the 4 of the prefix and 251 of the
    // rest.
    EXPECT_EQ(std::wstring(QueryOne(row).pnpDeviceId), L"pci\\" + std::wstring(251, L'a'));
    ClearAdaptersForTesting();
    row.pnpDeviceId = FakeText(nullptr);
    EXPECT_STREQ(QueryOne(row).pnpDeviceId, L"");
    EXPECT_EQ(report_.Text(), "");
}

TEST_F(QueryVideoControllersTest, AdapterRamIsAnUnsigned32BitSize)
{
    struct Case {
        FakeValue value;
        uint32_t memoryMB;
    };
    // The bytes are divided by 1048576 and rounded down: 0xFFF00000 is 4293918720 bytes, or 4095
    // MB. WMI may deliver the same bits as a signed, negative number, which must give the same
    // size. 0x000FFFFF is one byte short of 1 MB and gives 0.
    const Case cases[] = {
        {FakeNull(), 0},
        {FakeUI4(0xFFF00000u), 4095},
        {FakeI4(static_cast<int32_t>(0xFFF00000u)), 4095},  // negative: 2 GiB or more
        {FakeI4(1073741824), 1024},
        {FakeUI4(0xFFFFFFFFu), 4095},
        {FakeI4(0x000FFFFF), 0},             // fractions of a MiB are dropped
        {FakeText(L"2147483648"), 2048},     // another type is converted to VT_UI4
    };
    for (const Case& c : cases) {
        FakeWmiRow row;
        row.adapterRam = c.value;
        EXPECT_EQ(QueryOne(row).memoryMB, c.memoryMB) << c.value.bits;
        ClearAdaptersForTesting();
    }
    EXPECT_EQ(report_.Text(), "");
}

TEST_F(QueryVideoControllersTest, DriverDateIsTheNumberOfItsFirstEightCharacters)
{
    struct Case {
        FakeValue value;
        uint32_t date;
    };
    // At least eight characters are needed, so the seven of "2024010" give 0 and not a shortened
    // date. Of "2024-1-1xxxx" the first eight are "2024-1-1", and the number ends at the dash:
    // 2024.
    const Case cases[] = {
        {FakeText(L"20240101000000.000000-000"), 20240101},
        {FakeText(L"20240101"), 20240101},
        {FakeText(L"2024010"), 0},
        {FakeText(L"202401"), 0},
        {FakeText(L""), 0},
        {FakeText(L"00000000000000.000000+000"), 0},
        {FakeText(L"2024-1-1xxxx"), 2024},  // not validated: digits up to the first other one
        {FakeText(nullptr), 0},
        {FakeNull(), 0},
    };
    for (const Case& c : cases) {
        FakeWmiRow row;
        row.driverDate = c.value;
        EXPECT_EQ(QueryOne(row).driverDate, c.date);
        ClearAdaptersForTesting();
    }
}

TEST_F(QueryVideoControllersTest, AFailedReadPrintsItsLineLeavesTheFieldAndTheObjectGoesOn)
{
    struct Case {
        // A pointer to member lets one loop make each property fail in turn, and later tells which
        // field of the record must be empty.
        FakeValue FakeWmiRow::*property;
        const char* line;
    };
    const Case cases[] = {
        {&FakeWmiRow::configManagerErrorCode, "Error get ConfigManagerErrorCode ! \n\n"},
        {&FakeWmiRow::caption, "Error get caption ! \n\n"},
        {&FakeWmiRow::adapterRam, "Error get adapter RAM ! \n\n"},
        {&FakeWmiRow::driverDate, "Error get driver date ! \n\n"},
        {&FakeWmiRow::driverVersion, "Error get driver version !\n\n"},
        {&FakeWmiRow::pnpDeviceId, "Error get device ID ! \n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ReportCapture report;
        FakeWmi wmi;
        FakeWmiRow row = Controller(L"NVIDIA GeForce RTX 4070", NvidiaId);
        row.*c.property = FakeFailedRead();
        // The second row is read without a failure and differs only in its caption, so its record
        // can serve as the pattern for the first.
        wmi.rows = {row, Controller(L"NVIDIA GeForce GTX 470", NvidiaId)};
        // No display device is attached, so the count is 0 and the failed read turns the answer
        // into -1.
        EXPECT_EQ(QueryVideoControllers(), -1);
        EXPECT_EQ(report.Text(), c.line);
        ASSERT_EQ(Adapters.size(), 2u);  // neither the object nor the loop stops
        // A copy of the second record with the first one's caption is what the first would be
        // without the failure. The conditions below then take out only what the failed property
        // fills.
        AdapterRecord expected = Adapters[1];
        std::wcscpy(expected.caption, L"nvidia geforce rtx 4070");
        // The vendor comes from the caption, so both are lost together.
        if (c.property == &FakeWmiRow::caption) {
            expected.caption[0] = L'\0';
            expected.vendor = VendorCode::Unknown;
        }
        if (c.property == &FakeWmiRow::adapterRam)
            expected.memoryMB = 0;
        if (c.property == &FakeWmiRow::driverDate)
            expected.driverDate = 0;
        if (c.property == &FakeWmiRow::driverVersion)
            std::fill(expected.driverVersion, expected.driverVersion + 4, 0);
        if (c.property == &FakeWmiRow::pnpDeviceId)
            expected.pnpDeviceId[0] = L'\0';
        ExpectSameRecord(Adapters[0], expected);
        ClearAdaptersForTesting();
    }
}

// The read itself succeeds, but "lots" can't be converted to a number. That counts like a failed
// read: the line is printed, the size stays 0 and the answer is -1.
TEST_F(QueryVideoControllersTest, ARefusedAdapterRamConversionIsAFailedRead)
{
    FakeWmiRow row;
    row.adapterRam = FakeText(L"lots");
    wmi_.rows = {row};
    EXPECT_EQ(QueryVideoControllers(), -1);
    EXPECT_EQ(report_.Text(), "Error get adapter RAM ! \n\n");
    ASSERT_EQ(Adapters.size(), 1u);
    EXPECT_EQ(Adapters[0].memoryMB, 0u);
    EXPECT_EQ(Adapters[0].driverDate, 20240101u);  // the object goes on
}

TEST_F(QueryVideoControllersTest, EveryErrorCodeButZeroDropsTheController)
{
    // The same codes come signed and unsigned. -1 drops the controller too, so the check is for
    // any value other than 0, not for a positive one. Dropping a controller is no failure, hence
    // the answer 0.
    for (FakeValue code : {FakeI4(22), FakeI4(43), FakeI4(-1), FakeUI4(22), FakeUI4(0xFFFFFFFFu)}) {
        FakeWmiRow row;
        row.configManagerErrorCode = code;
        wmi_.rows = {row};
        EXPECT_EQ(QueryVideoControllers(), 0);
        EXPECT_TRUE(Adapters.empty()) << "type " << code.type << ", " << code.bits;
        ClearAdaptersForTesting();
    }
    // A null value and a text are not taken as error codes. The text "22" is not converted to a
    // number here, unlike a text given for AdapterRAM.
    for (FakeValue code : {FakeI4(0), FakeUI4(0), FakeNull(), FakeText(L"22")}) {
        FakeWmiRow row;
        row.configManagerErrorCode = code;
        EXPECT_STREQ(QueryOne(row).caption, L"fake adapter ba5eba11") << "type " << code.type;
        ClearAdaptersForTesting();
    }
    EXPECT_EQ(report_.Text(), "");
}

TEST_F(QueryVideoControllersTest, ADeviceErrorDropsTheControllerUnread)
{
    FakeWmiRow broken = Controller(L"NVIDIA GeForce RTX 4070", NvidiaId);
    broken.configManagerErrorCode = FakeI4(22);
    FakeWmiRow noCode = Controller(L"Intel(R) UHD Graphics 630", IntelId);
    noCode.configManagerErrorCode = FakeNull();  // no value: no device error
    wmi_.rows = {broken, noCode};
    displays_.devices = {{FakeAttached, NvidiaDevice, L""}};
    EXPECT_EQ(QueryVideoControllers(), 0);  // not counted, though its display is attached
    EXPECT_EQ(report_.Text(), "");
    ASSERT_EQ(Adapters.size(), 1u);
    EXPECT_STREQ(Adapters[0].caption, L"intel(r) uhd graphics 630");
    // Controller 0 is released after its single read, so none of its other properties is asked
    // for, and the loop then goes on with controller 1.
    EXPECT_EQ(wmi_.log, Joined({Start, Reads("controller 0", {"ConfigManagerErrorCode"}),
                                {"release controller 0"},
                                Reads("controller 1", {"ConfigManagerErrorCode", "Caption",
                                                       "AdapterRAM", "DriverDate", "DriverVersion",
                                                       "PNPDeviceID"}),
                                {"release controller 1"}, End}));
}

TEST_F(QueryVideoControllersTest, AnActiveControllerIsCountedWhateverFailed)
{
    FakeWmiRow unreadable = Controller(L"Fake", IntelId);
    unreadable.caption = FakeFailedRead();
    wmi_.rows = {Controller(L"NVIDIA GeForce RTX 4070", NvidiaId), unreadable};
    displays_.devices = {{FakeAttached, NvidiaDevice, L""}};
    // One active controller outweighs the failed caption of the other: the answer is the count 1,
    // not -1, and only the printed line tells of the failure.
    EXPECT_EQ(QueryVideoControllers(), 1);
    EXPECT_EQ(report_.Text(), "Error get caption ! \n\n");
    ASSERT_EQ(Adapters.size(), 2u);
    EXPECT_TRUE(Adapters[0].active);
    EXPECT_FALSE(Adapters[1].active);
    EXPECT_STREQ(Adapters[1].caption, L"");
    EXPECT_EQ(Adapters[1].vendor, VendorCode::Unknown);
}

TEST_F(QueryVideoControllersTest, SecuritySetBeforeInThisProcessIsNoFailure)
{
    wmi_.rows = {Controller(L"NVIDIA GeForce RTX 4070", NvidiaId)};
    // COM security can be set only once in a process, so a host that did it earlier causes this
    // result. The function is replaced after the fixture has built wmi_, so it takes the place of
    // the fake's own.
    WmiApi.coInitializeSecurity = [](PSECURITY_DESCRIPTOR, LONG, SOLE_AUTHENTICATION_SERVICE*,
                                     void*, DWORD, DWORD, void*, DWORD, void*) -> HRESULT {
        return RPC_E_TOO_LATE;
    };
    EXPECT_EQ(QueryVideoControllers(), 0);
    EXPECT_EQ(report_.Text(), "");
    EXPECT_EQ(Adapters.size(), 1u);
}

TEST_F(QueryVideoControllersTest, OnlyAnInitialisationOfItsOwnIsUndone)
{
    struct Case {
        HRESULT initialized;
        Log end;
    };
    // The interfaces must still be released when CoUninitialize is left out.
    const Log released = {"release enumerator", "release services", "release locator"};
    const Case cases[] = {
        {S_OK, End},
        {S_FALSE, End},  // initialised before on this thread: still one more to undo
        // Another apartment model on this thread: COM works, but the initialisation is not ours.
        {RPC_E_CHANGED_MODE, released},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initialized);
        FakeWmi wmi;
        wmi.initializeResult = c.initialized;
        wmi.rows = {Controller(L"NVIDIA GeForce RTX 4070", NvidiaId)};
        EXPECT_EQ(QueryVideoControllers(), 0);
        EXPECT_EQ(Adapters.size(), 1u);
        // Takes as many entries from the end of the log as are expected. In the RPC_E_CHANGED_MODE
        // case the log must end with the locator's release, so a CoUninitialize after it would
        // fail the comparison.
        EXPECT_EQ(Log(wmi.log.end() - static_cast<ptrdiff_t>(c.end.size()), wmi.log.end()),
                  c.end);
        ClearAdaptersForTesting();
    }
    EXPECT_EQ(report_.Text(), "");
}

TEST_F(QueryVideoControllersTest, CountsEveryActiveController)
{
    wmi_.rows = {Controller(L"NVIDIA GeForce RTX 4070", NvidiaId),
                 Controller(L"Intel(R) UHD Graphics 630", IntelId),
                 Controller(L"Fake Adapter", L"PCI\\VEN_BA5E")};
    displays_.devices = {{FakeAttached, L"", L""}};  // an empty id is inside every PNP id
    // A single device makes all three controllers active, since a match does not use it up for the
    // next one.
    EXPECT_EQ(QueryVideoControllers(), 3);
}

// Twelve rows are offered, but the query calls Next once for ten and never again, so A10 and A11
// are left out. The others keep their order.
TEST_F(QueryVideoControllersTest, OnlyTheFirstTenControllersAreRead)
{
    static const wchar_t* const captions[] = {L"A0", L"A1", L"A2", L"A3", L"A4", L"A5",
                                              L"A6", L"A7", L"A8", L"A9", L"A10", L"A11"};
    for (const wchar_t* caption : captions)
        wmi_.rows.push_back(Controller(caption, IntelId));
    EXPECT_EQ(QueryVideoControllers(), 0);
    ASSERT_EQ(Adapters.size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(Adapters[i].caption, L"a" + std::to_wstring(i));
    int nextCalls = 0;
    // The comparison adds 1 for each logged call whose text begins with "Next(" and 0 for the
    // others.
    for (const std::string& call : wmi_.log)
        nextCalls += call.rfind("Next(", 0) == 0;
    EXPECT_EQ(nextCalls, 1);
}

TEST_F(QueryVideoControllersTest, NvidiaVersionIsConvertedOnlyWhenMatched)
{
    constexpr wchar_t Key[] = L"\\Registry\\Machine\\System\\Class\\0000";
    struct Case {
        const char* what;
        const wchar_t* caption;
        std::vector<FakeDisplayDevice> devices;
        std::vector<FakeRegistryValue> registry;
        Version version;
    };
    // The NVIDIA number is made of the last digit of the third part and the whole fourth:
    // 31.0.15.5222 gives 5 and 5222, so 552.22, and 32.0.15.6094 gives 560.94. The remaining two
    // parts become 0. The conversion runs after the registry lookup, so it applies to the key's
    // version when there is one. In the last case the id is the NVIDIA one, but the caption makes
    // the vendor Amd and the version stays.
    const Case cases[] = {
        {"matched, key without version", L"NVIDIA GeForce RTX 4070",
         {{FakeAttached, NvidiaDevice, Key}}, {{L"System\\Class\\0000", L"Other", L"x"}},
         {552, 22, 0, 0}},
        {"matched, the key's version", L"NVIDIA GeForce RTX 4070",
         {{FakeAttached, NvidiaDevice, Key}},
         {{L"System\\Class\\0000", L"DriverVersion", L"32.0.15.6094"}}, {560, 94, 0, 0}},
        {"matched, no key", L"NVIDIA GeForce RTX 4070", {{FakeAttached, NvidiaDevice, L""}}, {},
         {552, 22, 0, 0}},
        {"not attached", L"NVIDIA GeForce RTX 4070", {{0, NvidiaDevice, L""}}, {},
         {31, 0, 15, 5222}},
        {"AMD matched", L"AMD Radeon RX 7800 XT", {{FakeAttached, NvidiaDevice, L""}}, {},
         {31, 0, 15, 5222}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDisplayDevices displays;
        displays.devices = c.devices;
        displays.registry = c.registry;
        EXPECT_EQ(VersionOf(QueryOne(Controller(c.caption, NvidiaId))), c.version);
        ClearAdaptersForTesting();
    }
}

TEST_F(QueryVideoControllersTest, EachFailingCallEndsWithItsLineAndReleasesWhatItHas)
{
    struct Case {
        FakeWmiFailure failing;
        const char* line;
        // The failing call is logged too and is counted here: ConnectServer is the fourth call of
        // Start, so its case has 4.
        size_t startCalls;  // of Start
        Log end;
    };
    // Each step releases only what the steps before it created, so the list of releases grows from
    // case to case. The last case has no failing call and no rows: a query that yields no
    // controller is an error as well.
    const Case cases[] = {
        {FakeWmiFailure::CoInitializeSecurity, "Error security problem ! \n\n", 2,
         {"CoUninitialize"}},
        {FakeWmiFailure::CoCreateInstance, "Error connecting to WMI ! \n\n", 3,
         {"CoUninitialize"}},
        {FakeWmiFailure::ConnectServer, "Error connecting to service ! \n\n", 4,
         {"release locator", "CoUninitialize"}},
        {FakeWmiFailure::ExecQuery, "Error query controller ! \n\n", 5,
         {"release services", "release locator", "CoUninitialize"}},
        {FakeWmiFailure::Next, "Error enumerating devices ! \n\n", 6, End},
        {FakeWmiFailure::None, "Error enumerating devices ! \n\n", 6, End},  // no controller
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ReportCapture report;
        FakeWmi wmi;
        wmi.failing = c.failing;
        if (c.failing != FakeWmiFailure::None)
            wmi.rows = {Controller(L"NVIDIA GeForce RTX 4070", NvidiaId)};
        // This record must survive each failure, so the size is 1 afterwards and not 0.
        Adapters.push_back(AdapterRecord{});  // the query appends; it never clears
        EXPECT_EQ(QueryVideoControllers(), -1);
        EXPECT_EQ(report.Text(), c.line);
        EXPECT_EQ(Adapters.size(), 1u);
        EXPECT_EQ(wmi.log, Joined({Log(Start.begin(), Start.begin() + c.startCalls), c.end}));
        ClearAdaptersForTesting();
    }
}

TEST_F(QueryVideoControllersTest, ATextThatCannotBeMadeFailsItsCall)
{
    struct Case {
        const wchar_t* text;
        const char* line;
        size_t startCalls;  // of Start
        Log end;
    };
    // The call that needs the text is never made, so each count is one lower than in the test
    // above: 3 for ConnectServer and 4 for ExecQuery. ExecQuery needs two texts, and losing either
    // one prints the same line and releases the same interfaces.
    const Case cases[] = {
        {L"root\\cimv2", "Error connecting to service ! \n\n", 3,
         {"release locator", "CoUninitialize"}},
        {L"WQL", "Error query controller ! \n\n", 4,
         {"release services", "release locator", "CoUninitialize"}},
        {L"SELECT * FROM Win32_VideoController", "Error query controller ! \n\n", 4,
         {"release services", "release locator", "CoUninitialize"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ReportCapture report;
        FakeWmi wmi;
        wmi.unallocatable = c.text;
        wmi.rows = {Controller(L"NVIDIA GeForce RTX 4070", NvidiaId)};
        EXPECT_EQ(QueryVideoControllers(), -1);
        EXPECT_EQ(report.Text(), c.line);
        // The faked row would be readable, but the query ends before any row is fetched.
        EXPECT_TRUE(Adapters.empty());
        EXPECT_EQ(wmi.log, Joined({Log(Start.begin(), Start.begin() + c.startCalls), c.end}));
    }
}

}  // namespace
