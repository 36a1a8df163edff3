#include "common/vendor_code.h"

#include <cwchar>

#include "common/text.h"

namespace {

struct VendorWord {
    const wchar_t* word;
    VendorCode vendor;
};

// The first row found decides, whatever its position in the text. "ati " keeps its blank.
constexpr VendorWord VendorWords[] = {
    {L"nvidia", VendorCode::Nvidia},
    {L"intel", VendorCode::Intel},
    {L"microsoft", VendorCode::Microsoft},
    {L"amd", VendorCode::Amd},
    {L"ati ", VendorCode::Amd},
    {L"radeon", VendorCode::Amd},
};

}  // namespace

VendorCode VendorFromLowerName(const wchar_t* lowerName)
{
    for (const VendorWord& row : VendorWords) {
        if (std::wcsstr(lowerName, row.word) != nullptr)
            return row.vendor;
    }
    return VendorCode::Unknown;
}

VendorCode VendorFromName(const char* name)
{
    // A longer text is cut to its first 255 bytes by the bounded widening.
    wchar_t wide[256];
    FormatText(wide, 256, L"%S", name);
    LowerCaseAscii(wide, 256);
    return VendorFromLowerName(wide);
}

VendorCode VendorFromPciId(uint32_t pciVendorId)
{
    switch (pciVendorId) {
    case 0x1002: return VendorCode::Amd;
    case 0x10DE: return VendorCode::Nvidia;
    case 0x8086: return VendorCode::Intel;
    default: return VendorCode::Unknown;
    }
}
