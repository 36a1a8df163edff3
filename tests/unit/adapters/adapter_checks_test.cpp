/*
 * Tests how a renderer name is matched to a stored adapter record, and what the memory and driver
 * date checks answer and print for the record found. The tests fill the shared Adapters list
 * themselves, and the fixtures empty it before and after each test because it outlives them. A
 * check that prints runs while a ReportCapture is in place, and its text is then compared with the
 * expected lines. The driver tests also fake the module path, while the plain date comparison is
 * tested with two numbers and no record.
 */
#include "adapters/adapter_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text.h"
#include "module_path.h"
#include "platform/process_platform.h"
#include "report_capture.h"
#include "scoped_platform.h"
#include "settings/settings.h"

namespace {

// The record starts zeroed, so active, the date, the version and the PNP id stay 0 or empty unless
// a test sets them. Captions are passed in lower case, the form in which the WMI query stores
// them.
AdapterRecord Record(VendorCode vendor, const std::wstring& caption, uint32_t memoryMB = 0)
{
    AdapterRecord record = {};
    record.vendor = vendor;
    CopyText(record.caption, 256, caption.c_str());
    record.memoryMB = memoryMB;
    return record;
}

class AdapterChecksTest : public testing::Test {
protected:
    void SetUp() override { ClearAdaptersForTesting(); }
    void TearDown() override { ClearAdaptersForTesting(); }

    // The position in Adapters of what FindAdapter answered, -1 for none.
    static int Position(const AdapterRecord* record)
    {
        // The subtraction holds only for a pointer into the current storage of Adapters, so all
        // records must be added before the lookup; a later push_back may move them.
        return record == nullptr ? -1 : static_cast<int>(record - Adapters.data());
    }
};

TEST_F(AdapterChecksTest, FindAdapterMatchesTheCaptionElseTakesTheVendorsLastRecord)
{
    Adapters.push_back(Record(VendorCode::Nvidia, L"nvidia \u00e1"));           // 0
    Adapters.push_back(Record(VendorCode::Amd, std::wstring(255, L'a')));        // 1
    Adapters.push_back(Record(VendorCode::Nvidia, L"nvidia geforce a"));         // 2
    // Record 2 is active and record 6 is not, yet a name that matches no caption must still give
    // 6.
    Adapters.back().active = true;
    Adapters.push_back(Record(VendorCode::Amd, L"amd radeon x"));                // 3
    Adapters.push_back(Record(VendorCode::Unknown, L"some card"));               // 4
    // A null name counts as the empty text. For Unknown it therefore matches this record, 5,
    // instead of falling back to 7; no Nvidia caption is empty, so there it falls back to 6.
    Adapters.push_back(Record(VendorCode::Unknown, L""));                        // 5
    Adapters.push_back(Record(VendorCode::Nvidia, L"nvidia geforce b"));         // 6
    Adapters.push_back(Record(VendorCode::Unknown, L"other card"));              // 7

    // Once lowered and cut to 255 characters this equals the caption of record 1. Without the cut
    // it would match nothing and give 3, the last Amd record.
    const std::string longName = std::string(255, 'A') + std::string(100, 'B');
    struct Case {
        VendorCode vendor;
        const char* name;
        int position;
    };
    // The last three cases ask for vendors that no record has. Two of them name a caption that
    // exists under Nvidia, so the -1 shows that a caption never matches across vendors.
    const Case cases[] = {
        {VendorCode::Nvidia, "NVIDIA GeForce A", 2},
        {VendorCode::Nvidia, "nvidia geforce b", 6},
        {VendorCode::Nvidia, "NVIDIA GeForce A (more)", 6},  // the active one is not preferred
        {VendorCode::Nvidia, "nvidia geforce", 6},
        {VendorCode::Nvidia, nullptr, 6},
        {VendorCode::Nvidia, "nvidia \xE1", 0},  // each byte widens to the character of its value
        {VendorCode::Nvidia, "NVIDIA \xC1", 6},  // only A to Z are folded
        {VendorCode::Amd, "AMD RADEON X", 3},
        {VendorCode::Amd, longName.c_str(), 1},  // cut to 255 characters
        {VendorCode::Unknown, nullptr, 5},
        {VendorCode::Unknown, "Some Card", 4},
        {VendorCode::Unknown, "elsewhere", 7},
        {VendorCode::Intel, "nvidia geforce a", -1},
        {VendorCode::Microsoft, nullptr, -1},
        {static_cast<VendorCode>(3), "nvidia geforce a", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Position(FindAdapter(c.vendor, c.name)), c.position)
            << c.vendor << " " << (c.name != nullptr ? c.name : "(none)");
    }
}

// An empty list has no last record to fall back on, so even a null name must give a null pointer.
TEST_F(AdapterChecksTest, FindAdapterWithoutRecordsFindsNothing)
{
    EXPECT_EQ(FindAdapter(VendorCode::Unknown, nullptr), nullptr);
    EXPECT_EQ(FindAdapter(VendorCode::Nvidia, "x"), nullptr);
}

TEST_F(AdapterChecksTest, CheckAdapterMemoryThresholds)
{
    struct Case {
        VendorCode vendor;
        uint32_t memoryMB;
        MemoryClass answer;
        const char* report;
    };
    // The limits are 2000 and 4000 MB, though the messages speak of 2 and 4 GB: 1999 is
    // Insufficient, 2000 to 3999 is Low, 4000 is Ok. Intel is exempt, so even 0 MB is Ok, while
    // Microsoft is judged like Nvidia and Amd. 4095 is the highest size a 32-bit byte count can
    // give in whole MiB, hence "or more".
    const Case cases[] = {
        {VendorCode::Nvidia, 1999, MemoryClass::Insufficient,
         "Memory size on the card is : 1999 MB\nError! The memory is less than 2 GB !\n"},
        {VendorCode::Nvidia, 2000, MemoryClass::Low,
         "Memory size on the card is : 2000 MB\nWarning! The memory is less than 4 GB !\n"},
        {VendorCode::Amd, 3999, MemoryClass::Low,
         "Memory size on the card is : 3999 MB\nWarning! The memory is less than 4 GB !\n"},
        {VendorCode::Amd, 4000, MemoryClass::Ok, "Memory size on the card is : 4000 MB\n"},
        {VendorCode::Nvidia, 4094, MemoryClass::Ok, "Memory size on the card is : 4094 MB\n"},
        {VendorCode::Nvidia, 4095, MemoryClass::Ok,
         "Memory size on the card is : 4095 MB or more\n"},
        {VendorCode::Intel, 0, MemoryClass::Ok, "Memory size on the card is : 0 MB\n"},
        {VendorCode::Intel, 4095, MemoryClass::Ok,
         "Memory size on the card is : 4095 MB or more\n"},
        {VendorCode::Microsoft, 1999, MemoryClass::Insufficient,
         "Memory size on the card is : 1999 MB\nError! The memory is less than 2 GB !\n"},
    };
    for (const Case& c : cases) {
        // Several cases share a vendor and the caption, so a record left from the case before
        // could be the one that is found.
        ClearAdaptersForTesting();
        Adapters.push_back(Record(c.vendor, L"the card", c.memoryMB));
        ReportCapture capture;
        EXPECT_EQ(CheckAdapterMemory(c.vendor, "The Card"), c.answer) << c.memoryMB;
        EXPECT_EQ(capture.Text(), c.report);
    }
}

// The name fits a caption, but under another vendor. The answer equals the one for too little
// memory, so only the missing text tells the two apart.
TEST_F(AdapterChecksTest, CheckAdapterMemoryWithoutARecordIsSilent)
{
    Adapters.push_back(Record(VendorCode::Nvidia, L"nvidia card", 8000));
    ReportCapture capture;
    EXPECT_EQ(CheckAdapterMemory(VendorCode::Amd, "nvidia card"), MemoryClass::Insufficient);
    EXPECT_EQ(capture.Text(), "");
}

// Members are built before SetUp runs, so restore_ takes ProcessApi before FakeModulePath is
// called, and folder_ already exists when its File is used.
class CheckGLDriverTest : public AdapterChecksTest {
protected:
    void SetUp() override
    {
        // This override replaces the base SetUp, so the list is emptied only if the base is called
        // here. TearDown is inherited as it is.
        AdapterChecksTest::SetUp();
        FakeModulePath(folder_.File(L"kavrint.exe"));
    }

    // The version and the PNP id matter only as printed text, so the same ones serve each vendor.
    // The parts differ from each other, which makes a swapped or dropped one visible in
    // 552.22.0.7.
    static AdapterRecord Driver(VendorCode vendor, const wchar_t* caption, uint32_t date)
    {
        AdapterRecord record = Record(vendor, caption);
        CopyText(record.pnpDeviceId, 256, L"pci\\ven_10de&dev_2484&subsys_00000000");
        record.driverVersion[0] = 552;
        record.driverVersion[1] = 22;
        record.driverVersion[2] = 0;
        record.driverVersion[3] = 7;
        record.driverDate = date;
        return record;
    }

    ScopedPlatform<ProcessPlatform> restore_{ProcessApi};
    TempFolder folder_;
};

TEST_F(CheckGLDriverTest, EachVendorMeetsItsOwnDate)
{
    // Nvidia is one day too old, Amd has exactly the required date and Intel is one day newer. The
    // Microsoft date lies far ahead but has no minimum to meet: that check fails without a date
    // line.
    Adapters.push_back(Driver(VendorCode::Nvidia, L"nv card", 20231231));
    Adapters.push_back(Driver(VendorCode::Amd, L"amd card", 20230101));
    Adapters.push_back(Driver(VendorCode::Intel, L"intel card", 20220102));
    Adapters.push_back(Driver(VendorCode::Microsoft, L"microsoft card", 20990101));
    Settings settings;
    settings.glNvDriverDate = 20240101;
    settings.glAmdDriverDate = 20230101;
    settings.glIntelDriverDate = 20220101;

    struct Case {
        VendorCode vendor;
        bool answer;
        const char* report;
    };
    const Case cases[] = {
        {VendorCode::Nvidia, false,
         "Check nv card (pci\\ven_10de&dev_2484&subsys_00000000) \ndriver version: 552.22.0.7\n"
         "Checking driver date 20231231 (required 20240101)...Failed !\n"},
        {VendorCode::Amd, true,
         "Check amd card (pci\\ven_10de&dev_2484&subsys_00000000) \ndriver version: 552.22.0.7\n"
         "Checking driver date 20230101 (required 20230101)...OK\n"},
        {VendorCode::Intel, true,
         "Check intel card (pci\\ven_10de&dev_2484&subsys_00000000) \n"
         "driver version: 552.22.0.7\n"
         "Checking driver date 20220102 (required 20220101)...OK\n"},
        {VendorCode::Microsoft, false,
         "Check microsoft card (pci\\ven_10de&dev_2484&subsys_00000000) \n"
         "driver version: 552.22.0.7\n"},
        {VendorCode::Unknown, false, ""},
    };
    for (const Case& c : cases) {
        ReportCapture capture;
        // With a null name the lookup falls back to the vendor's last record, here its only one.
        // Unknown has none, so the answer is false and nothing is printed.
        EXPECT_EQ(CheckGLDriver(c.vendor, nullptr, settings), c.answer) << c.vendor;
        EXPECT_EQ(capture.Text(), c.report);
    }
}

// As an unsigned number -5 is 4294967291, more than the date 30001231, so the driver fails. The
// report prints the same bits as signed, which brings -5 back.
TEST_F(CheckGLDriverTest, ANegativeMinimumDateFailsEveryDriver)
{
    Adapters.push_back(Driver(VendorCode::Nvidia, L"nv card", 30001231));
    Settings settings;
    settings.glNvDriverDate = -5;
    ReportCapture capture;
    EXPECT_FALSE(CheckGLDriver(VendorCode::Nvidia, "NV CARD", settings));
    EXPECT_NE(capture.Text().find("Checking driver date 30001231 (required -5)...Failed !\n"),
              std::string::npos);
}

TEST(CheckDriverDate, ComparesUnsignedAndEndsTheLineWithTheVerdict)
{
    struct Case {
        uint32_t date;
        uint32_t required;
        bool answer;
        const char* report;
    };
    // Equal dates pass. 0x80000000 is 2147483648 when compared, so it is newer than 20240101, yet
    // it is printed as -2147483648. A comparison of signed numbers would turn around both this
    // case and the one with -5.
    const Case cases[] = {
        {20240101, 20240101, true, "Checking driver date 20240101 (required 20240101)...OK\n"},
        {20240101, 20240102, false,
         "Checking driver date 20240101 (required 20240102)...Failed !\n"},
        {0, 1, false, "Checking driver date 0 (required 1)...Failed !\n"},
        {0, 0, true, "Checking driver date 0 (required 0)...OK\n"},
        {20240101, static_cast<uint32_t>(-5), false,
         "Checking driver date 20240101 (required -5)...Failed !\n"},
        {0x80000000u, 20240101, true,
         "Checking driver date -2147483648 (required 20240101)...OK\n"},
    };
    for (const Case& c : cases) {
        ReportCapture capture;
        EXPECT_EQ(CheckDriverDate(c.date, c.required), c.answer) << c.date;
        EXPECT_EQ(capture.Text(), c.report);
    }
}

}  // namespace
