#pragma once

#include <cstdint>

// The memory verdict of the OpenGL and the Vulkan memory checks; callers compare it as a number.
namespace memory_class {
enum MemoryClass : int32_t {
    Insufficient = 0,
    Low = 1,
    Ok = 2,
    Large = 3,  // only the Vulkan check answers it
};
}  // namespace memory_class
using memory_class::MemoryClass;
