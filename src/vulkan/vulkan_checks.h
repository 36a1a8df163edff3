#pragma once

#include <cstdint>
#include <vector>

#include <vulkan/vulkan.h>

#include "common/memory_class.h"
#include "common/vendor_code.h"

struct Settings;

// The Vulkan probe: opens the instance, checks every physical device and prints the Vulkan
// verdict. Answers the Vulkan bits of the result mask, 0 when the bootstrap fails.
uint32_t CheckVulkan(VendorCode glVendor, const Settings& settings);

// CheckVulkan once the library's vkGetInstanceProcAddr is known: everything from the global
// initialisation of VulkanDispatcher on.
uint32_t CheckVulkanWith(PFN_vkGetInstanceProcAddr getInstanceProcAddr, VendorCode glVendor,
                         const Settings& settings);

// Empties `extensions` and appends the required instance extensions the runtime lists, in its
// order; true when all four are there. Prints nothing.
bool CollectInstanceExtensions(std::vector<const char*>& extensions);

// The device extensions, limits and features Bexolar needs. Resets `properties` first and fills
// it from the device whenever the device's extensions could be listed.
bool CheckDeviceFeatures(VkPhysicalDevice device, VkPhysicalDeviceProperties2& properties);

// The class of the device's first device-local heap above 1700 MiB.
MemoryClass CheckDeviceMemory(VkPhysicalDevice device);

struct DriverCheckResult {
    bool vendorOk;  // an adapter record was found and, for NVIDIA, agrees with the OpenGL vendor
    bool driverOk;  // the driver version and the adapter's driver date pass
    VendorCode vendor;
};

// The driver of the device whose properties CheckDeviceFeatures left in `properties`.
DriverCheckResult CheckVulkanDriver(VendorCode glVendor,
                                    const VkPhysicalDeviceProperties2& properties,
                                    const Settings& settings);

// Every physical device of the instance, with its verdict; answers the Vulkan bits of the result
// mask. The instance stays alive.
uint32_t CheckPhysicalDevices(VkInstance instance, VendorCode glVendor, const Settings& settings);
