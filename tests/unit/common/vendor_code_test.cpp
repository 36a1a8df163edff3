#include "common/vendor_code.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
    const char* name;
    VendorCode expected;
};

TEST(VendorFromName, ClassifiesByTheFirstRowFoundInTableOrder)
{
    const NameCase cases[] = {
        {"NVIDIA Corporation", VendorCode::Nvidia},
        {"ATI Technologies Inc.", VendorCode::Amd},  // "ati " with its blank
        {"Intel", VendorCode::Intel},
        {"Microsoft Corporation", VendorCode::Microsoft},
        {"Advanced Micro Devices, Inc.", VendorCode::Unknown},
        {"AMD Radeon", VendorCode::Amd},
        {"Radeon Pro", VendorCode::Amd},
        // Row order decides, not the position in the text.
        {"Intel with NVIDIA", VendorCode::Nvidia},
        {"Radeon by Intel", VendorCode::Intel},
        {"AMD via Microsoft", VendorCode::Microsoft},
        // "ati" without its blank, at the end or inside a word, is no vendor.
        {"Corporati", VendorCode::Unknown},
        {"Corporation", VendorCode::Unknown},
        {"ati", VendorCode::Unknown},
        // Substrings inside longer words count.
        {"Camden", VendorCode::Amd},
        {"Mesa/X.org", VendorCode::Unknown},
        {"", VendorCode::Unknown},
        {nullptr, VendorCode::Unknown},
        // Only A to Z fold: an accented capital stays a capital.
        {"\xC9NVIDIA", VendorCode::Nvidia},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(VendorFromName(c.name), c.expected) << (c.name ? c.name : "(null)");
}

TEST(VendorFromName, ClassifiesA255ByteTextWholeAndCutsLongerOnes)
{
    std::string text(249, 'x');
    text += "nvidia";  // ends at byte 255
    ASSERT_EQ(text.size(), 255u);
    EXPECT_EQ(VendorFromName(text.c_str()), VendorCode::Nvidia);

    std::string longer(250, 'x');
    longer += "nvidia";  // its last byte falls past the 255 kept
    EXPECT_EQ(VendorFromName(longer.c_str()), VendorCode::Unknown);
}

TEST(VendorFromLowerName, DoesNotLowerCaseItself)
{
    EXPECT_EQ(VendorFromLowerName(L"NVIDIA"), VendorCode::Unknown);
    EXPECT_EQ(VendorFromLowerName(L"nvidia geforce"), VendorCode::Nvidia);
    EXPECT_EQ(VendorFromLowerName(L"ati radeon"), VendorCode::Amd);
}

TEST(VendorFromPciId, KnowsThreeVendorsAndNeverMicrosoft)
{
    EXPECT_EQ(VendorFromPciId(0x10DE), VendorCode::Nvidia);
    EXPECT_EQ(VendorFromPciId(0x1002), VendorCode::Amd);
    EXPECT_EQ(VendorFromPciId(0x8086), VendorCode::Intel);
    for (uint32_t id : {0u, 0x1414u, 0x10005u, 0x10DE0000u, 0xFFFFFFFFu})
        EXPECT_EQ(VendorFromPciId(id), VendorCode::Unknown) << id;
}

}  // namespace
