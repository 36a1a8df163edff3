/*
 * Judges whether a Vulkan device's driver is recent enough. The device's PCI vendor picks the
 * adapter record, which supplies the driver date, while the device itself supplies the driver
 * version. The vendor verdict and the driver verdict are kept apart in the result.
 */
#include "adapters/adapter_checks.h"
#include "common/report.h"
#include "settings/settings.h"
#include "vulkan/vulkan_checks.h"

namespace {

// Vulkan driver versions, compared as whole numbers.
constexpr uint32_t MinimumAmdDriverVersion = 0x8000D7;
constexpr uint32_t MinimumIntelDriverVersion = 0x19630E;

// An NVIDIA device needs an NVIDIA or Microsoft OpenGL context, or none; not both at once.
bool OpenGLVendorFitsNvidia(VendorCode glVendor)
{
    return glVendor == VendorCode::Unknown || glVendor == VendorCode::Nvidia ||
           glVendor == VendorCode::Microsoft;
}

bool VersionAndDatePass(uint32_t driverVersion, uint32_t minimumVersion, uint32_t driverDate,
                        int32_t requiredDate)
{
    // A version equal to the minimum passes. A lower one fails at once, without the date check and
    // its output.
    if (driverVersion < minimumVersion) {
        Report(L"error: wrong driver version !\n");
        return false;
    }
    return CheckDriverDate(driverDate, static_cast<uint32_t>(requiredDate));
}

}  // namespace

DriverCheckResult CheckVulkanDriver(VendorCode glVendor,
                                    const VkPhysicalDeviceProperties2& properties,
                                    const Settings& settings)
{
    Report(L"Check driver version...\n");
    const VkPhysicalDeviceProperties& device = properties.properties;
    DriverCheckResult result = {false, false, VendorFromPciId(device.vendorID)};
    const AdapterRecord* adapter = FindAdapter(result.vendor, nullptr);
    if (adapter == nullptr) {
        Report(L"error: Adapter info not found !\n");
        return result;
    }
    // From here a known adapter is enough for the vendor verdict; only the NVIDIA branch can take
    // it back.
    result.vendorOk = true;
    switch (result.vendor) {
    case VendorCode::Nvidia:
        if (!OpenGLVendorFitsNvidia(glVendor)) {
            Report(L"error: Vendor must be the same as for OpenGL !\n");
            result.vendorOk = false;
        }
        // Runs even after a vendor mismatch: beside an AMD OpenGL context vendorOk is false, yet
        // driverOk still tells whether the date passes.
        result.driverOk = CheckDriverDate(adapter->driverDate,
                                          static_cast<uint32_t>(settings.vkNvDriverDate));
        break;
    case VendorCode::Amd:
        result.driverOk = VersionAndDatePass(device.driverVersion, MinimumAmdDriverVersion,
                                             adapter->driverDate, settings.vkAmdDriverDate);
        break;
    case VendorCode::Intel:
        result.driverOk = VersionAndDatePass(device.driverVersion, MinimumIntelDriverVersion,
                                             adapter->driverDate, settings.vkIntelDriverDate);
        break;
    // Other vendors have no rule here, so driverOk stays false.
    default:
        break;
    }
    return result;
}
