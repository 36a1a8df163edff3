#include "vulkan/vulkan_loader.h"

// Both are constructed before wWinMain, in this order, and so destroyed in the reverse order at
// process exit: the list's storage first, then the library handle. InstanceInitLoader, made later,
// is released before either.
VulkanLibrary VulkanLoader;
std::vector<const char*> EnabledExtensions;

void InitInstanceDispatcher(VkInstance instance)
{
    // The dependency's form that brings its own loader: a function-local VulkanLibrary, which is
    // InstanceInitLoader. It takes vkGetInstanceProcAddr from that loader.
    VulkanDispatcher.init<VulkanLibrary>(vk::Instance(instance), vk::Device());
}

bool VulkanLibraryOpen()
{
    return VulkanLoader.success();
}

PFN_vkGetInstanceProcAddr VulkanLibraryGetInstanceProcAddr()
{
    return VulkanLoader.getProcAddress<PFN_vkGetInstanceProcAddr>("vkGetInstanceProcAddr");
}
