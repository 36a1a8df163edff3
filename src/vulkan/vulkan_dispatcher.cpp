// The one definition of VulkanDispatcher's storage. It opens nothing, so the program and the test
// binaries share it.
#include "vulkan/vulkan_loader.h"

VULKAN_HPP_DEFAULT_DISPATCH_LOADER_DYNAMIC_STORAGE
