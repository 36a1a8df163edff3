/*
 * Plays the Vulkan runtime in memory. FakeGetInstanceProcAddr hands out the fake commands by name;
 * each of the others logs itself, then answers from the active FakeVulkan and leaves there what
 * the caller passed, for the test to inspect. ScopedFakeVulkan chooses the active world, and a
 * command called without one aborts. Physical device handles are a base number plus an index into
 * the world's device list, which leads every device query back to the test's own record.
 * SupportedDevice builds a complete record for a test to alter.
 */
#include "fake_vulkan.h"

#include <algorithm>
#include <cstring>

namespace {

// Set and put back by ScopedFakeVulkan, which remembers the previous value, so scopes may nest as
// long as they end in reverse order.
FakeVulkan* World = nullptr;

constexpr uintptr_t DeviceHandleBase = 0xba5e0000;

FakeVulkan& Active()
{
    // A fake command called with no active FakeVulkan is a fault of the test itself.
    if (World == nullptr)
        std::abort();
    return *World;
}

void Log(const char* command)
{
    Active().calls.push_back(command);
}

FakeVulkanDevice& DeviceOf(VkPhysicalDevice handle)
{
    // A handle below the base, null included, wraps round to a huge index, so the one comparison
    // catches bad handles on both sides. With two devices 0xba5e0001 gives index 1, while
    // 0xba5e0002 aborts.
    size_t index = reinterpret_cast<uintptr_t>(handle) - DeviceHandleBase;
    if (index >= Active().devices.size())
        std::abort();
    return Active().devices[index];
}

// The Vulkan rule for a two-call enumeration: the count alone, or at most `capacity` elements.
template <class Element, class Source, class Fill>
VkResult Enumerate(const std::vector<Source>& all, uint32_t* count, Element* elements,
                   VkResult countResult, VkResult listResult, Fill fill)
{
    // The count is written even when countResult is an error, so a test can check that the caller
    // looks at the result first.
    if (elements == nullptr) {
        *count = static_cast<uint32_t>(all.size());
        return countResult;
    }
    // The result is not worked out from the sizes. With three elements and room for two, two are
    // written and count becomes 2, but VK_INCOMPLETE comes back only if the test chose it as
    // listResult.
    uint32_t written = std::min<uint32_t>(*count, static_cast<uint32_t>(all.size()));
    for (uint32_t i = 0; i < written; ++i)
        fill(elements[i], all[i], i);
    *count = written;
    return listResult;
}

// A name of 256 characters or more fills extensionName whole, without a terminator.
void FillExtension(VkExtensionProperties& element, const std::string& name, uint32_t)
{
    // Clearing comes first because string::copy adds no terminator; the zeros left behind the name
    // end it when it is shorter than the array.
    element = {};
    name.copy(element.extensionName, VK_MAX_EXTENSION_NAME_SIZE);
    element.specVersion = 1;
}

VKAPI_ATTR VkResult VKAPI_CALL EnumerateInstanceExtensionProperties(
    const char*, uint32_t* count, VkExtensionProperties* properties)
{
    Log("vkEnumerateInstanceExtensionProperties");
    FakeVulkan& world = Active();
    return Enumerate(world.instanceExtensions, count, properties,
                     world.instanceExtensionCountResult, world.instanceExtensionListResult,
                     FillExtension);
}

VKAPI_ATTR VkResult VKAPI_CALL CreateInstance(const VkInstanceCreateInfo* info,
                                              const VkAllocationCallbacks*, VkInstance* instance)
{
    Log("vkCreateInstance");
    FakeVulkan& world = Active();
    // Counts attempts, including those that are about to fail, so it matches destroyedInstances
    // only when every creation gave an instance.
    ++world.createdInstances;
    // This copy is shallow: the name pointers inside still refer to the caller's memory and are
    // good only as long as that is. The extension names below become strings of their own. The
    // caller must supply pApplicationInfo.
    world.application = *info->pApplicationInfo;
    world.createdWithExtensions.assign(info->ppEnabledExtensionNames,
                                       info->ppEnabledExtensionNames + info->enabledExtensionCount);
    // With createNullInstance the call reports success but leaves the caller's handle as it was.
    if (world.createInstanceResult == VK_SUCCESS && !world.createNullInstance)
        *instance = FakeInstance;
    return world.createInstanceResult;
}

VKAPI_ATTR void VKAPI_CALL DestroyInstance(VkInstance instance, const VkAllocationCallbacks*)
{
    Log("vkDestroyInstance");
    // Stricter than Vulkan, which lets a null instance be destroyed: here null aborts as well, so
    // a caller that destroys what it never got is noticed.
    if (instance != FakeInstance)
        std::abort();
    ++Active().destroyedInstances;
}

VKAPI_ATTR VkResult VKAPI_CALL EnumeratePhysicalDevices(VkInstance, uint32_t* count,
                                                        VkPhysicalDevice* devices)
{
    Log("vkEnumeratePhysicalDevices");
    FakeVulkan& world = Active();
    VkResult result = Enumerate(world.devices, count, devices, world.deviceCountResult,
                                world.deviceListResult,
                                [](VkPhysicalDevice& element, const FakeVulkanDevice&,
                                   uint32_t i) { element = FakeDeviceHandle(i); });
    // Applied after the handles are written, so the count can disagree with them. With one device
    // and deviceListCount 0, the count call says 1 and the list call then leaves 0, as if the
    // device had gone in between.
    if (devices != nullptr && world.deviceListCount >= 0)
        *count = static_cast<uint32_t>(world.deviceListCount);
    return result;
}

VKAPI_ATTR VkResult VKAPI_CALL EnumerateDeviceExtensionProperties(
    VkPhysicalDevice handle, const char* layer, uint32_t* count, VkExtensionProperties* properties)
{
    Log("vkEnumerateDeviceExtensionProperties");
    // Only the device's own extensions are modelled, not those of a layer.
    if (layer != nullptr)
        std::abort();
    FakeVulkanDevice& device = DeviceOf(handle);
    // A list that shrank since the count: the list call has only its first entries.
    std::vector<std::string> listed = device.extensions;
    // With three extensions and extensionListCount 1, the count call reports 3 and the list call
    // 1. A value at or above the real size changes nothing, and the device's own list is never
    // shortened because this works on a copy.
    if (properties != nullptr && device.extensionListCount >= 0 &&
        static_cast<size_t>(device.extensionListCount) < listed.size())
        listed.resize(static_cast<size_t>(device.extensionListCount));
    return Enumerate(listed, count, properties, device.extensionCountResult,
                     device.extensionListResult, FillExtension);
}

// Copies the body of `source` into the chained structure, keeping its sType and pNext.
template <class Structure>
void FillLink(void* link, const Structure& source)
{
    // Assigning the whole structure would also copy the source's pNext and cut off the rest of the
    // caller's chain, which the loop in GetPhysicalDeviceFeatures2 still has to follow. Both
    // header members are therefore saved first and put back afterwards.
    auto* target = static_cast<Structure*>(link);
    VkStructureType type = target->sType;
    void* next = target->pNext;
    *target = source;
    target->sType = type;
    target->pNext = next;
}

std::vector<VkStructureType> ChainTypes(void* head)
{
    std::vector<VkStructureType> types;
    // Every structure in a Vulkan chain begins with sType and pNext, so the links can be walked
    // without knowing their full types.
    for (auto* link = static_cast<VkBaseOutStructure*>(head); link != nullptr; link = link->pNext) {
        types.push_back(link->sType);
        // Sixteen links pass; the seventeenth aborts.
        if (types.size() > 16)  // an endless chain
            std::abort();
    }
    return types;
}

VKAPI_ATTR void VKAPI_CALL GetPhysicalDeviceProperties2(VkPhysicalDevice handle,
                                                        VkPhysicalDeviceProperties2* properties)
{
    Log("vkGetPhysicalDeviceProperties2");
    const FakeVulkanDevice& device = DeviceOf(handle);
    // Recording the chain first also protects the loop below: a chain that loops back on itself
    // aborts in ChainTypes before anything walks it again.
    Active().propertiesChain = ChainTypes(properties->pNext);
    properties->properties = device.properties;
    for (auto* link = static_cast<VkBaseOutStructure*>(properties->pNext); link != nullptr;
         link = link->pNext) {
        // Only the members the fake has a value for are written. The rest of these structures, and
        // links of other types, keep what the caller put there.
        if (link->sType == VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PUSH_DESCRIPTOR_PROPERTIES_KHR) {
            reinterpret_cast<VkPhysicalDevicePushDescriptorPropertiesKHR*>(link)
                ->maxPushDescriptors = device.maxPushDescriptors;
        } else if (link->sType == VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_PROPERTIES) {
            reinterpret_cast<VkPhysicalDeviceVulkan12Properties*>(link)
                ->supportedDepthResolveModes = device.supportedDepthResolveModes;
        }
    }
}

VKAPI_ATTR void VKAPI_CALL GetPhysicalDeviceFeatures2(VkPhysicalDevice handle,
                                                      VkPhysicalDeviceFeatures2* features)
{
    Log("vkGetPhysicalDeviceFeatures2");
    const FakeVulkanDevice& device = DeviceOf(handle);
    Active().featuresChain = ChainTypes(features->pNext);
    features->features = device.features;
    for (auto* link = static_cast<VkBaseOutStructure*>(features->pNext); link != nullptr;
         link = link->pNext) {
        switch (link->sType) {
        case VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_1_FEATURES:
            FillLink(link, device.vulkan11Features);
            break;
        case VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES:
            FillLink(link, device.vulkan12Features);
            break;
        case VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_EXTENDED_DYNAMIC_STATE_FEATURES_EXT:
            // The device record holds just this one flag and no whole structure, so there is
            // nothing for FillLink to copy.
            reinterpret_cast<VkPhysicalDeviceExtendedDynamicStateFeaturesEXT*>(link)
                ->extendedDynamicState = device.extendedDynamicState;
            break;
        default:
            break;
        }
    }
}

VKAPI_ATTR void VKAPI_CALL GetPhysicalDeviceMemoryProperties(
    VkPhysicalDevice handle, VkPhysicalDeviceMemoryProperties* memory)
{
    Log("vkGetPhysicalDeviceMemoryProperties");
    const FakeVulkanDevice& device = DeviceOf(handle);
    // The count is the last slot with a size, plus one, so an empty slot before it still counts.
    // Sizes in slots 0 and 1 give 2; a size in slot 2 alone gives 3. Memory types are not filled
    // in.
    uint32_t count = 0;
    for (uint32_t slot = 0; slot < VK_MAX_MEMORY_HEAPS; ++slot) {
        memory->memoryHeaps[slot] = device.heaps[slot];
        if (device.heaps[slot].size != 0)
            count = slot + 1;
    }
    memory->memoryHeapCount = count;
}

VKAPI_ATTR void VKAPI_CALL GetPhysicalDeviceQueueFamilyProperties(
    VkPhysicalDevice handle, uint32_t* count, VkQueueFamilyProperties* families)
{
    Log("vkGetPhysicalDeviceQueueFamilyProperties");
    if (families != nullptr)
        std::abort();  // the checks ask for the count only
    *count = DeviceOf(handle).queueFamilyCount;
}

// Functions are kept under one common pointer type, as Vulkan returns them; the caller must cast
// back to the command's real type before calling.
struct Command {
    const char* name;
    PFN_vkVoidFunction function;
};

#define COMMAND(name, function) {name, reinterpret_cast<PFN_vkVoidFunction>(function)}

// A new fake command can be found only once it is listed here; a name without an entry is answered
// with null, as if the runtime lacked it.
const Command Commands[] = {
    COMMAND("vkGetInstanceProcAddr", FakeGetInstanceProcAddr),
    COMMAND("vkEnumerateInstanceExtensionProperties", EnumerateInstanceExtensionProperties),
    COMMAND("vkCreateInstance", CreateInstance),
    COMMAND("vkDestroyInstance", DestroyInstance),
    COMMAND("vkEnumeratePhysicalDevices", EnumeratePhysicalDevices),
    COMMAND("vkEnumerateDeviceExtensionProperties", EnumerateDeviceExtensionProperties),
    COMMAND("vkGetPhysicalDeviceProperties2", GetPhysicalDeviceProperties2),
    COMMAND("vkGetPhysicalDeviceFeatures2", GetPhysicalDeviceFeatures2),
    COMMAND("vkGetPhysicalDeviceMemoryProperties", GetPhysicalDeviceMemoryProperties),
    COMMAND("vkGetPhysicalDeviceQueueFamilyProperties", GetPhysicalDeviceQueueFamilyProperties),
};

#undef COMMAND

}  // namespace

// CreateInstance gives out this one value and DestroyInstance accepts no other.
const VkInstance FakeInstance = reinterpret_cast<VkInstance>(static_cast<uintptr_t>(0xba5eba11));

// The index is not checked here. One past the device list gives a handle on which DeviceOf aborts.
VkPhysicalDevice FakeDeviceHandle(size_t index)
{
    return reinterpret_cast<VkPhysicalDevice>(DeviceHandleBase + index);
}

PFN_vkVoidFunction VKAPI_CALL FakeGetInstanceProcAddr(VkInstance, const char* name)
{
    // Looked at before the table, so a test can take away a command the fake does have. The
    // instance argument plays no part in the lookup.
    const std::vector<std::string>& nulls = Active().nullCommands;
    if (std::find(nulls.begin(), nulls.end(), name) != nulls.end())
        return nullptr;
    for (const Command& command : Commands) {
        if (std::strcmp(command.name, name) == 0)
            return command.function;
    }
    return nullptr;
}

FakeVulkanDevice SupportedDevice()
{
    // Everything not set below is zero, except extensionListCount, which keeps its default of -1
    // and so leaves the list call whole.
    FakeVulkanDevice device = {};
    device.extensions = {"VK_KHR_swapchain", "VK_KHR_push_descriptor",
                         "VK_EXT_extended_dynamic_state"};
    device.extensionCountResult = VK_SUCCESS;
    device.extensionListResult = VK_SUCCESS;
    device.properties.apiVersion = VK_MAKE_API_VERSION(0, 1, 3, 0);
    device.properties.driverVersion = 0xba5eba11;
    device.properties.vendorID = 0x10DE;
    device.properties.deviceID = 0xba5e;
    device.properties.deviceType = VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
    std::strcpy(device.properties.deviceName, "Fake GPU 0xba5eba11");
    device.maxPushDescriptors = 32;
    device.supportedDepthResolveModes = VK_RESOLVE_MODE_SAMPLE_ZERO_BIT;

    // Features not named here stay VK_FALSE. When a check starts to require another one, it has to
    // be added here, or this device no longer passes.
    VkPhysicalDeviceFeatures& f = device.features;
    f.fillModeNonSolid = f.shaderFloat64 = f.logicOp = f.geometryShader = VK_TRUE;
    f.tessellationShader = f.shaderTessellationAndGeometryPointSize = VK_TRUE;
    f.shaderSampledImageArrayDynamicIndexing = f.imageCubeArray = f.sampleRateShading = VK_TRUE;
    f.samplerAnisotropy = f.fragmentStoresAndAtomics = f.dualSrcBlend = VK_TRUE;
    f.multiDrawIndirect = f.wideLines = f.independentBlend = VK_TRUE;
    f.vertexPipelineStoresAndAtomics = f.drawIndirectFirstInstance = VK_TRUE;
    device.vulkan11Features.multiview = device.vulkan11Features.shaderDrawParameters = VK_TRUE;
    VkPhysicalDeviceVulkan12Features& v12 = device.vulkan12Features;
    v12.descriptorBindingPartiallyBound = v12.descriptorBindingVariableDescriptorCount = VK_TRUE;
    v12.descriptorBindingSampledImageUpdateAfterBind = v12.separateDepthStencilLayouts = VK_TRUE;
    v12.descriptorIndexing = v12.shaderSampledImageArrayNonUniformIndexing = VK_TRUE;
    device.extendedDynamicState = VK_TRUE;

    // 32 GiB without flags, then 8 GiB of device-local memory in slot 1, so code that looks only
    // at the first heap finds the wrong one. The ull suffix matters: 32 << 30 does not fit a
    // 32-bit int.
    device.heaps[0] = {32ull << 30, 0};
    device.heaps[1] = {8ull << 30, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT};
    device.queueFamilyCount = 1;
    return device;
}

ScopedFakeVulkan::ScopedFakeVulkan(FakeVulkan& world, bool withInstance)
    : savedDispatcher_(VulkanDispatcher), savedWorld_(World)
{
    // The world must be active before the dispatcher is filled, because filling it calls
    // FakeGetInstanceProcAddr, which aborts without one.
    World = &world;
    if (withInstance) {
        VulkanDispatcher.init(FakeGetInstanceProcAddr);
        InitInstanceDispatcher(FakeInstance);
    }
}

ScopedFakeVulkan::~ScopedFakeVulkan()
{
    // The dispatcher goes back as well, since it may hold pointers to the fake commands, which
    // cannot run once no world is active.
    VulkanDispatcher = savedDispatcher_;
    World = savedWorld_;
}
