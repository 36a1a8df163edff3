/*
 * Calls CheckVulkanDriver with hand-made device properties and compares its two flags, the vendor
 * and the exact report. The outcome also depends on the shared list Adapters, which holds a driver
 * date per vendor, and on the settings of the fixture, so tests change the list first and call
 * Check afterwards. The vendor of the device decides which rules apply: NVIDIA is compared with
 * the OpenGL vendor, AMD and Intel by driver version, and the date is looked at after that.
 */
#include <gtest/gtest.h>

#include <string>

#include "fake_vulkan_test.h"
#include "report_capture.h"
#include "vulkan/vulkan_checks.h"

namespace {

// The first three lead to a vendor of their own; LavapipeId stands for a device whose vendor comes
// out as Unknown.
constexpr uint32_t NvidiaId = 0x10DE;
constexpr uint32_t AmdId = 0x1002;
constexpr uint32_t IntelId = 0x8086;
constexpr uint32_t LavapipeId = 0x10005;

constexpr char Opening[] = "Check driver version...\n";
constexpr char VendorLine[] = "error: Vendor must be the same as for OpenGL !\n";
constexpr char VersionLine[] = "error: wrong driver version !\n";
constexpr char NotFound[] = "error: Adapter info not found !\n";

class CheckVulkanDriverTest : public FakeVulkanTest {
protected:
    // Keeps flags and text of one call together, so a test can make several calls and judge each
    // by itself.
    struct Answer {
        DriverCheckResult result;
        std::string report;
    };

    // All other properties stay zero, so only the vendor ID and the driver version can tell two
    // calls apart.
    Answer Check(VendorCode glVendor, uint32_t vendorId, uint32_t driverVersion)
    {
        VkPhysicalDeviceProperties2 properties = {};
        properties.properties.vendorID = vendorId;
        properties.properties.driverVersion = driverVersion;
        ReportCapture capture;
        DriverCheckResult result = CheckVulkanDriver(glVendor, properties, *settings_);
        return {result, capture.Text()};
    }
};

TEST_F(CheckVulkanDriverTest, VendorAndVersionRules)
{
    // The AMD date is one day after the NVIDIA date, so a line made with the record of the wrong
    // vendor would show.
    const std::string nvidiaDate = "Checking driver date 20250101 (required 20250101)...OK\n";
    const std::string amdDate = "Checking driver date 20250102 (required 20250102)...OK\n";
    const std::string intelDate = "Checking driver date 20260824 (required 20260824)...OK\n";
    struct Case {
        VendorCode glVendor;
        uint32_t vendorId;
        uint32_t driverVersion;
        bool vendorOk;
        bool driverOk;
        VendorCode vendor;
        std::string lines;  // after the opening line
    };
    // A wrong OpenGL vendor does not end the check: the date line still follows and driverOk stays
    // true. A driver version that is too low does end it, with no date line. The limits are met
    // exactly: 0x8000D6 fails and 0x8000D7 passes, 0x19630D fails and 0x19630E passes. OpenGL
    // vendors Unknown and Microsoft are accepted beside an NVIDIA device.
    const Case cases[] = {
        // An NVIDIA device: the OpenGL vendor, never the driver version.
        {VendorCode::Unknown, NvidiaId, 0, true, true, VendorCode::Nvidia, nvidiaDate},
        {VendorCode::Nvidia, NvidiaId, 0, true, true, VendorCode::Nvidia, nvidiaDate},
        {VendorCode::Microsoft, NvidiaId, 1, true, true, VendorCode::Nvidia, nvidiaDate},
        {VendorCode::Amd, NvidiaId, 0, false, true, VendorCode::Nvidia, VendorLine + nvidiaDate},
        {VendorCode::Intel, NvidiaId, 0, false, true, VendorCode::Nvidia, VendorLine + nvidiaDate},
        {static_cast<VendorCode>(9), NvidiaId, 0, false, true, VendorCode::Nvidia,
         VendorLine + nvidiaDate},
        // AMD and Intel devices: the driver version first; the OpenGL vendor is not looked at.
        {VendorCode::Nvidia, AmdId, 0x8000D6, true, false, VendorCode::Amd, VersionLine},
        {VendorCode::Nvidia, AmdId, 0x8000D7, true, true, VendorCode::Amd, amdDate},
        {VendorCode::Amd, IntelId, 0x19630D, true, false, VendorCode::Intel, VersionLine},
        {VendorCode::Amd, IntelId, 0x19630E, true, true, VendorCode::Intel, intelDate},
        // No record of vendor Unknown.
        {VendorCode::Nvidia, LavapipeId, 0xFFFFFFFF, false, false, VendorCode::Unknown, NotFound},
    };
    for (const Case& c : cases) {
        Answer answer = Check(c.glVendor, c.vendorId, c.driverVersion);
        EXPECT_EQ(answer.result.vendorOk, c.vendorOk) << c.lines;
        EXPECT_EQ(answer.result.driverOk, c.driverOk) << c.lines;
        EXPECT_EQ(answer.result.vendor, c.vendor) << c.lines;
        // Compares the whole text, so an extra line or another order fails too.
        EXPECT_EQ(answer.report, Opening + c.lines);
    }
}

TEST_F(CheckVulkanDriverTest, AnOlderDriverDateFailsTheDriverOnly)
{
    // Record 0 is the NVIDIA one and record 1 the AMD one. The OpenGL vendor is wrong as well, to
    // show that both errors are reported in one call.
    Adapters[0].driverDate = 20241231;
    Answer answer = Check(VendorCode::Amd, NvidiaId, 0);
    EXPECT_FALSE(answer.result.vendorOk);
    EXPECT_FALSE(answer.result.driverOk);
    EXPECT_EQ(answer.report, std::string(Opening) + VendorLine +
                                 "Checking driver date 20241231 (required 20250101)...Failed !\n");

    // One below the required date is enough to fail; the table above shows that the equal date
    // passes.
    Adapters[1].driverDate = AmdDate - 1;
    answer = Check(VendorCode::Amd, AmdId, 0x8000D7);
    EXPECT_TRUE(answer.result.vendorOk);
    EXPECT_FALSE(answer.result.driverOk);
}

// The driver version is high enough, so both flags are false only because no AMD record exists.
// The vendor is filled in all the same.
TEST_F(CheckVulkanDriverTest, WithoutARecordOfTheDevicesVendorNothingIsCompared)
{
    ClearAdaptersForTesting();
    Adapters.push_back(Adapter(VendorCode::Nvidia, NvidiaDate));
    Answer answer = Check(VendorCode::Nvidia, AmdId, 0x8000D7);
    EXPECT_FALSE(answer.result.vendorOk);
    EXPECT_FALSE(answer.result.driverOk);
    EXPECT_EQ(answer.result.vendor, VendorCode::Amd);
    EXPECT_EQ(answer.report, std::string(Opening) + NotFound);
}

TEST_F(CheckVulkanDriverTest, AnUnknownVendorWithARecordHasAVendorButNoDriver)
{
    // The date is far later than the required ones, so it cannot be what fails the driver. The
    // record alone makes vendorOk true, and the report ends after its opening line.
    Adapters.push_back(Adapter(VendorCode::Unknown, 30001231));
    Answer answer = Check(VendorCode::Nvidia, LavapipeId, 0xFFFFFFFF);
    EXPECT_TRUE(answer.result.vendorOk);
    EXPECT_FALSE(answer.result.driverOk);
    EXPECT_EQ(answer.result.vendor, VendorCode::Unknown);
    EXPECT_EQ(answer.report, Opening);
}

}  // namespace
