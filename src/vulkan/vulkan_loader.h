#pragma once

#include <vector>

#include <vulkan/vulkan.hpp>

// The one spelling of the loader type: it opens the Vulkan runtime library and holds its handle,
// null when the library cannot be opened (nothing is raised).
using VulkanLibrary = vk::DynamicLoader;

// Opened on "vulkan-1.dll" before wWinMain runs, freed at process exit. The program's definition
// is in vulkan_loader_win32.cpp; the test binaries define one that holds no handle.
extern VulkanLibrary VulkanLoader;

// What CheckVulkan takes from the Vulkan runtime library: whether it is open, and its
// vkGetInstanceProcAddr (null when the library has none). The program's answer from VulkanLoader;
// the test binaries' answer a fake library when a test puts one in place.
bool VulkanLibraryOpen();
PFN_vkGetInstanceProcAddr VulkanLibraryGetInstanceProcAddr();

// The instance extensions the instance is created with; every entry is one of the program's own
// constant names. Defined beside VulkanLoader, after it, so that its storage is freed before the
// library handle.
extern std::vector<const char*> EnabledExtensions;

// vulkan.hpp's default dispatch table: every Vulkan call of the probe goes through it.
inline vk::DispatchLoaderDynamic& VulkanDispatcher = VULKAN_HPP_DEFAULT_DISPATCHER;

// The dispatcher's instance-level initialisation for a new instance, once the global one has run.
// The program's constructs InstanceInitLoader (a second opening of the library) on its first call;
// the test binaries' keep the vkGetInstanceProcAddr the global initialisation stored.
void InitInstanceDispatcher(VkInstance instance);
