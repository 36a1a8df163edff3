/*
 * Runs CheckDeviceFeatures against a fake Vulkan whose devices are described by plain data. A test
 * takes the supported device, changes what it is about and passes it to Check, which installs the
 * fake, captures the report and returns both with the answer and the properties. The fake also
 * notes the order of the structures in the two query chains, which can be read from the world
 * after the call. Most cases change one thing only, so that a failure points to one condition.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "fake_vulkan.h"
#include "report_capture.h"
#include "vulkan/vulkan_checks.h"

namespace {

// Printed for a device that fails as well, since it comes before the verdict. Only a device that
// cannot be queried prints nothing.
constexpr char Heading[] =
    "\nDevice name: Fake GPU 0xba5eba11\nSupported Vulkan version: 1.3.0\nDevice type: DiscreteGpu\n";
// One line for any unmet condition, whether an extension or a feature; it does not say which.
constexpr char Failed[] = "Error ! Required device extensions not supported !\n";
// shaderFloat64 is the one feature with a line of its own, printed in addition to the general
// error and before it.
constexpr char NoFloat64[] = "ShaderFloat64 feature is not supported !\n";

// Holds the properties by value, so they can be examined after the fake is gone.
struct FeatureRun {
    bool answer;
    std::string report;
    VkPhysicalDeviceProperties2 properties;
};

// The world is taken by reference because the fake writes the chains it saw into it. Fake and
// capture must both be in place before the call, and the text is fetched while the capture still
// lives.
FeatureRun Check(FakeVulkan& world)
{
    ScopedFakeVulkan fake(world);
    ReportCapture capture;
    FeatureRun run = {};
    run.answer = CheckDeviceFeatures(FakeDeviceHandle(0), run.properties);
    run.report = capture.Text();
    return run;
}

// The world is local here, so its chains are lost on return. Tests that look at chains make their
// own world and use the overload above.
FeatureRun Check(const FakeVulkanDevice& device)
{
    FakeVulkan world;
    world.devices = {device};
    return Check(world);
}

void RemoveExtension(FakeVulkanDevice& device, const std::string& name)
{
    auto& list = device.extensions;
    // Removes every entry of that name; if there is none, the list stays as it was.
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
}

TEST(CheckDeviceFeatures, SupportedDevicePrintsItsHeadingOnlyAndFillsTheRecord)
{
    FeatureRun run = Check(SupportedDevice());
    EXPECT_TRUE(run.answer);
    EXPECT_EQ(run.report, Heading);
    EXPECT_EQ(run.properties.sType, VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2);
    // The record leaves the call without links, so it can be copied and kept by itself.
    EXPECT_EQ(run.properties.pNext, nullptr) << "the chain ends with the call";
    EXPECT_EQ(run.properties.properties.vendorID, 0x10DEu);
    EXPECT_EQ(run.properties.properties.driverVersion, 0xba5eba11u);
}

// Each required condition failing alone, in the order of the test.
TEST(CheckDeviceFeatures, EveryRequiredConditionFailsTheDevice)
{
    using Change = std::function<void(FakeVulkanDevice&)>;
    // Each change is a function on the device, so extensions, limits and feature bits fit into one
    // table.
    struct Case {
        const char* condition;
        Change change;
    };
    // The push descriptor and extended dynamic state conditions have two sides each, tested apart:
    // the extension must be listed, and the limit or feature behind it must be sufficient. A limit
    // of 31 push descriptors is already too low. A new requirement of the check needs a row here
    // and support in the supported device.
    const Case cases[] = {
        {"swapchain", [](auto& d) { RemoveExtension(d, "VK_KHR_swapchain"); }},
        {"maxPushDescriptors 31", [](auto& d) { d.maxPushDescriptors = 31; }},
        {"no push descriptor extension", [](auto& d) { RemoveExtension(d, "VK_KHR_push_descriptor"); }},
        {"resolve mode average only",
         [](auto& d) { d.supportedDepthResolveModes = VK_RESOLVE_MODE_AVERAGE_BIT; }},
        {"descriptorBindingPartiallyBound",
         [](auto& d) { d.vulkan12Features.descriptorBindingPartiallyBound = VK_FALSE; }},
        {"descriptorBindingVariableDescriptorCount",
         [](auto& d) { d.vulkan12Features.descriptorBindingVariableDescriptorCount = VK_FALSE; }},
        {"descriptorBindingSampledImageUpdateAfterBind",
         [](auto& d) { d.vulkan12Features.descriptorBindingSampledImageUpdateAfterBind = VK_FALSE; }},
        {"separateDepthStencilLayouts",
         [](auto& d) { d.vulkan12Features.separateDepthStencilLayouts = VK_FALSE; }},
        {"descriptorIndexing", [](auto& d) { d.vulkan12Features.descriptorIndexing = VK_FALSE; }},
        {"shaderSampledImageArrayNonUniformIndexing",
         [](auto& d) { d.vulkan12Features.shaderSampledImageArrayNonUniformIndexing = VK_FALSE; }},
        {"multiview", [](auto& d) { d.vulkan11Features.multiview = VK_FALSE; }},
        {"shaderDrawParameters", [](auto& d) { d.vulkan11Features.shaderDrawParameters = VK_FALSE; }},
        {"fillModeNonSolid", [](auto& d) { d.features.fillModeNonSolid = VK_FALSE; }},
        {"shaderFloat64", [](auto& d) { d.features.shaderFloat64 = VK_FALSE; }},
        {"logicOp", [](auto& d) { d.features.logicOp = VK_FALSE; }},
        {"geometryShader", [](auto& d) { d.features.geometryShader = VK_FALSE; }},
        {"tessellationShader", [](auto& d) { d.features.tessellationShader = VK_FALSE; }},
        {"shaderTessellationAndGeometryPointSize",
         [](auto& d) { d.features.shaderTessellationAndGeometryPointSize = VK_FALSE; }},
        {"shaderSampledImageArrayDynamicIndexing",
         [](auto& d) { d.features.shaderSampledImageArrayDynamicIndexing = VK_FALSE; }},
        {"imageCubeArray", [](auto& d) { d.features.imageCubeArray = VK_FALSE; }},
        {"sampleRateShading", [](auto& d) { d.features.sampleRateShading = VK_FALSE; }},
        {"samplerAnisotropy", [](auto& d) { d.features.samplerAnisotropy = VK_FALSE; }},
        {"fragmentStoresAndAtomics", [](auto& d) { d.features.fragmentStoresAndAtomics = VK_FALSE; }},
        {"dualSrcBlend", [](auto& d) { d.features.dualSrcBlend = VK_FALSE; }},
        {"multiDrawIndirect", [](auto& d) { d.features.multiDrawIndirect = VK_FALSE; }},
        {"wideLines", [](auto& d) { d.features.wideLines = VK_FALSE; }},
        {"independentBlend", [](auto& d) { d.features.independentBlend = VK_FALSE; }},
        {"vertexPipelineStoresAndAtomics",
         [](auto& d) { d.features.vertexPipelineStoresAndAtomics = VK_FALSE; }},
        {"drawIndirectFirstInstance",
         [](auto& d) { d.features.drawIndirectFirstInstance = VK_FALSE; }},
        {"extendedDynamicState", [](auto& d) { d.extendedDynamicState = VK_FALSE; }},
        {"no extended dynamic state extension",
         [](auto& d) { RemoveExtension(d, "VK_EXT_extended_dynamic_state"); }},
    };
    for (const Case& c : cases) {
        // A fresh device in each round, so that changes do not add up and each condition fails
        // alone.
        FakeVulkanDevice device = SupportedDevice();
        c.change(device);
        FeatureRun run = Check(device);
        EXPECT_FALSE(run.answer) << c.condition;
        // The extra line is expected by the label of the row, so renaming that label changes the
        // report this test asks for.
        bool float64 = std::string(c.condition) == "shaderFloat64";
        EXPECT_EQ(run.report, std::string(Heading) + (float64 ? NoFloat64 : "") + Failed)
            << c.condition;
        // The properties are filled in for a failing device too, so its vendor remains known.
        EXPECT_EQ(run.properties.properties.vendorID, 0x10DEu) << c.condition;
    }
}

// The modes are tested as a bit mask: further bits do no harm, while the average bit alone fails
// in the table above.
TEST(CheckDeviceFeatures, DepthResolveNeedsTheSampleZeroBitAmongOthers)
{
    FakeVulkanDevice device = SupportedDevice();
    device.supportedDepthResolveModes =
        VK_RESOLVE_MODE_AVERAGE_BIT | VK_RESOLVE_MODE_SAMPLE_ZERO_BIT | VK_RESOLVE_MODE_MAX_BIT;
    EXPECT_TRUE(Check(device).answer);
}

TEST(CheckDeviceFeatures, MissingShaderFloat64IsNamedBeforeTheErrorLine)
{
    FakeVulkanDevice device = SupportedDevice();
    device.features.shaderFloat64 = VK_FALSE;
    // A second missing feature adds no second error line.
    device.features.logicOp = VK_FALSE;
    EXPECT_EQ(Check(device).report, std::string(Heading) + NoFloat64 + Failed);

    // Without any extension the features are still examined: the shaderFloat64 line appears
    // although the device has already failed.
    FakeVulkanDevice bare = SupportedDevice();
    bare.extensions.clear();
    bare.features.shaderFloat64 = VK_FALSE;
    FeatureRun run = Check(bare);
    EXPECT_FALSE(run.answer);
    EXPECT_EQ(run.report, std::string(Heading) + NoFloat64 + Failed);
}

// Each known extension puts its structure in front of the chain, so the order is the reverse of
// the list, with the Vulkan 1.2 and 1.1 structures at the end.
TEST(CheckDeviceFeatures, ExtensionsListedLaterStandNearerTheHeadOfTheChains)
{
    FakeVulkan world;
    world.devices = {SupportedDevice()};
    world.devices[0].extensions = {"VK_KHR_push_descriptor", "VK_EXT_extended_dynamic_state",
                                   "VK_KHR_swapchain", "VK_EXT_line_rasterization"};
    EXPECT_TRUE(Check(world).answer);
    // The list names push descriptor first and line rasterization last, so line rasterization
    // leads. Swapchain adds no structure, and extended dynamic state adds one to the features
    // only.
    EXPECT_EQ(world.propertiesChain,
              (std::vector<VkStructureType>{
                  VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_LINE_RASTERIZATION_PROPERTIES_EXT,
                  VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PUSH_DESCRIPTOR_PROPERTIES_KHR,
                  VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_PROPERTIES,
                  VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_1_PROPERTIES}));
    // Push descriptor is missing here, as it has properties but no features; line rasterization
    // has both and is in both chains.
    EXPECT_EQ(world.featuresChain,
              (std::vector<VkStructureType>{
                  VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_LINE_RASTERIZATION_FEATURES_EXT,
                  VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_EXTENDED_DYNAMIC_STATE_FEATURES_EXT,
                  VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES,
                  VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_1_FEATURES}));

    // The same four names in reverse order, so that the chain must turn round with them rather
    // than follow a fixed order.
    world.devices[0].extensions = {"VK_EXT_line_rasterization", "VK_KHR_swapchain",
                                   "VK_EXT_extended_dynamic_state", "VK_KHR_push_descriptor"};
    EXPECT_TRUE(Check(world).answer);
    EXPECT_EQ(world.propertiesChain,
              (std::vector<VkStructureType>{
                  VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PUSH_DESCRIPTOR_PROPERTIES_KHR,
                  VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_LINE_RASTERIZATION_PROPERTIES_EXT,
                  VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_PROPERTIES,
                  VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_1_PROPERTIES}));
}

// Linking the same structure a second time would make the chain lead back to itself, and a walk
// along it would not end.
TEST(CheckDeviceFeatures, AnExtensionListedTwiceIsLinkedOnce)
{
    FakeVulkan world;
    world.devices = {SupportedDevice()};
    // Three names are doubled, among them one with properties only, one with features only and one
    // with both, so each chain meets a repeated entry.
    world.devices[0].extensions = {"VK_KHR_push_descriptor", "VK_EXT_line_rasterization",
                                   "VK_KHR_swapchain", "VK_KHR_push_descriptor",
                                   "VK_EXT_extended_dynamic_state", "VK_EXT_line_rasterization",
                                   "VK_EXT_extended_dynamic_state"};
    // The fake stops the test on an endless chain.
    EXPECT_TRUE(Check(world).answer);
    EXPECT_EQ(world.propertiesChain,
              (std::vector<VkStructureType>{
                  VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_LINE_RASTERIZATION_PROPERTIES_EXT,
                  VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PUSH_DESCRIPTOR_PROPERTIES_KHR,
                  VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_PROPERTIES,
                  VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_1_PROPERTIES}));
    EXPECT_EQ(world.featuresChain,
              (std::vector<VkStructureType>{
                  VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_EXTENDED_DYNAMIC_STATE_FEATURES_EXT,
                  VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_LINE_RASTERIZATION_FEATURES_EXT,
                  VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES,
                  VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_1_FEATURES}));
}

TEST(CheckDeviceFeatures, ExtensionNamesMatchWholeAndCaseSensitively)
{
    // All other required extensions are present, so only the swapchain name can fail the device:
    // one entry differs in case, the other merely starts with the right name.
    FakeVulkanDevice device = SupportedDevice();
    device.extensions = {"VK_KHR_Swapchain", "VK_KHR_swapchain_x", "VK_KHR_push_descriptor",
                         "VK_EXT_extended_dynamic_state"};
    EXPECT_FALSE(Check(device).answer);
}

TEST(CheckDeviceFeatures, PrintsTheVersionFieldsAndTheTypeText)
{
    struct Case {
        uint32_t apiVersion;
        uint32_t deviceType;
        const char* lines;
    };
    // The first number of the version is everything above bit 22, the variant included: variant 1
    // adds 128, so variant 1 with major 1 prints as 129. Device types above 4 print as invalid
    // with their number in hexadecimal, so 0x2A appears as "2a".
    const Case cases[] = {
        {VK_MAKE_API_VERSION(0, 1, 3, 275), 2, "Supported Vulkan version: 1.3.275\nDevice type: DiscreteGpu\n"},
        {VK_MAKE_API_VERSION(1, 1, 2, 0), 0, "Supported Vulkan version: 129.2.0\nDevice type: Other\n"},
        {VK_MAKE_API_VERSION(0, 1, 1, 0), 1, "Supported Vulkan version: 1.1.0\nDevice type: IntegratedGpu\n"},
        {VK_MAKE_API_VERSION(0, 1, 0, 4095), 3, "Supported Vulkan version: 1.0.4095\nDevice type: VirtualGpu\n"},
        {VK_MAKE_API_VERSION(0, 1, 3, 0), 4, "Supported Vulkan version: 1.3.0\nDevice type: Cpu\n"},
        {VK_MAKE_API_VERSION(0, 1, 3, 0), 7, "Supported Vulkan version: 1.3.0\nDevice type: invalid ( 7 )\n"},
        {VK_MAKE_API_VERSION(0, 1, 3, 0), 0x2A, "Supported Vulkan version: 1.3.0\nDevice type: invalid ( 2a )\n"},
    };
    for (const Case& c : cases) {
        FakeVulkanDevice device = SupportedDevice();
        device.properties.apiVersion = c.apiVersion;
        // The cast lets the table hold values that the enumeration does not name.
        device.properties.deviceType = static_cast<VkPhysicalDeviceType>(c.deviceType);
        EXPECT_EQ(Check(device).report,
                  std::string("\nDevice name: Fake GPU 0xba5eba11\n") + c.lines)
            << c.lines;
    }
}

TEST(CheckDeviceFeatures, AnUnterminatedDeviceNameIsCutToItsField)
{
    FakeVulkanDevice device = SupportedDevice();
    // Fills all 256 characters and leaves no terminator, so the end of the text must come from the
    // size of the field.
    std::fill(std::begin(device.properties.deviceName), std::end(device.properties.deviceName), 'n');
    std::string report = Check(device).report;
    // 14 characters of label with its leading line end, 255 of the name and one line end: the last
    // of the 256 is given up.
    EXPECT_EQ(report.substr(0, 14 + 255 + 1), "\nDevice name: " + std::string(255, 'n') + "\n");
}

// A device that cannot be listed answers false silently and leaves no properties behind, not
// even those of the device checked before it.
TEST(CheckDeviceFeatures, FailedEnumerationOrMissingEntryPointsLeaveTheRecordEmpty)
{
    // The two results stand for the usual pair of calls, first for the number of extensions and
    // then for the list; nullCommand names an entry point that cannot be found.
    struct Case {
        const char* situation;
        VkResult countResult;
        VkResult listResult;
        const char* nullCommand;
    };
    // VK_INCOMPLETE is no error code in Vulkan, yet it counts as a failure here in either call,
    // since a partial list could hide a required extension.
    const Case cases[] = {
        {"count call fails", VK_ERROR_INITIALIZATION_FAILED, VK_SUCCESS, nullptr},
        {"count call incomplete", VK_INCOMPLETE, VK_SUCCESS, nullptr},
        {"list call incomplete", VK_SUCCESS, VK_INCOMPLETE, nullptr},
        {"list call fails", VK_SUCCESS, VK_ERROR_OUT_OF_HOST_MEMORY, nullptr},
        {"no extension enumeration", VK_SUCCESS, VK_SUCCESS, "vkEnumerateDeviceExtensionProperties"},
        {"no properties query", VK_SUCCESS, VK_SUCCESS, "vkGetPhysicalDeviceProperties2"},
        {"no features query", VK_SUCCESS, VK_SUCCESS, "vkGetPhysicalDeviceFeatures2"},
    };
    for (const Case& c : cases) {
        FakeVulkan world;
        // Only the second device gets the failing results, and it is the one checked below. A
        // missing entry point applies to the whole world.
        world.devices = {SupportedDevice(), SupportedDevice()};
        world.devices[1].extensionCountResult = c.countResult;
        world.devices[1].extensionListResult = c.listResult;
        if (c.nullCommand != nullptr)
            world.nullCommands = {c.nullCommand};
        ScopedFakeVulkan fake(world);
        // As the device before it left the record.
        VkPhysicalDeviceProperties2 properties = {};
        // Values other than zero, so that the zeros expected below prove that the call cleared the
        // record itself.
        properties.properties.vendorID = 0x10DE;
        properties.properties.driverVersion = 0xba5eba11;
        ReportCapture capture;
        EXPECT_FALSE(CheckDeviceFeatures(FakeDeviceHandle(1), properties)) << c.situation;
        // Even the heading is absent, so all these failures must be noticed before anything is
        // printed.
        EXPECT_EQ(capture.Text(), "") << c.situation;
        // The record is emptied but stays a valid structure, with its type set and no link.
        EXPECT_EQ(properties.sType, VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2);
        EXPECT_EQ(properties.pNext, nullptr);
        EXPECT_EQ(properties.properties.vendorID, 0u) << c.situation;
        EXPECT_EQ(properties.properties.driverVersion, 0u) << c.situation;
    }
}

}  // namespace
