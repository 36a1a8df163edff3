/*
 * Checks what the report functions write, byte for byte, and where it goes. Lines go to standard
 * output until a target is opened, then to that target until it is closed, then to standard output
 * again. A capture or a redirected file collects the output, and each test compares it with the
 * full expected text.
 */
#include "common/report.h"

#include <gtest/gtest.h>

#include <share.h>

#include <cstdio>
#include <string>

#include "report_capture.h"

namespace {

TEST(Report, TakesWideTextForPercentSAndNarrowForCapitalS)
{
    ReportCapture capture;
    Report(L"%s and %S\n", L"wide", "narrow");
    ReportNarrow("%s\n", "narrow form");
    EXPECT_EQ(capture.Bytes(), "wide and narrow\r\nnarrow form\r\n");
}

TEST(Report, PrintsTheMaskInTheAlternateHexForm)
{
    ReportCapture capture;
    // The # flag adds 0x only to a value other than zero, so an empty mask prints as a bare 0.
    Report(L"%#x %#x %#x\n", 0u, 0x2100u, 0x01002101u);
    EXPECT_EQ(capture.Text(), "0 0x2100 0x1002101\n");
}

TEST(Report, WritesACharacterTheLocaleCannotHoldAsAQuestionMarkAndGoesOn)
{
    ReportCapture capture;
    // A caption as a Russian Windows gives it, then one with Latin-1 letters, which stay bytes.
    Report(L"caption: %s \n", L"\u0411\u0430\u0437\u043e\u0432\u044b\u0439 (\u2122)");
    Report(L"caption: %s \n", L"\u00c4\u00ff");
    Report(L"return value: %#x\n", 0x2000u);
    EXPECT_EQ(capture.Bytes(),
              "caption: ??????? (?) \r\ncaption: \xc4\xff \r\nreturn value: 0x2000\r\n");
}

TEST(Report, PrintsALongLineWhole)
{
    ReportCapture capture;
    // The line comes to 6002 characters with its separator and line end, so a small fixed buffer
    // would cut it.
    const std::string narrow(3000, 'n');
    const std::wstring wide(3000, L'w');
    Report(L"%S|%s\n", narrow.c_str(), wide.c_str());
    EXPECT_EQ(capture.Text(), narrow + "|" + std::string(3000, 'w') + "\n");
}

TEST(OpenReport, HoldsTheTargetForItselfUntilItIsClosed)
{
    TempFolder folder;
    const std::wstring path = folder.File(L"report.txt");
    OpenReport(path.c_str());
    Report(L"return value: %#x\n", 0x2000u);
    // No other writer can empty it, no reader can see it half written.
    EXPECT_EQ(_wfsopen(path.c_str(), L"w", _SH_DENYNO), nullptr);
    // _SH_DENYNO denies nothing itself, so the refusal comes from the way the report holds the
    // file.
    EXPECT_EQ(_wfsopen(path.c_str(), L"r", _SH_DENYNO), nullptr);
    CloseReport();
    EXPECT_EQ(ReadFileBytes(path), "return value: 0x2000\r\n");
}

TEST(OpenReport, ATargetThatCannotBeOpenedLosesTheLinesUntilItIsClosed)
{
    TempFolder folder;
    const std::wstring output = folder.File(L"stdout.txt");
    {
        RedirectStandardOutput inherited{output.c_str()};
        Report(L"create file\n");
        OpenReport(folder.Path().c_str());  // a folder in the file's place
        Report(L"lost\n");
        ReportNarrow("lost too\n");
        CloseReport();
        Report(L"after\n");
    }
    // Lines meant for the failed target do not fall back to standard output.
    EXPECT_EQ(ReadFileBytes(output), "create file\r\nafter\r\n");
}

}  // namespace
