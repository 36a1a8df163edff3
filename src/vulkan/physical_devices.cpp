/*
 * Lists the instance's physical devices, judges each one and merges the verdicts into one result
 * mask. For each device the feature check fills a shared property record that the driver check
 * reads, while memory and queue families are queried separately; the vendor and these results then
 * decide the verdict. Bits of supported devices are ORed together, while a driver update hint is
 * held back until all devices have been judged.
 */
#include <vector>

#include "common/report.h"
#include "common/result_mask.h"
#include "settings/settings.h"
#include "vulkan/vulkan_checks.h"
#include "vulkan/vulkan_loader.h"

namespace {

// False after the error line; VK_INCOMPLETE only warns.
bool EnumerationGoesOn(VkResult result)
{
    if (result == VK_SUCCESS)
        return true;
    // From the second call this means more devices exist than the list had room for; those that
    // were written are still checked.
    if (result == VK_INCOMPLETE) {
        Report(L"warning: enumerate physical devices incomplete !\n");
        return true;
    }
    Report(L"error: enumerate physical devices fails !\n");
    return false;
}

// False after a failed enumeration or when there is no device; the lines are printed here. The
// list holds the devices the second call returned, which may be fewer than it first counted.
bool ListDevices(VkInstance instance, std::vector<VkPhysicalDevice>& devices)
{
    Report(L"Preparing physical devices ...\n");
    PFN_vkEnumeratePhysicalDevices enumerate = VulkanDispatcher.vkEnumeratePhysicalDevices;
    uint32_t count = 0;
    // A null entry point is a failed enumeration.
    if (!EnumerationGoesOn(enumerate != nullptr ? enumerate(instance, &count, nullptr)
                                                : VK_ERROR_INITIALIZATION_FAILED))
        return false;
    if (count == 0) {
        Report(L"error: No physical devices found !\n");
        return false;
    }
    Report(L"Enumerate %d physical device...\n", count);
    devices.assign(count, VK_NULL_HANDLE);
    if (!EnumerationGoesOn(enumerate(instance, &count, devices.data())))
        return false;
    // Drops the null handles behind the returned ones: with 3 counted and 2 returned, the third
    // slot goes. A second count of 0 leaves an empty list and still answers true.
    if (count < devices.size())
        devices.resize(count);
    return true;
}

uint32_t QueueFamilyCount(VkPhysicalDevice device)
{
    uint32_t count = 0;
    if (VulkanDispatcher.vkGetPhysicalDeviceQueueFamilyProperties != nullptr)
        VulkanDispatcher.vkGetPhysicalDeviceQueueFamilyProperties(device, &count, nullptr);
    return count;
}

struct DeviceVerdict {
    uint32_t bits;
    bool updateHint;
};

DeviceVerdict CheckDevice(VkPhysicalDevice device, VkPhysicalDeviceProperties2& properties,
                          VendorCode glVendor, const Settings& settings)
{
    // The order matters: CheckDeviceFeatures resets and fills the properties that
    // CheckVulkanDriver reads next. No check is skipped because an earlier one failed.
    bool features = CheckDeviceFeatures(device, properties);
    DriverCheckResult driver = CheckVulkanDriver(glVendor, properties, settings);
    MemoryClass memory = CheckDeviceMemory(device);
    uint32_t queueFamilies = QueueFamilyCount(device);
    if (queueFamilies == 0)
        Report(L"error: QueueFamily count is 0 !\n");
    bool allowed = IsVKVendorAllowed(driver.vendor, settings);

    // Low, Ok and Large count as enough only while Insufficient stays the lowest value of
    // MemoryClass.
    bool memoryCounts = memory > MemoryClass::Insufficient;
    if (!allowed) {
        Report(L"error: The vendor is not supported\n\n");
        Report(L"* The device is NOT supported\n");
        return {0, false};
    }
    if (features && memoryCounts && driver.driverOk && queueFamilies > 0 && driver.vendorOk) {
        Report(L"* The device is supported\n");
        uint32_t vendor = static_cast<uint32_t>(driver.vendor);
        // The same vendor value is shifted to two places in the mask; the memory one is filled for
        // MemoryClass::Ok alone, not for Low or Large.
        uint32_t bits = vendor << VKSupportedShift;
        if (memory == MemoryClass::Ok)
            bits |= vendor << MemoryFlagShift;
        return {bits, false};
    }
    // Reached only with an allowed vendor. Missing features or queue families do not stop the
    // hint, but too little memory does.
    if (memoryCounts && !driver.driverOk && driver.vendorOk) {
        Report(L"* The device is NOT supported\n");
        Report(L"* Driver update could help\n");
        return {0, true};
    }
    Report(L"* The device is NOT supported\n");
    return {0, false};
}

}  // namespace

uint32_t CheckPhysicalDevices(VkInstance instance, VendorCode glVendor, const Settings& settings)
{
    std::vector<VkPhysicalDevice> devices;
    if (!ListDevices(instance, devices))
        return 0;

    uint32_t bits = devices.empty() ? 0u : static_cast<uint32_t>(ResultMask::VKDevicesFound);
    bool updateHint = false;
    VkPhysicalDeviceProperties2 properties = {};
    for (VkPhysicalDevice device : devices) {
        DeviceVerdict verdict = CheckDevice(device, properties, glVendor, settings);
        bits |= verdict.bits;
        updateHint = updateHint || verdict.updateHint;
    }
    // A hint is dropped when any device of any vendor is supported.
    if ((bits & ResultMask::VKSupported) == 0 && updateHint)
        bits |= ResultMask::VKDriverUpdateHint;

    // Prints the whole mask, so the number also carries the devices-found and hint bits; the names
    // after it come from the vendor bits.
    Report(L"\nSupportedVendors: %#x (", bits);
    if ((bits & ResultMask::VKSupportedNvidia) != 0)
        Report(L" NVIDIA");
    if ((bits & ResultMask::VKSupportedAmd) != 0)
        Report(L" AMD");
    if ((bits & ResultMask::VKSupportedIntel) != 0)
        Report(L" INTEL");
    Report(L" )\n");
    return bits;
}
