// The test binaries' process-wide Vulkan objects, in place of src/vulkan/vulkan_loader_win32.cpp:
// nothing here opens a Vulkan library.
#include "fake_vulkan.h"
#include "vulkan/vulkan_loader.h"

// A library name that exists nowhere: the loader holds no handle.
VulkanLibrary VulkanLoader{"kavrint-test-no-vulkan-library.dll"};
std::vector<const char*> EnabledExtensions;

FakeVulkanLibrary TestVulkanLibrary;

bool VulkanLibraryOpen()
{
    return TestVulkanLibrary.open || VulkanLoader.success();
}

PFN_vkGetInstanceProcAddr VulkanLibraryGetInstanceProcAddr()
{
    if (TestVulkanLibrary.open)
        return TestVulkanLibrary.getInstanceProcAddr;
    return VulkanLoader.getProcAddress<PFN_vkGetInstanceProcAddr>("vkGetInstanceProcAddr");
}

void InitInstanceDispatcher(VkInstance instance)
{
    // Keeps the (fake) vkGetInstanceProcAddr that the global initialisation stored.
    VulkanDispatcher.init(instance, VulkanDispatcher.vkGetInstanceProcAddr);
}
