#pragma once

#include <cstdint>

// The run's findings, printed last and returned as the exit code. The vendor groups hold a
// vendor's VendorCode shifted by the group's first bit: 0, 8 and 24.
// Spelt ResultMask::RemoteSession; a mask itself is a plain uint32_t.
namespace result_mask {
enum ResultMask : uint32_t {
    GLSupportedNvidia = 0x1,
    GLSupportedAmd = 0x2,
    GLSupportedIntel = 0x4,
    GLDriverFailed = 0x10,
    SwitchableGraphics = 0x20,
    VKSupportedNvidia = 0x100,
    VKSupportedAmd = 0x200,
    VKSupportedIntel = 0x400,
    VKDriverUpdateHint = 0x1000,
    VKDevicesFound = 0x2000,
    RemoteSession = 0x10000,
    MemoryFlagNvidia = 0x01000000,
    MemoryFlagAmd = 0x02000000,
    MemoryFlagIntel = 0x04000000,

    GLSupported = 0x7,
    VKSupported = 0x700,
    MemoryFlag = 0x07000000,
    AnySupported = GLSupported | VKSupported,
};
}  // namespace result_mask
using result_mask::ResultMask;

constexpr int VKSupportedShift = 8;
constexpr int MemoryFlagShift = 24;
