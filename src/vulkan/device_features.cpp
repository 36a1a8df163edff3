/*
 * Decides whether one physical device meets the program's Vulkan needs and fills the caller's
 * property record on the way. The device's extensions are listed first, because they settle which
 * extension structures join the two pNext chains; one properties call and one features call then
 * fill the linked structures, and the conditions are tested in order. A structure whose extension
 * is not listed is never linked and stays zero, so a condition on it fails without a separate
 * check for the extension. All state lives in one DeviceQuery per call, and its chains point into
 * that same object.
 */
#include <cstring>
#include <string>
#include <vector>

#include "common/report.h"
#include "vulkan/vulkan_checks.h"
#include "vulkan/vulkan_loader.h"

namespace {

// Everything the conditions read, created empty for each device.
struct DeviceQuery {
    bool swapchain = false;
    VkPhysicalDeviceVulkan12Properties vulkan12Properties = {};
    VkPhysicalDeviceVulkan11Properties vulkan11Properties = {};
    VkPhysicalDeviceLineRasterizationPropertiesEXT lineRasterizationProperties = {};
    VkPhysicalDevicePushDescriptorPropertiesKHR pushDescriptorProperties = {};
    VkPhysicalDeviceFeatures2 features = {};
    VkPhysicalDeviceVulkan12Features vulkan12Features = {};
    VkPhysicalDeviceVulkan11Features vulkan11Features = {};
    VkPhysicalDeviceLineRasterizationFeaturesEXT lineRasterizationFeatures = {};
    VkPhysicalDeviceExtendedDynamicStateFeaturesEXT extendedDynamicStateFeatures = {};
    // The first link of each chain.
    void* propertiesChain = nullptr;
    void* featuresChain = nullptr;
};

using Condition = bool (*)(const DeviceQuery& query);

// Each use makes a lambda without captures, which converts to the plain function pointer
// Condition. Comparing with VK_FALSE turns the VkBool32 into a bool.
#define REQUIRE(member) [](const DeviceQuery& query) { return query.member != VK_FALSE; }

// In the order of the test; the first that fails ends it.
constexpr Condition RequiredConditions[] = {
    [](const DeviceQuery& query) { return query.swapchain; },
    [](const DeviceQuery& query) { return query.pushDescriptorProperties.maxPushDescriptors >= 32u; },
    [](const DeviceQuery& query) {
        return (query.vulkan12Properties.supportedDepthResolveModes &
                VK_RESOLVE_MODE_SAMPLE_ZERO_BIT) != 0;
    },
    REQUIRE(vulkan12Features.descriptorBindingPartiallyBound),
    REQUIRE(vulkan12Features.descriptorBindingVariableDescriptorCount),
    REQUIRE(vulkan12Features.descriptorBindingSampledImageUpdateAfterBind),
    REQUIRE(vulkan12Features.separateDepthStencilLayouts),
    REQUIRE(vulkan12Features.descriptorIndexing),
    REQUIRE(vulkan12Features.shaderSampledImageArrayNonUniformIndexing),
    REQUIRE(vulkan11Features.multiview),
    REQUIRE(vulkan11Features.shaderDrawParameters),
    REQUIRE(features.features.fillModeNonSolid),
    REQUIRE(features.features.shaderFloat64),
    REQUIRE(features.features.logicOp),
    REQUIRE(features.features.geometryShader),
    REQUIRE(features.features.tessellationShader),
    REQUIRE(features.features.shaderTessellationAndGeometryPointSize),
    REQUIRE(features.features.shaderSampledImageArrayDynamicIndexing),
    REQUIRE(features.features.imageCubeArray),
    REQUIRE(features.features.sampleRateShading),
    REQUIRE(features.features.samplerAnisotropy),
    REQUIRE(features.features.fragmentStoresAndAtomics),
    REQUIRE(features.features.dualSrcBlend),
    REQUIRE(features.features.multiDrawIndirect),
    REQUIRE(features.features.wideLines),
    REQUIRE(features.features.independentBlend),
    REQUIRE(features.features.vertexPipelineStoresAndAtomics),
    REQUIRE(features.features.drawIndirectFirstInstance),
    REQUIRE(extendedDynamicStateFeatures.extendedDynamicState),
};

#undef REQUIRE

// Must run before ReadExtensions, which links further structures ahead of the ones set up here.
// From then on the object holds pointers to its own members, so a copy would still point into the
// original; pass it by reference only.
void StartChains(DeviceQuery& query)
{
    // Each sType is set whether or not the structure gets linked later: the driver tells the links
    // of a chain apart by this value.
    query.vulkan12Properties.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_PROPERTIES;
    query.vulkan11Properties.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_1_PROPERTIES;
    query.lineRasterizationProperties.sType =
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_LINE_RASTERIZATION_PROPERTIES_EXT;
    query.pushDescriptorProperties.sType =
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PUSH_DESCRIPTOR_PROPERTIES_KHR;
    query.features.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2;
    query.vulkan12Features.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES;
    query.vulkan11Features.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_1_FEATURES;
    query.lineRasterizationFeatures.sType =
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_LINE_RASTERIZATION_FEATURES_EXT;
    query.extendedDynamicStateFeatures.sType =
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_EXTENDED_DYNAMIC_STATE_FEATURES_EXT;

    // The Vulkan 1.2 and 1.1 structures are linked for every device; the pNext of the 1.1 one
    // stays null and ends the chain.
    query.vulkan12Properties.pNext = &query.vulkan11Properties;
    query.propertiesChain = &query.vulkan12Properties;
    query.vulkan12Features.pNext = &query.vulkan11Features;
    query.featuresChain = &query.vulkan12Features;
}

// Puts the structure at the front of the chain, unless it is in the chain already: a device that
// lists an extension twice would otherwise make the chain endless.
template <class Structure>
void LinkAtFront(void*& chain, Structure& structure)
{
    for (auto* link = static_cast<VkBaseOutStructure*>(chain); link != nullptr; link = link->pNext) {
        if (link == reinterpret_cast<VkBaseOutStructure*>(&structure))
            return;
    }
    // The old front is stored before it is replaced; the other way round the structure would point
    // to itself. With push descriptors listed first and line rasterization second, the properties
    // chain reads line rasterization, push descriptors, 1.2, 1.1.
    structure.pNext = chain;
    chain = &structure;
}

bool SameName(const char* listed, const char* name)
{
    // The bound stops the read at the end of the array if no terminator is there. Terminators are
    // compared too, so VK_KHR_swapchain_mutable_format does not match VK_KHR_swapchain.
    return std::strncmp(listed, name, VK_MAX_EXTENSION_NAME_SIZE) == 0;
}

void TakeExtension(DeviceQuery& query, const char* name)
{
    if (SameName(name, "VK_KHR_swapchain")) {
        query.swapchain = true;
    } else if (SameName(name, "VK_EXT_line_rasterization")) {
        LinkAtFront(query.propertiesChain, query.lineRasterizationProperties);
        LinkAtFront(query.featuresChain, query.lineRasterizationFeatures);
    } else if (SameName(name, "VK_KHR_push_descriptor")) {
        LinkAtFront(query.propertiesChain, query.pushDescriptorProperties);
    } else if (SameName(name, "VK_EXT_extended_dynamic_state")) {
        LinkAtFront(query.featuresChain, query.extendedDynamicStateFeatures);
    }
}

// False when the device's extensions cannot be listed, a null entry point included.
bool ReadExtensions(VkPhysicalDevice device, DeviceQuery& query)
{
    PFN_vkEnumerateDeviceExtensionProperties enumerate =
        VulkanDispatcher.vkEnumerateDeviceExtensionProperties;
    if (enumerate == nullptr)
        return false;
    uint32_t count = 0;
    if (enumerate(device, nullptr, &count, nullptr) != VK_SUCCESS)
        return false;
    // No extensions is still a successful listing: the device's properties are read and reported,
    // and the swapchain condition then turns it down.
    if (count == 0)
        return true;
    // Zero-filled: an entry the second call leaves unwritten has an empty name.
    std::vector<VkExtensionProperties> listed(count);
    if (enumerate(device, nullptr, &count, listed.data()) != VK_SUCCESS)
        return false;
    for (const VkExtensionProperties& extension : listed)
        TakeExtension(query, extension.extensionName);
    return true;
}

// The version is unpacked from bit fields: 4206592 gives 1 after the shift by 22, 1027 & 0x3FF = 3
// after the shift by 12, and 0 in the low 12 bits, printed as 1.3.0.
void ReportDevice(const VkPhysicalDeviceProperties& device)
{
    // A terminated copy: the name comes from the driver.
    char name[VK_MAX_PHYSICAL_DEVICE_NAME_SIZE];
    // strncpy writes no terminator when the source fills the bound, hence the last element set by
    // hand.
    std::strncpy(name, device.deviceName, VK_MAX_PHYSICAL_DEVICE_NAME_SIZE - 1);
    name[VK_MAX_PHYSICAL_DEVICE_NAME_SIZE - 1] = '\0';
    // The first number keeps the variant bits above the major version.
    Report(L"\nDevice name: %S\nSupported Vulkan version: %d.%d.%d\n", name,
           device.apiVersion >> 22, (device.apiVersion >> 12) & 0x3FF, device.apiVersion & 0xFFF);
    std::string type = vk::to_string(static_cast<vk::PhysicalDeviceType>(device.deviceType));
    Report(L"Device type: %S\n", type.c_str());
}

}  // namespace

bool CheckDeviceFeatures(VkPhysicalDevice device, VkPhysicalDeviceProperties2& properties)
{
    // Reset first, so that an early return leaves no data of a previous device:
    // CheckPhysicalDevices reuses one record, and CheckDevice passes it on to the driver check
    // even when this check fails.
    properties = {};
    properties.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2;
    DeviceQuery query;
    StartChains(query);
    if (!ReadExtensions(device, query))
        return false;
    // Neither query answers a result; a missing one (core and KHR both null) is a failed device.
    if (VulkanDispatcher.vkGetPhysicalDeviceProperties2 == nullptr ||
        VulkanDispatcher.vkGetPhysicalDeviceFeatures2 == nullptr)
        return false;

    // Taken after ReadExtensions, since each extension structure linked there became the new front
    // of its chain.
    properties.pNext = query.propertiesChain;
    query.features.pNext = query.featuresChain;
    VulkanDispatcher.vkGetPhysicalDeviceProperties2(device, &properties);
    VulkanDispatcher.vkGetPhysicalDeviceFeatures2(device, &query.features);
    // The chain ends with this call.
    properties.pNext = nullptr;

    // Printed before the conditions, so a device that fails them is named in the output as well.
    ReportDevice(properties.properties);
    for (Condition holds : RequiredConditions) {
        if (!holds(query)) {
            // Tests the feature itself, not the condition that failed: the line also appears when
            // an earlier condition, such as the swapchain one, ended the loop and doubles are
            // missing too.
            if (query.features.features.shaderFloat64 == VK_FALSE)
                Report(L"ShaderFloat64 feature is not supported !\n");
            Report(L"Error ! Required device extensions not supported !\n");
            return false;
        }
    }
    return true;
}
