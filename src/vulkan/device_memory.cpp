#include <algorithm>
#include <cstdint>

#include "common/report.h"
#include "vulkan/vulkan_checks.h"
#include "vulkan/vulkan_loader.h"

namespace {

// Heap sizes in bytes; each comparison is strict "larger than".
constexpr VkDeviceSize DecidingHeapAbove = 0x6A400000;  // 1700 MiB
constexpr VkDeviceSize LowUpTo = 0xE7400000;            // 3700 MiB
constexpr VkDeviceSize LargeAbove = 0x3D5400000;        // 15700 MiB

}  // namespace

MemoryClass CheckDeviceMemory(VkPhysicalDevice device)
{
    Report(L"Check memory...\n");
    // A null entry point leaves the record empty: no heap decides.
    VkPhysicalDeviceMemoryProperties memory = {};
    if (VulkanDispatcher.vkGetPhysicalDeviceMemoryProperties != nullptr)
        VulkanDispatcher.vkGetPhysicalDeviceMemoryProperties(device, &memory);

    // Every slot, whatever memoryHeapCount says; unfilled ones keep the size 0. A size past
    // what the printed count of MiB holds prints as its largest value, not as a negative one.
    for (uint32_t slot = 0; slot < VK_MAX_MEMORY_HEAPS; ++slot) {
        const VkMemoryHeap& heap = memory.memoryHeaps[slot];
        if (heap.size == 0)
            continue;
        Report(L"Heap %d size: %d MB\n", slot,
               static_cast<int32_t>(std::min<VkDeviceSize>(heap.size >> 20, INT32_MAX)));
        if ((heap.flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT) == 0 || heap.size <= DecidingHeapAbove)
            continue;
        if (heap.size <= LowUpTo) {
            Report(L"Memory less than 4GB\n");
            return MemoryClass::Low;
        }
        Report(L"Memory OK\n");
        return heap.size > LargeAbove ? MemoryClass::Large : MemoryClass::Ok;
    }
    Report(L"Error ! Memory is less than 2GB !\n");
    return MemoryClass::Insufficient;
}
