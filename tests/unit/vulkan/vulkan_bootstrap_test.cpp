/*
 * Drives the Vulkan probe from the loader through instance creation and the device checks to the
 * destruction of the instance. Check enters at CheckVulkanWith with a fake entry point, while
 * tests of the loader stage call CheckVulkan itself. A failure before an instance exists must
 * answer 0 and print one error line. The counts of created and destroyed instances in world_ show
 * how far the probe went and whether it cleaned up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "fake_vulkan_test.h"
#include "report_capture.h"
#include "vulkan/vulkan_checks.h"
#include "vulkan/vulkan_loader.h"

namespace {

// Printed by CheckVulkan before it looks at the loader. CheckVulkanWith does not print it, so
// reports made through Check start with a later stage.
constexpr char Opening[] = "\n---------------------\nChecking Vulkan ...\n";
constexpr char ExtensionLine[] = "error: instance extension not supported !\n";
constexpr char CreateLine[] = "error: createInstance failed!\n";

// Puts a loader of another library in VulkanLoader's place for the life of the object.
class ScopedVulkanLoader {
public:
    // saved_ is initialised before the body runs, so the real loader has been moved out of the
    // global by the time another library replaces it.
    explicit ScopedVulkanLoader(const std::string& library) : saved_(std::move(VulkanLoader))
    {
        VulkanLoader = VulkanLibrary(library);
    }
    ~ScopedVulkanLoader() { VulkanLoader = std::move(saved_); }

private:
    VulkanLibrary saved_;
};

class CheckVulkanTest : public FakeVulkanTest {
protected:
    // CheckVulkan from the global initialisation on, with the fake vkGetInstanceProcAddr.
    uint32_t Check()
    {
        Start(false);
        ReportCapture capture;
        uint32_t answer = CheckVulkanWith(FakeGetInstanceProcAddr, VendorCode::Nvidia, *settings_);
        report_ = capture.Text();
        return answer;
    }

    bool ReportEndsWith(const std::string& end) const
    {
        // The size is compared first because the subtraction is unsigned: for a report shorter
        // than end it would wrap, and compare would throw on the position.
        return report_.size() >= end.size() &&
               report_.compare(report_.size() - end.size(), end.size(), end) == 0;
    }

    std::string report_;
};

TEST_F(CheckVulkanTest, WithoutTheLibraryOnlyTheLoaderLineIsPrinted)
{
    // The test binaries' loader holds no handle.
    ReportCapture capture;
    EXPECT_EQ(CheckVulkan(VendorCode::Nvidia, *settings_), 0u);
    EXPECT_EQ(capture.Text(), std::string(Opening) + "error: invalid dynamic loader!\n");
}

TEST_F(CheckVulkanTest, ALibraryWithoutVkGetInstanceProcAddrStopsTheProbe)
{
    // kernel32.dll can be loaded on Windows but exports no vkGetInstanceProcAddr, so the probe
    // gets past the loader and stops at the lookup.
    ScopedVulkanLoader other("kernel32.dll");
    ReportCapture capture;
    EXPECT_EQ(CheckVulkan(VendorCode::Nvidia, *settings_), 0u);
    EXPECT_EQ(capture.Text(), std::string(Opening) + "error: vkGetInstanceProcAddr is nullptr !\n");
}

TEST_F(CheckVulkanTest, AFakeLibraryTakesTheLoadersPlace)
{
    world_.devices = {SupportedDevice()};
    Start(false);
    TestVulkanLibrary = {true, FakeGetInstanceProcAddr};
    ReportCapture capture;
    uint32_t answer = CheckVulkan(VendorCode::Nvidia, *settings_);
    // TestVulkanLibrary outlives the test, so it is reset before the expectations. Left set, it
    // would hand the fake to later calls of CheckVulkan.
    TestVulkanLibrary = {};
    EXPECT_EQ(answer, 0x01002100u);
    EXPECT_EQ(world_.destroyedInstances, 1);
}

TEST_F(CheckVulkanTest, TheInstanceHasExactlyTheFourRequiredExtensionsInTheRuntimesOrder)
{
    // Six names are offered, two of them not required and placed between the others. The instance
    // must get the other four in the order offered here, not in an order of the probe's own.
    world_.instanceExtensions = {"VK_KHR_device_group_creation", "VK_EXT_debug_utils",
                                 "VK_KHR_surface", "VK_EXT_debug_report",
                                 "VK_KHR_get_physical_device_properties2", "VK_KHR_win32_surface"};
    world_.devices = {SupportedDevice()};
    EXPECT_EQ(Check(), 0x01002100u);
    EXPECT_EQ(world_.createdWithExtensions,
              (std::vector<std::string>{"VK_EXT_debug_utils", "VK_KHR_surface",
                                        "VK_KHR_get_physical_device_properties2",
                                        "VK_KHR_win32_surface"}));
    EXPECT_STREQ(world_.application.pApplicationName, "Bexolar");
    EXPECT_STREQ(world_.application.pEngineName, "RaroroziZidoru");
    EXPECT_EQ(world_.application.applicationVersion, 2023u);
    EXPECT_EQ(world_.application.engineVersion, 2023u);
    // Vulkan packs version 1.3.0 as 1 << 22 plus 3 << 12, which is 0x400000 + 0x3000.
    EXPECT_EQ(world_.application.apiVersion, 0x403000u);
    EXPECT_EQ(world_.destroyedInstances, 1);
    EXPECT_TRUE(ReportEndsWith(
        "* The device is supported\n\nSupportedVendors: 0x1002100 ( NVIDIA )\n"
        "\n* Vulkan is supported \n"))
        << report_;
}

TEST_F(CheckVulkanTest, MissingInstanceExtensionsStopBeforeTheInstance)
{
    struct Case {
        const char* situation;
        std::vector<std::string> extensions;
        VkResult countResult;
        VkResult listResult;
        const char* nullCommand;
    };
    // The default names satisfy the check, so in the rows that use them only the call result or
    // the absent command can cause the failure.
    const std::vector<std::string> four = FakeVulkan().instanceExtensions;
    // Names must match exactly, in letter case and in length. VK_INCOMPLETE from either call is a
    // failure here, whereas the device enumeration only warns about it.
    const Case cases[] = {
        {"no debug utils", {"VK_KHR_surface", "VK_KHR_win32_surface",
                            "VK_KHR_get_physical_device_properties2"},
         VK_SUCCESS, VK_SUCCESS, nullptr},
        {"a name in other letter case", {"VK_KHR_Surface", "VK_KHR_win32_surface",
                                         "VK_EXT_debug_utils",
                                         "VK_KHR_get_physical_device_properties2"},
         VK_SUCCESS, VK_SUCCESS, nullptr},
        {"a longer name", {"VK_KHR_surface_x", "VK_KHR_win32_surface", "VK_EXT_debug_utils",
                           "VK_KHR_get_physical_device_properties2"},
         VK_SUCCESS, VK_SUCCESS, nullptr},
        {"a count of 0", {}, VK_SUCCESS, VK_SUCCESS, nullptr},
        {"the count call fails", four, VK_ERROR_INITIALIZATION_FAILED, VK_SUCCESS, nullptr},
        {"the count call is incomplete", four, VK_INCOMPLETE, VK_SUCCESS, nullptr},
        {"the list call is incomplete", four, VK_SUCCESS, VK_INCOMPLETE, nullptr},
        {"no enumeration entry point", four, VK_SUCCESS, VK_SUCCESS,
         "vkEnumerateInstanceExtensionProperties"},
    };
    for (const Case& c : cases) {
        // A new world also sets the instance counters back to 0, so the check on createdInstances
        // speaks for this row alone.
        world_ = FakeVulkan();
        world_.instanceExtensions = c.extensions;
        world_.instanceExtensionCountResult = c.countResult;
        world_.instanceExtensionListResult = c.listResult;
        if (c.nullCommand != nullptr)
            world_.nullCommands = {c.nullCommand};
        EXPECT_EQ(Check(), 0u) << c.situation;
        EXPECT_EQ(report_, ExtensionLine) << c.situation;
        EXPECT_EQ(world_.createdInstances, 0) << c.situation;
    }
    // EnabledExtensions outlives the calls, so names collected before a failure must not remain in
    // it.
    EXPECT_TRUE(EnabledExtensions.empty()) << "after the incomplete list call";
}

TEST_F(CheckVulkanTest, AFailedCreationDestroysNothing)
{
    struct Case {
        const char* situation;
        VkResult result;
        bool nullHandle;
        const char* nullCommand;
    };
    // VK_SUCCESS alone is not enough: a null handle counts as a failed creation too. In none of
    // these rows is there an instance to destroy, so the destroy count must stay 0.
    const Case cases[] = {
        {"creation fails", VK_ERROR_INCOMPATIBLE_DRIVER, false, nullptr},
        {"success with a null handle", VK_SUCCESS, true, nullptr},
        {"no creation entry point", VK_SUCCESS, false, "vkCreateInstance"},
    };
    for (const Case& c : cases) {
        world_ = FakeVulkan();
        world_.devices = {SupportedDevice()};
        world_.createInstanceResult = c.result;
        world_.createNullInstance = c.nullHandle;
        if (c.nullCommand != nullptr)
            world_.nullCommands = {c.nullCommand};
        EXPECT_EQ(Check(), 0u) << c.situation;
        EXPECT_EQ(report_, CreateLine) << c.situation;
        EXPECT_EQ(world_.destroyedInstances, 0) << c.situation;
    }
}

TEST_F(CheckVulkanTest, TheVerdictFollowsTheDevicesAndTheInstancesEnd)
{
    // The default world has no devices. The instance was still created, so it must be destroyed
    // although the answer is 0.
    EXPECT_EQ(Check(), 0u);
    EXPECT_EQ(report_, "Preparing physical devices ...\nerror: No physical devices found !\n"
                       "\n* Vulkan is NOT supported !\n");
    EXPECT_EQ(world_.destroyedInstances, 1);

    world_ = FakeVulkan();
    world_.devices = {SupportedDevice()};
    world_.devices[0].queueFamilyCount = 0;
    // A nonzero answer does not mean support: 0x2000 only tells that a device was examined, and
    // without a vendor bit the closing line is the negative one.
    EXPECT_EQ(Check(), 0x2000u);
    EXPECT_TRUE(ReportEndsWith("\nSupportedVendors: 0x2000 ( )\n\n* Vulkan is NOT supported !\n"))
        << report_;

    // Without a destroy entry point the instance is left to the runtime.
    world_ = FakeVulkan();
    world_.devices = {SupportedDevice()};
    world_.nullCommands = {"vkDestroyInstance"};
    // The absent destroy command changes neither the answer nor the verdict on the device.
    EXPECT_EQ(Check(), 0x01002100u);
    EXPECT_EQ(world_.destroyedInstances, 0);
}

}  // namespace
