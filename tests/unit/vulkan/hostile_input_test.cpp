// Hostile device and extension names and numbers from the Vulkan runtime: names that fill their
// arrays without a terminator, every byte value, numbers at the ends of their types.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_vulkan.h"
#include "hostile_text.h"
#include "report_capture.h"
#include "vulkan/vulkan_checks.h"
#include "vulkan/vulkan_loader.h"

namespace {

// The bytes behind deviceName in the properties record: a name read past its array shows it.
constexpr char Guard[] = "<GUARD-BA5EBA11>";
static_assert(sizeof Guard - 1 == VK_UUID_SIZE, "the guard fills pipelineCacheUUID");

// The text as a 256-character array holds it: a longer text fills the array without terminator.
void FillName(char (&name)[256], const std::string& text)
{
    std::memset(name, 0, sizeof name);
    text.copy(name, sizeof name);
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

struct FeatureRun {
    bool answer;
    std::string report;
};

FeatureRun CheckFeatures(const FakeVulkanDevice& device)
{
    FakeVulkan world;
    world.devices = {device};
    ScopedFakeVulkan fake(world);
    ReportCapture capture;
    Guarded<VkPhysicalDeviceProperties2> properties;
    bool answer = CheckDeviceFeatures(FakeDeviceHandle(0), properties.buffer);
    EXPECT_TRUE(properties.Intact());
    return {answer, capture.Text()};
}

TEST(HostileVulkanInput, DeviceNamesArePrintedWithinTheirArray)
{
    for (const std::string& text : HostileNarrowTexts()) {
        SCOPED_TRACE(testing::Message() << text.size() << " bytes");
        FakeVulkanDevice device = SupportedDevice();
        FillName(device.properties.deviceName, text);
        std::memcpy(device.properties.pipelineCacheUUID, Guard, VK_UUID_SIZE);
        FeatureRun run = CheckFeatures(device);
        EXPECT_TRUE(run.answer);
        // At most 255 of its bytes: the array's last place is the terminator's.
        EXPECT_TRUE(Contains(run.report, "\nDevice name: " + text.substr(0, 255) +
                                             "\nSupported Vulkan version: 1.3.0\n"));
        EXPECT_FALSE(Contains(run.report, "GUARD"));
    }
}

TEST(HostileVulkanInput, OnlyWholeRequiredNamesCount)
{
    const std::vector<std::string> hostile = HostileNarrowTexts();
    const std::vector<std::string> required = SupportedDevice().extensions;
    // Hostile names beside the required ones change nothing.
    FakeVulkanDevice device = SupportedDevice();
    device.extensions.insert(device.extensions.begin(), hostile.begin(), hostile.end());
    device.extensions.insert(device.extensions.end(), hostile.begin(), hostile.end());
    EXPECT_TRUE(CheckFeatures(device).answer);

    FakeVulkan world;
    world.instanceExtensions.insert(world.instanceExtensions.begin(), hostile.begin(),
                                    hostile.end());
    ScopedFakeVulkan fake(world, false);
    VulkanDispatcher.init(FakeGetInstanceProcAddr);
    std::vector<const char*> enabled;
    EXPECT_TRUE(CollectInstanceExtensions(enabled));
    ASSERT_EQ(enabled.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_STREQ(enabled[i], world.instanceExtensions[hostile.size() + i].c_str());

    // A required name that runs on to the end of the array, without terminator, is another name.
    for (std::string& name : world.instanceExtensions) {
        if (name.rfind("VK_", 0) == 0)
            name += std::string(256 - name.size(), 'x');
    }
    EXPECT_FALSE(CollectInstanceExtensions(enabled));
    EXPECT_TRUE(enabled.empty());
    for (size_t i = 0; i < required.size(); ++i) {
        FakeVulkanDevice padded = SupportedDevice();
        padded.extensions[i] += std::string(256 - padded.extensions[i].size(), 'x');
        EXPECT_FALSE(CheckFeatures(padded).answer) << required[i];
    }
}

TEST(HostileVulkanInput, NumbersAtTheEndsOfTheirTypes)
{
    FakeVulkanDevice device = SupportedDevice();
    device.properties.apiVersion = UINT32_MAX;
    device.properties.deviceType = static_cast<VkPhysicalDeviceType>(0x7FFFFFFF);
    device.maxPushDescriptors = UINT32_MAX;
    FeatureRun run = CheckFeatures(device);
    EXPECT_TRUE(run.answer);
    EXPECT_TRUE(Contains(run.report, "Supported Vulkan version: 1023.1023.4095\n"
                                     "Device type: invalid ( 7fffffff )\n"))
        << run.report;
}

}  // namespace
