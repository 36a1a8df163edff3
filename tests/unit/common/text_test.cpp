/*
 * Checks the text helpers at their edges: number conversion that saturates, formatting and copying
 * cut to a capacity that counts the terminator, and lower-casing limited to A to Z. Each helper is
 * called directly on small literals and buffers.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

TEST(TextToInt, FollowsTheRunTimeRulesAndSaturates)
{
    struct Case {
        const wchar_t* text;
        int32_t expected;
    };
    const Case cases[] = {
        {L"4", 4}, {L"4.1", 4}, {L"04", 4}, {L"+4", 4}, {L"  \t42x", 42}, {L"-5", -5},
        {L"abc", 0}, {L"", 0}, {L"-", 0}, {L"+-3", 0}, {L"20240101x", 20240101},
        {L"2147483647", 2147483647}, {L"2147483648", 2147483647},
        {L"99999999999", 2147483647}, {L"-2147483648", INT32_MIN},
        {L"-99999999999999999999", INT32_MIN}, {L"000000000000000000012", 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToInt(c.text), c.expected) << std::wstring(c.text).size();
}

TEST(TextToInt, TakesWhiteSpaceAndDigitsAsTheRunTimesWtoiDoes)
{
    // Within the 32-bit range the two agree, also on the run-time's wider idea of white space
    // and digits (a no-break space, full-width digits).
    const wchar_t* texts[] = {
        L"\u00A042", L"\u3000-7", L"\uFF14\uFF12", L"42\uFF10", L"\u2028 9x", L"12\u00A034",
    };
    // The run-time's own answer is the expected value, so the test follows its character tables
    // instead of repeating them.
    for (const wchar_t* text : texts)
        EXPECT_EQ(TextToInt(text), _wtoi(text)) << std::wstring(text).size();
}

TEST(FormatText, UsesTheMicrosoftConversionsAndNeverOverflows)
{
    wchar_t buffer[16];
    FormatText(buffer, 16, L"%s|%S", L"wide", "narrow");
    EXPECT_STREQ(buffer, L"wide|narrow");

    wchar_t small[10];
    std::wmemset(small, L'#', 10);
    // Capacity 8 holds 7 characters and the terminator at index 7, so index 8 of the ten must keep
    // its mark.
    FormatText(small, 8, L"%S", "far too long for it");
    EXPECT_STREQ(small, L"far too");
    EXPECT_EQ(small[8], L'#');  // nothing written past the capacity
}

TEST(LowerCaseAscii, FoldsOnlyAToZWithinTheGivenLength)
{
    // '@' and '[' are the neighbours of A and Z, so a range one too wide on either side shows.
    wchar_t text[] = L"ABC\u00C9Z[@xyz";
    LowerCaseAscii(text, 16);
    EXPECT_STREQ(text, L"abc\u00C9z[@xyz");

    // With no terminator in the array, the length alone stops the fold before the third letter.
    wchar_t unterminated[3] = {L'A', L'B', L'C'};
    LowerCaseAscii(unterminated, 2);
    EXPECT_EQ(unterminated[1], L'b');
    EXPECT_EQ(unterminated[2], L'C');
}

TEST(CopyText, CutsToTheCapacityAndTerminates)
{
    wchar_t target[4];
    CopyText(target, 4, L"abcdef");
    EXPECT_STREQ(target, L"abc");
    CopyText(target, 4, nullptr);
    EXPECT_STREQ(target, L"");
}

}  // namespace
