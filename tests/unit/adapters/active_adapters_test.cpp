/*
 * Checks the printed report and the return value of ListActiveAdapters against a fake WMI, which
 * supplies the controllers, and fake display devices, which decide which of them count as active.
 * Each test starts from the same two controllers and varies only the displays or the failing WMI
 * call.
 */
#include "adapters/active_adapters.h"

#include <gtest/gtest.h>

#include "common/adapter_record.h"
#include "fake_display_devices.h"
#include "fake_wmi.h"
#include "report_capture.h"

namespace {

// Display ids lack the last part of the controllers' ids: "\\4&2" follows this one in the
// fixture's row.
constexpr wchar_t NvidiaDevice[] = L"PCI\\VEN_10DE&DEV_2786";
constexpr wchar_t IntelDevice[] = L"PCI\\VEN_8086&DEV_3E92";

FakeWmiRow Controller(const wchar_t* caption, const wchar_t* pnpDeviceId)
{
    FakeWmiRow row;
    row.caption = FakeText(caption);
    row.pnpDeviceId = FakeText(pnpDeviceId);
    return row;
}

class ListActiveAdaptersTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The adapter records outlive a single test, so they are cleared on both sides of it.
        ClearAdaptersForTesting();
        wmi_.rows = {Controller(L"Intel(R) UHD Graphics 630", L"PCI\\VEN_8086&DEV_3E92\\3&1"),
                     Controller(L"NVIDIA GeForce RTX 4070", L"PCI\\VEN_10DE&DEV_2786\\4&2")};
    }
    void TearDown() override { ClearAdaptersForTesting(); }

    ReportCapture report_;
    FakeWmi wmi_;
    FakeDisplayDevices displays_;
};

TEST_F(ListActiveAdaptersTest, PrintsTheCountAndTheActiveCaptions)
{
    displays_.devices = {{FakeAttached, NvidiaDevice, L""}};
    EXPECT_EQ(ListActiveAdapters(), 1);  // the Intel adapter drives no display
    EXPECT_EQ(report_.Text(),
              "1 active video adapters were found.\n"
              "caption: nvidia geforce rtx 4070 \n");
}

TEST_F(ListActiveAdaptersTest, AnActiveIntelAdapterAnswersZero)
{
    displays_.devices = {{FakeAttached, IntelDevice, L""}, {FakeAttached, NvidiaDevice, L""}};
    // The answer is not the count: two adapters are active here, yet an active Intel one makes it
    // 0.
    EXPECT_EQ(ListActiveAdapters(), 0);
    EXPECT_EQ(report_.Text(),
              "2 active video adapters were found.\n"
              "caption: intel(r) uhd graphics 630 \n"
              "caption: nvidia geforce rtx 4070 \n");
}

TEST_F(ListActiveAdaptersTest, AFailedQueryPrintsMinusOne)
{
    wmi_.failing = FakeWmiFailure::ExecQuery;
    // A failed query still answers 1; only the printed count of -1 shows the failure.
    EXPECT_EQ(ListActiveAdapters(), 1);
    EXPECT_EQ(report_.Text(),
              "Error query controller ! \n\n"
              "-1 active video adapters were found.\n");
}

}  // namespace
