/*
 * Takes Vulkan from an open library to a finished verdict: finds vkGetInstanceProcAddr, fills the
 * dispatch table, collects the required instance extensions, creates an instance, has its devices
 * checked and destroys it. The order is fixed, since the later steps call through entry points
 * that the earlier ones prepared. VulkanDispatcher and EnabledExtensions are shared state: the
 * first carries the Vulkan calls, the second hands the collected names to the instance creation. A
 * failed bootstrap step prints an error and answers 0.
 */
#include <cstring>
#include <iterator>

#include "common/report.h"
#include "common/result_mask.h"
#include "vulkan/vulkan_checks.h"
#include "vulkan/vulkan_loader.h"

namespace {

// In the order in which each extension's name is compared.
constexpr const char* RequiredInstanceExtensions[] = {
    "VK_KHR_surface",
    "VK_KHR_win32_surface",
    "VK_EXT_debug_utils",
    "VK_KHR_get_physical_device_properties2",
};
constexpr size_t RequiredInstanceExtensionCount = std::size(RequiredInstanceExtensions);

// Null when the instance could not be made. A null entry point counts as a failed creation.
VkInstance CreateInstance()
{
    if (VulkanDispatcher.vkCreateInstance == nullptr)
        return VK_NULL_HANDLE;
    VkApplicationInfo application = {};
    application.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    application.pApplicationName = "Bexolar";
    application.applicationVersion = 2023;  // a plain number, not a Vulkan version
    application.pEngineName = "RaroroziZidoru";
    application.engineVersion = 2023;
    // The devices are later asked for Vulkan 1.1 and 1.2 structures, so this must not drop below
    // 1.2.
    application.apiVersion = VK_MAKE_API_VERSION(0, 1, 3, 0);

    VkInstanceCreateInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    // The record only points to the application info and to the storage of EnabledExtensions; both
    // must stay unchanged until vkCreateInstance returns.
    info.pApplicationInfo = &application;
    info.enabledExtensionCount = static_cast<uint32_t>(EnabledExtensions.size());
    info.ppEnabledExtensionNames = EnabledExtensions.data();

    VkInstance instance = VK_NULL_HANDLE;
    if (VulkanDispatcher.vkCreateInstance(&info, nullptr, &instance) != VK_SUCCESS)
        return VK_NULL_HANDLE;
    return instance;
}

}  // namespace

bool CollectInstanceExtensions(std::vector<const char*>& extensions)
{
    // Emptied first, so a repeated call does not add to an earlier list. On a false answer after
    // the listing it keeps the names found so far.
    extensions.clear();
    PFN_vkEnumerateInstanceExtensionProperties enumerate =
        VulkanDispatcher.vkEnumerateInstanceExtensionProperties;
    if (enumerate == nullptr)
        return false;
    uint32_t count = 0;
    if (enumerate(nullptr, &count, nullptr) != VK_SUCCESS || count == 0)
        return false;
    // Zero-filled: an element the second call leaves unwritten has an empty name.
    std::vector<VkExtensionProperties> listed(count);
    if (enumerate(nullptr, &count, listed.data()) != VK_SUCCESS)
        return false;

    bool seen[RequiredInstanceExtensionCount] = {};
    for (const VkExtensionProperties& element : listed) {
        for (size_t i = 0; i < RequiredInstanceExtensionCount; ++i) {
            if (std::strncmp(element.extensionName, RequiredInstanceExtensions[i],
                             VK_MAX_EXTENSION_NAME_SIZE) == 0) {
                // The program's own constant is stored, not element.extensionName, whose storage
                // ends with the local vector when this function returns.
                extensions.push_back(RequiredInstanceExtensions[i]);
                seen[i] = true;
                break;
            }
        }
    }
    // The flags decide, not the length of the list: one name listed twice and another missing
    // would also give four entries.
    for (bool found : seen) {
        if (!found)
            return false;
    }
    return true;
}

uint32_t CheckVulkan(VendorCode glVendor, const Settings& settings)
{
    Report(L"\n---------------------\nChecking Vulkan ...\n");
    if (!VulkanLibraryOpen()) {
        Report(L"error: invalid dynamic loader!\n");
        return 0;
    }
    PFN_vkGetInstanceProcAddr getInstanceProcAddr = VulkanLibraryGetInstanceProcAddr();
    if (getInstanceProcAddr == nullptr) {
        Report(L"error: vkGetInstanceProcAddr is nullptr !\n");
        return 0;
    }
    return CheckVulkanWith(getInstanceProcAddr, glVendor, settings);
}

uint32_t CheckVulkanWith(PFN_vkGetInstanceProcAddr getInstanceProcAddr, VendorCode glVendor,
                         const Settings& settings)
{
    // Must come first: CollectInstanceExtensions and CreateInstance read their entry points from
    // this table.
    VulkanDispatcher.init(getInstanceProcAddr);
    if (!CollectInstanceExtensions(EnabledExtensions)) {
        Report(L"error: instance extension not supported !\n");
        return 0;
    }
    VkInstance instance = CreateInstance();
    if (instance == VK_NULL_HANDLE) {
        Report(L"error: createInstance failed!\n");
        return 0;
    }
    // Physical device functions are looked up through an instance, so their entry points are
    // filled in here, before CheckPhysicalDevices uses them.
    InitInstanceDispatcher(instance);

    uint32_t deviceBits = CheckPhysicalDevices(instance, glVendor, settings);
    if (VulkanDispatcher.vkDestroyInstance != nullptr)
        VulkanDispatcher.vkDestroyInstance(instance, nullptr);

    if ((deviceBits & ResultMask::VKSupported) != 0)
        Report(L"\n* Vulkan is supported \n");
    else
        Report(L"\n* Vulkan is NOT supported !\n");
    return deviceBits;
}
