/*
 * Runs CheckPhysicalDevices over fake devices and checks the returned bit mask together with the
 * report. A test fills world_ and adjusts settings_, then Check starts the fake, stores the
 * captured text in report_ and returns the mask. Reported and Verdict read that stored text, so
 * they mean something only after Check. The cases go from the verdict on one device, through the
 * way several devices combine, to enumerations that fail or return fewer devices than were
 * counted.
 */
#include <gtest/gtest.h>

#include <string>

#include "fake_vulkan_test.h"
#include "report_capture.h"
#include "vulkan/vulkan_checks.h"

namespace {

// Whole lines with their line ends, so that they can be joined into an expected verdict. Refused
// comes before NotSupported, Hint after it.
constexpr char Supported[] = "* The device is supported\n";
constexpr char NotSupported[] = "* The device is NOT supported\n";
constexpr char Hint[] = "* Driver update could help\n";
constexpr char Refused[] = "error: The vendor is not supported\n\n";

// localHeap goes into heap 1, the one that decides the memory class; the larger heap 0 is printed
// and passed over. The default of 8 GiB gives the class Ok.
FakeVulkanDevice DeviceOf(uint32_t vendorId, VkDeviceSize localHeap = 8ull << 30)
{
    FakeVulkanDevice device = SupportedDevice();
    device.properties.vendorID = vendorId;
    device.heaps[1].size = localHeap;
    return device;
}

class CheckPhysicalDevicesTest : public FakeVulkanTest {
protected:
    // world_ and settings_ must be complete before this call. Each call replaces report_, so a
    // test that checks several situations reads the report before the next one.
    uint32_t Check(VendorCode glVendor = VendorCode::Nvidia)
    {
        Start();
        ReportCapture capture;
        uint32_t answer = CheckPhysicalDevices(FakeInstance, glVendor, *settings_);
        report_ = capture.Text();
        return answer;
    }

    bool Reported(const std::string& text) const { return report_.find(text) != std::string::npos; }

    // The lines of a single device after its memory verdict, up to the vendors line.
    std::string Verdict() const
    {
        // Without a vendors line this is npos, and the verdict then runs to the end of the report.
        size_t end = report_.find("\nSupportedVendors: ");
        for (std::string line : {"Memory OK\n", "Memory less than 4GB\n",
                                 "Error ! Memory is less than 2GB !\n"}) {
            // A line that is absent gives npos, which is never below end, so the one comparison
            // rejects both an absent line and one behind the vendors line. The lines are tried in
            // a fixed order and not by position, which is why the report must be that of a single
            // device.
            size_t at = report_.find(line);
            if (at < end)
                return report_.substr(at + line.size(), end - at - line.size());
        }
        // This text equals no expected verdict, so a report without a memory line fails the
        // comparison and says why.
        return "no memory verdict";
    }

    std::string report_;
};

TEST_F(CheckPhysicalDevicesTest, OneSupportedDevice)
{
    world_.devices = {DeviceOf(0x10DE)};
    EXPECT_EQ(Check(), 0x01002100u);
    // Comparing the whole text fixes the order of the steps: enumeration, device properties,
    // driver, memory, verdict, vendors. A driver date equal to the required one passes. The mask
    // is printed without its leading zero.
    EXPECT_EQ(report_,
              "Preparing physical devices ...\n"
              "Enumerate 1 physical device...\n"
              "\nDevice name: Fake GPU 0xba5eba11\nSupported Vulkan version: 1.3.0\n"
              "Device type: DiscreteGpu\n"
              "Check driver version...\n"
              "Checking driver date 20250101 (required 20250101)...OK\n"
              "Check memory...\nHeap 0 size: 32768 MB\nHeap 1 size: 8192 MB\nMemory OK\n"
              "* The device is supported\n"
              "\nSupportedVendors: 0x1002100 ( NVIDIA )\n");
}

// One device at a time; the first row of the verdict table that fits decides.
TEST_F(CheckPhysicalDevicesTest, EveryVerdictRow)
{
    using Change = void (*)(FakeVulkanDevice&, Settings&);
    struct Case {
        const char* situation;
        VendorCode glVendor;
        // A plain function pointer, so the lambdas in the table cannot capture and work only on
        // the device and settings passed to them.
        Change change;
        std::string verdict;
        uint32_t answer;
    };
    // A refused vendor gets its error line and the negative verdict, but no hint.
    const std::string refused = std::string(Refused) + NotSupported;
    const std::string hinted = std::string(NotSupported) + Hint;
    // Every answer here contains 0x2000, and the hint adds 0x1000. A supported NVIDIA, AMD or
    // Intel device adds 0x100, 0x200 or 0x400, and also 0x01000000, 0x02000000 or 0x04000000 if
    // its memory is Ok. With 3 GiB (Low) or 24 GiB (Large) an NVIDIA device therefore gives just
    // 0x2100.
    const Case cases[] = {
        {"supported, memory Low", VendorCode::Nvidia,
         [](FakeVulkanDevice& d, Settings&) { d.heaps[1].size = 3ull << 30; }, Supported, 0x2100},
        {"supported, memory Large", VendorCode::Nvidia,
         [](FakeVulkanDevice& d, Settings&) { d.heaps[1].size = 24ull << 30; }, Supported, 0x2100},
        {"AMD supported, memory Ok", VendorCode::Amd,
         [](FakeVulkanDevice& d, Settings&) { d.properties.vendorID = 0x1002; }, Supported, 0x02002200},
        {"Intel supported, memory Ok", VendorCode::Amd,
         [](FakeVulkanDevice& d, Settings&) { d.properties.vendorID = 0x8086; }, Supported, 0x04002400},
        {"vendor refused", VendorCode::Nvidia,
         [](FakeVulkanDevice&, Settings& s) { s.allowVKNvidia = false; }, refused, 0x2000},
        {"vendor refused although the driver is old", VendorCode::Nvidia,
         [](FakeVulkanDevice& d, Settings& s) {
             // The late required date would earn a hint on its own. The refusal is decided first,
             // so the answer stays 0x2000 and not 0x3000.
             s.allowVKNvidia = false;
             s.vkNvDriverDate = 20990101;
             d.features.wideLines = VK_FALSE;
         },
         refused, 0x2000},
        {"unknown vendor", VendorCode::Nvidia,
         [](FakeVulkanDevice& d, Settings&) { d.properties.vendorID = 0x10005; }, refused, 0x2000},
        {"old driver date", VendorCode::Amd,
         [](FakeVulkanDevice& d, Settings& s) {
             d.properties.vendorID = 0x1002;
             s.vkAmdDriverDate = 20990101;
         },
         hinted, 0x3000},
        {"old driver, failing features, no queue family, memory Low", VendorCode::Nvidia,
         [](FakeVulkanDevice& d, Settings& s) {
             // The hint survives failing features and a missing queue family as long as the memory
             // suffices: 2 GiB is 2048 MiB, above the 1700 MiB bound, so the class is Low.
             s.vkNvDriverDate = 20990101;
             d.features.logicOp = VK_FALSE;
             d.queueFamilyCount = 0;
             d.heaps[1].size = 2ull << 30;
         },
         "error: QueueFamily count is 0 !\n" + hinted, 0x3000},
        {"old driver, memory Insufficient", VendorCode::Nvidia,
         [](FakeVulkanDevice& d, Settings& s) {
             // 1 GiB is Insufficient, which a newer driver would not change, so the hint is left
             // out and the answer has no 0x1000.
             s.vkNvDriverDate = 20990101;
             d.heaps[1].size = 1ull << 30;
         },
         NotSupported, 0x2000},
        {"failing features only", VendorCode::Nvidia,
         [](FakeVulkanDevice& d, Settings&) { d.extensions.clear(); }, NotSupported, 0x2000},
        {"no queue family", VendorCode::Nvidia,
         [](FakeVulkanDevice& d, Settings&) { d.queueFamilyCount = 0; },
         "error: QueueFamily count is 0 !\n" + std::string(NotSupported), 0x2000},
        {"NVIDIA device beside an AMD context", VendorCode::Amd,
         [](FakeVulkanDevice&, Settings&) {}, NotSupported, 0x2000},
    };
    for (const Case& c : cases) {
        // A new device for each row keeps one row's changes out of the next.
        world_.devices = {DeviceOf(0x10DE)};
        Settings& settings = *settings_;
        // All rows share settings_, so the fields that rows change are kept here and put back
        // after the checks. A row that changes another setting needs it added in both places.
        bool allowNvidia = settings.allowVKNvidia;
        int32_t nvidiaDate = settings.vkNvDriverDate, amdDate = settings.vkAmdDriverDate;
        c.change(world_.devices[0], settings);
        EXPECT_EQ(Check(c.glVendor), c.answer) << c.situation;
        EXPECT_EQ(Verdict(), c.verdict) << c.situation;
        settings.allowVKNvidia = allowNvidia;
        settings.vkNvDriverDate = nvidiaDate;
        settings.vkAmdDriverDate = amdDate;
    }
}

TEST_F(CheckPhysicalDevicesTest, ADeviceWithoutAnAdapterRecordGetsNoHint)
{
    // Only an AMD record is left, so the NVIDIA device finds none and has no driver date to
    // compare. That counts as unsupported, not as an old driver: 0x2000 without 0x1000.
    ClearAdaptersForTesting();
    Adapters.push_back(Adapter(VendorCode::Amd, AmdDate));
    world_.devices = {DeviceOf(0x10DE)};
    EXPECT_EQ(Check(), 0x2000u);
    EXPECT_TRUE(Reported("Check driver version...\nerror: Adapter info not found !\nCheck memory...\n"));
    EXPECT_EQ(Verdict(), NotSupported);
}

TEST_F(CheckPhysicalDevicesTest, AHintIsDroppedWhenAnyDeviceIsSupported)
{
    world_.devices = {DeviceOf(0x1002), DeviceOf(0x8086)};
    settings_->vkAmdDriverDate = 20990101;
    // The AMD device fails on its driver date and prints the hint, but the supported Intel device
    // removes 0x1000 from the final mask. The printed line stays.
    EXPECT_EQ(Check(VendorCode::Intel), 0x04002400u);
    EXPECT_TRUE(Reported(std::string(NotSupported) + Hint));
    EXPECT_TRUE(Reported(std::string(Supported) + "\nSupportedVendors: 0x4002400 ( INTEL )\n"));
}

TEST_F(CheckPhysicalDevicesTest, DevicesOfOneVendorAddTheirBitsOnce)
{
    // The masks are combined bit by bit: 0x01002100 with 0x2100 is 0x01002100 again, where a sum
    // would give 0x01004200.
    world_.devices = {DeviceOf(0x10DE), DeviceOf(0x10DE, 24ull << 30)};
    EXPECT_EQ(Check(), 0x01002100u);
    EXPECT_TRUE(Reported("Enumerate 2 physical device...\n"));
}

TEST_F(CheckPhysicalDevicesTest, SupportedVendorsAreListedInTheirOrder)
{
    // The devices come as Intel, NVIDIA, AMD, but the line lists NVIDIA first. NVIDIA has only 2
    // GiB (Low), so it adds 0x100 without 0x01000000: 0x04002400, 0x2100 and 0x02002200 combine to
    // 0x06002700.
    world_.devices = {DeviceOf(0x8086), DeviceOf(0x10DE, 2ull << 30), DeviceOf(0x1002)};
    EXPECT_EQ(Check(VendorCode::Unknown), 0x06002700u);
    EXPECT_TRUE(Reported("\nSupportedVendors: 0x6002700 ( NVIDIA AMD INTEL )\n"));
}

TEST_F(CheckPhysicalDevicesTest, FailedEnumerationsAnswerZeroWithoutTheVendorsLine)
{
    struct Case {
        VkResult countResult;
        VkResult listResult;
        int devices;
        const char* nullCommand;
        const char* report;
    };
    // The count call and the list call fail separately. VK_INCOMPLETE from the count call only
    // warns, and the count of 0 is then the error. When the list call fails, the line with the
    // number of devices has already been printed.
    const Case cases[] = {
        {VK_ERROR_INITIALIZATION_FAILED, VK_SUCCESS, 1, nullptr,
         "Preparing physical devices ...\nerror: enumerate physical devices fails !\n"},
        {VK_SUCCESS, VK_SUCCESS, 0, nullptr,
         "Preparing physical devices ...\nerror: No physical devices found !\n"},
        {VK_INCOMPLETE, VK_SUCCESS, 0, nullptr,
         "Preparing physical devices ...\nwarning: enumerate physical devices incomplete !\n"
         "error: No physical devices found !\n"},
        {VK_SUCCESS, VK_ERROR_OUT_OF_HOST_MEMORY, 2, nullptr,
         "Preparing physical devices ...\nEnumerate 2 physical device...\n"
         "error: enumerate physical devices fails !\n"},
        {VK_SUCCESS, VK_SUCCESS, 1, "vkEnumeratePhysicalDevices",
         "Preparing physical devices ...\nerror: enumerate physical devices fails !\n"},
    };
    for (const Case& c : cases) {
        world_ = FakeVulkan();
        world_.deviceCountResult = c.countResult;
        world_.deviceListResult = c.listResult;
        world_.devices.assign(static_cast<size_t>(c.devices), DeviceOf(0x10DE));
        if (c.nullCommand != nullptr)
            world_.nullCommands = {c.nullCommand};
        EXPECT_EQ(Check(), 0u) << c.report;
        EXPECT_EQ(report_, c.report);
    }
}

TEST_F(CheckPhysicalDevicesTest, ASecondEnumerationOfNoDevicesExaminesNone)
{
    world_.devices = {DeviceOf(0x10DE)};
    // The count call finds one device and the list call returns none. This is not a failure: the
    // vendors line is still printed, but with no device examined even 0x2000 is absent.
    world_.deviceListCount = 0;
    EXPECT_EQ(Check(), 0u);
    EXPECT_EQ(report_, "Preparing physical devices ...\nEnumerate 1 physical device...\n"
                       "\nSupportedVendors: 0 ( )\n");
}

TEST_F(CheckPhysicalDevicesTest, AnIncompleteListExaminesTheDevicesItReturned)
{
    world_.devices = {DeviceOf(0x1002), DeviceOf(0x10DE)};
    // For the device list VK_INCOMPLETE is a warning, and the walk must use the returned count of
    // 1, not the 2 counted earlier.
    world_.deviceListResult = VK_INCOMPLETE;
    world_.deviceListCount = 1;
    EXPECT_EQ(Check(VendorCode::Amd), 0x02002200u);
    EXPECT_TRUE(Reported("Enumerate 2 physical device...\n"
                         "warning: enumerate physical devices incomplete !\n\nDevice name: "));
    // The first and the last occurrence are the same, so the line appears only once.
    EXPECT_EQ(report_.find("Check memory...\n"), report_.rfind("Check memory...\n"))
        << "one device examined";
}

TEST_F(CheckPhysicalDevicesTest, NullDeviceQueriesFailTheirOwnSteps)
{
    world_.devices = {DeviceOf(0x10DE)};
    // An absent query is treated like a count of 0 families, with the same error line and the same
    // answer.
    world_.nullCommands = {"vkGetPhysicalDeviceQueueFamilyProperties"};
    EXPECT_EQ(Check(), 0x2000u);
    EXPECT_EQ(Verdict(), "error: QueueFamily count is 0 !\n" + std::string(NotSupported));
}

}  // namespace
