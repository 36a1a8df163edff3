/*
 * Checks how a driver version text becomes a release number. The parse splits the text into four
 * numbers, and the conversion then folds the last two into a release number, in place, if the
 * record's vendor is Nvidia. Tables of cases run each step alone, then both in sequence on one
 * record, where the conversion works on what the parse stored.
 */
#include "common/adapter_record.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using Version = std::array<int32_t, 4>;

TEST(ParseVersionString, SplitsAtDotsAndDashes)
{
    struct Case {
        const wchar_t* text;
        Version parts;
        bool atLeastTwo;
    };
    // Empty tokens are skipped, a token that does not read as a number still takes a place as 0,
    // and numbers after the fourth are dropped. One number alone is stored, yet the answer is
    // false.
    const Case cases[] = {
        {L"31.0.15.5222", {31, 0, 15, 5222}, true},
        {L"23.20.1-2", {23, 20, 1, 2}, true},
        {L"1-2-3", {1, 2, 3, 0}, true},  // a '-' is never a minus sign
        {L"1.2.3.4.5", {1, 2, 3, 4}, true},
        {L"..7..8", {7, 8, 0, 0}, true},
        {L"7.8.", {7, 8, 0, 0}, true},
        {L"x2.1", {0, 1, 0, 0}, true},
        {L" +5.3x.9", {5, 3, 9, 0}, true},
        {L"99999999999.1", {2147483647, 1, 0, 0}, true},
        {L"10", {10, 0, 0, 0}, false},
        {L"...", {0, 0, 0, 0}, false},
        {L"", {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that the parse also writes the parts the text lacks: one left
        // untouched would not equal the expected 0.
        Version parts = {-1, -1, -1, -1};
        bool atLeastTwo = ParseVersionString(c.text, parts[0], parts[1], parts[2], parts[3]);
        EXPECT_EQ(parts, c.parts) << std::wstring(c.text).size() << " characters";
        EXPECT_EQ(atLeastTwo, c.atLeastTwo) << std::wstring(c.text).size() << " characters";
    }
}

TEST(ParseVersionString, ReadsOnlyTheFirst255Characters)
{
    // The fourth number begins at character 253: only its first two digits are within the cut.
    std::wstring text = L"1.2.3." + std::wstring(247, L'.') + L"4567";
    // 6 + 247 + 4 = 257, so a cut at 255 drops the digits 6 and 7.
    ASSERT_EQ(text.size(), 257u);
    Version parts = {};
    EXPECT_TRUE(ParseVersionString(text.c_str(), parts[0], parts[1], parts[2], parts[3]));
    EXPECT_EQ(parts, (Version{1, 2, 3, 45}));
}

TEST(ConvertNvidiaVersion, GivesTheReleaseNumberOfNvidiaRecordsOnly)
{
    struct Case {
        VendorCode vendor;
        Version before;
        Version after;
    };
    // The last digit of part 3 times 100 plus part 4 / 100 comes first, then part 4 % 100, then
    // two zeros: 15 and 5222 give 500 + 52 = 552 and 22. For -1 the sum is 500 + 42949672.
    const Case cases[] = {
        {VendorCode::Nvidia, {31, 0, 15, 5222}, {552, 22, 0, 0}},
        {VendorCode::Nvidia, {32, 0, 15, 6094}, {560, 94, 0, 0}},
        {VendorCode::Nvidia, {27, 21, 14, 6589}, {465, 89, 0, 0}},
        {VendorCode::Nvidia, {31, 0, 15, 5}, {500, 5, 0, 0}},
        {VendorCode::Nvidia, {0, 0, 0, 0}, {0, 0, 0, 0}},
        // Unsigned arithmetic: -1 reads as 4294967295.
        {VendorCode::Nvidia, {1, 1, -1, -1}, {42950172, 95, 0, 0}},
        {VendorCode::Amd, {31, 0, 15, 5222}, {31, 0, 15, 5222}},
        {VendorCode::Intel, {31, 0, 15, 5222}, {31, 0, 15, 5222}},
        {VendorCode::Unknown, {31, 0, 15, 5222}, {31, 0, 15, 5222}},
    };
    for (const Case& c : cases) {
        AdapterRecord record = {};
        record.vendor = c.vendor;
        for (int i = 0; i < 4; ++i)
            record.driverVersion[i] = c.before[i];
        record.ConvertNvidiaVersion();
        Version after = {record.driverVersion[0], record.driverVersion[1],
                         record.driverVersion[2], record.driverVersion[3]};
        EXPECT_EQ(after, c.after) << "vendor " << c.vendor << ", part 4 " << c.before[3];
    }
}

TEST(ConvertNvidiaVersion, TakesTheParsedWindowsVersion)
{
    struct Case {
        const wchar_t* text;
        Version after;
    };
    const Case cases[] = {
        {L"26.10.0012.455", {204, 55, 0, 0}},
        {L"26.10.0002.3455", {234, 55, 0, 0}},
        {L"26.10.100", {0, 0, 0, 0}},    // no fourth number
        {L"26.10..57", {700, 0, 0, 0}},  // the empty token does not count: 57 is the third
    };
    for (const Case& c : cases) {
        AdapterRecord record = {};
        record.vendor = VendorCode::Nvidia;
        // Points into the record, so the parse writes the very numbers the conversion reads.
        int32_t* version = record.driverVersion;
        ParseVersionString(c.text, version[0], version[1], version[2], version[3]);
        record.ConvertNvidiaVersion();
        Version after = {version[0], version[1], version[2], version[3]};
        EXPECT_EQ(after, c.after) << std::wstring(c.text).size() << " characters";
    }
}

}  // namespace
