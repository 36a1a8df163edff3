#include "common/report.h"

#include <gtest/gtest.h>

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
    Report(L"%#x %#x %#x\n", 0u, 0x2100u, 0x01002101u);
    EXPECT_EQ(capture.Text(), "0 0x2100 0x1002101\n");
}

}  // namespace
