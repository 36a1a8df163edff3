#pragma once

#include <cstdint>

// One bit per graphics vendor, so that a vendor's bit in each group of the result mask is its
// code shifted by the group's first bit. The enumerators live in a namespace of their own and are
// spelt VendorCode::Nvidia; the values convert to int32 for the mask arithmetic.
namespace vendor_code {
enum VendorCode : int32_t {
    Unknown = 0,
    Nvidia = 1,
    Amd = 2,
    Intel = 4,
    Microsoft = 8,
};
}  // namespace vendor_code
using vendor_code::VendorCode;

// Narrow text, or null: widened into 256 characters, lower-cased, then classified.
VendorCode VendorFromName(const char* name);
// Wide text that the caller has already lower-cased.
VendorCode VendorFromLowerName(const wchar_t* lowerName);
// The PCI vendor id that Vulkan reports; never answers Microsoft.
VendorCode VendorFromPciId(uint32_t pciVendorId);
