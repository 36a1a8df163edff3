#pragma once

#include <string>
#include <vector>

#include "vulkan/vulkan_loader.h"

// One physical device as the fake commands describe it.
struct FakeVulkanDevice {
    std::vector<std::string> extensions;  // 256 characters or more: no terminator
    VkResult extensionCountResult;
    VkResult extensionListResult;
    int extensionListCount = -1;  // when not -1, the list call writes at most this many
    VkPhysicalDeviceProperties properties;  // as vkGetPhysicalDeviceProperties2 reports it
    uint32_t maxPushDescriptors;
    VkResolveModeFlags supportedDepthResolveModes;
    VkPhysicalDeviceFeatures features;
    VkPhysicalDeviceVulkan11Features vulkan11Features;  // sType and pNext are not copied
    VkPhysicalDeviceVulkan12Features vulkan12Features;
    VkBool32 extendedDynamicState;
    VkMemoryHeap heaps[VK_MAX_MEMORY_HEAPS];
    uint32_t queueFamilyCount;
};

// A discrete NVIDIA device that passes every check: every required extension and feature, one
// device-local heap of 8 GiB behind a host heap, one queue family.
FakeVulkanDevice SupportedDevice();

// The Vulkan runtime that FakeGetInstanceProcAddr answers for, and what it was asked.
struct FakeVulkan {
    // As the device's extensions: 256 characters or more fill the name without a terminator.
    std::vector<std::string> instanceExtensions = {"VK_KHR_surface", "VK_KHR_win32_surface",
                                                   "VK_EXT_debug_utils",
                                                   "VK_KHR_get_physical_device_properties2"};
    VkResult instanceExtensionCountResult = VK_SUCCESS;
    VkResult instanceExtensionListResult = VK_SUCCESS;
    VkResult createInstanceResult = VK_SUCCESS;
    bool createNullInstance = false;
    std::vector<FakeVulkanDevice> devices;
    VkResult deviceCountResult = VK_SUCCESS;
    VkResult deviceListResult = VK_SUCCESS;
    int deviceListCount = -1;  // the count the list call leaves, when not -1
    std::vector<std::string> nullCommands;  // answered null although the fake has them

    // Filled by the fake commands.
    std::vector<std::string> calls;  // the commands called, by name, in order
    std::vector<std::string> createdWithExtensions;
    VkApplicationInfo application = {};
    int createdInstances = 0;
    int destroyedInstances = 0;
    std::vector<VkStructureType> propertiesChain;  // of the last properties query, head first
    std::vector<VkStructureType> featuresChain;    // the same for the features query
};

// The handles the fake hands out: values no real driver gives.
extern const VkInstance FakeInstance;
VkPhysicalDevice FakeDeviceHandle(size_t index);

// Answers the fake commands of the active FakeVulkan by name, null for every other name.
PFN_vkVoidFunction VKAPI_CALL FakeGetInstanceProcAddr(VkInstance instance, const char* name);

// The Vulkan runtime library that the test binaries' CheckVulkan finds while `open` is set
// (tests/fakes/vulkan_process_objects.cpp); otherwise it finds their VulkanLoader, which holds no
// handle.
struct FakeVulkanLibrary {
    bool open = false;
    PFN_vkGetInstanceProcAddr getInstanceProcAddr = nullptr;  // what the library exports
};
extern FakeVulkanLibrary TestVulkanLibrary;

// Makes `world` the active FakeVulkan for the life of the object and restores VulkanDispatcher
// afterwards. With `withInstance`, fills VulkanDispatcher as CheckVulkan does once the instance
// exists, so that the device checks can be called directly.
class ScopedFakeVulkan {
public:
    explicit ScopedFakeVulkan(FakeVulkan& world, bool withInstance = true);
    ~ScopedFakeVulkan();
    ScopedFakeVulkan(const ScopedFakeVulkan&) = delete;
    ScopedFakeVulkan& operator=(const ScopedFakeVulkan&) = delete;

private:
    vk::DispatchLoaderDynamic savedDispatcher_;
    FakeVulkan* savedWorld_;
};
