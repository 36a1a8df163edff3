/*
 * Tests the run as a whole, from command line to report file, along with the two helpers that
 * decide whether the report goes to a file and what that file is called. The fixture replaces the
 * machine around RunCheck: clock, computer name, command line, WMI, displays and GL. A test
 * adjusts one of these fakes, calls Run, and examines the returned mask or the files left in a
 * temporary folder. Much of the checking is about order, done by searching for text that spans two
 * neighbouring parts of the report. The last test does without the fixture and uses a FakeMachine.
 */
#include "run/check_run.h"

#include <gtest/gtest.h>

#include <share.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/adapter_record.h"
#include "fake_display_devices.h"
#include "fake_gl.h"
#include "fake_machine.h"
#include "fake_wmi.h"
#include "module_path.h"
#include "platform/process_platform.h"
#include "report_capture.h"
#include "scoped_platform.h"

namespace {

TEST(ReportGoesToFile, OnlyTheSecondArgumentDecides)
{
    struct Case {
        std::vector<const wchar_t*> arguments;  // entry 0 is the program
        bool toFile;
    };
    // Only entry 2 is looked at, and "-1" may stand anywhere in it, so "-10" and "a-1b" count.
    // With no argument after the program the report goes to a file; with exactly one it does not,
    // even if that one is "-1".
    const Case cases[] = {
        {{}, true},
        {{L"kavrint.exe"}, true},
        {{L"kavrint.exe", L"anything"}, false},
        {{L"kavrint.exe", L"-1"}, false},
        {{L"kavrint.exe", L"x", L"-1"}, true},
        {{L"kavrint.exe", L"x", L"-10"}, true},
        {{L"kavrint.exe", L"x", L"a-1b"}, true},
        {{L"kavrint.exe", L"x", L"1"}, false},
        {{L"kavrint.exe", L"x", L"-"}, false},
        {{L"kavrint.exe", L"-1", L"x"}, false},
        {{L"kavrint.exe", L"x", L"y", L"-1"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReportGoesToFile(static_cast<int>(c.arguments.size()), c.arguments.data()),
                  c.toFile)
            << c.arguments.size() << " entries";
    }
}

TEST(FormatReportFileName, PadsTheTimeButNotTheDate)
{
    SYSTEMTIME time = {};
    time.wYear = 2025;
    time.wMonth = 3;
    time.wDay = 7;
    time.wHour = 9;
    time.wMinute = 5;
    wchar_t path[260];
    FormatReportFileName(path, 260, L"WS042", time);
    // Month and day keep their single digits while hour and minute are padded to two, so 9:05 on 7
    // March gives "2025-3-7_0905".
    EXPECT_STREQ(path, L"kavrint_WS042_2025-3-7_0905.txt");
}

// The run against a fixed world: a command line, a clock and a computer name of the test's own.
class CheckRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        FakeWorkstationWS042();
        FakeModulePath(folder_.File(L"kavrint.exe"));
        ClearAdaptersForTesting();
        gl_.windowFails = true;  // no real context unless a test describes one
    }

    void TearDown() override { ClearAdaptersForTesting(); }

    uint32_t Run()
    {
        RedirectStandardOutput quiet;
        return RunCheck(GetModuleHandleW(nullptr));
    }

    // The default name follows from the faked computer name WS042 and the faked clock, so it holds
    // only while a test leaves both alone.
    std::string Report(const wchar_t* name = L"kavrint_WS042_2025-3-7_0905.txt")
    {
        return ReadFileBytes(folder_.File(name));
    }

    ScopedPlatform<ProcessPlatform> restore_{ProcessApi};
    FakeWmi wmi_;  // no controller unless a test adds rows
    FakeDisplayDevices displays_;
    FakeGL gl_;
    ScopedFakeGL fakeGL_{gl_};
    TempFolder folder_;
    // The report's name has no folder, so it lands in the current one. This makes that the folder
    // where Report looks, and it must be declared after folder_, whose path it takes.
    CurrentFolder inFolder_{folder_.Path()};
};

TEST_F(CheckRunTest, RemoteSessionIsReportedAfterTheAdaptersLine)
{
    ProcessApi.getSystemMetrics = [](int index) { return index == SM_REMOTESESSION ? 1 : 0; };
    // The whole mask is compared: with window creation failing, the remote session bit is all that
    // remains.
    EXPECT_EQ(Run(), 0x10000u);
    std::string report = Report();
    EXPECT_NE(report.find("Adapters test ...\r\n\r\nRemote session detected \r\n"),
              std::string::npos);
    EXPECT_NE(report.find("\r\nreturn value: 0x10000\r\n"), std::string::npos);
}

TEST_F(CheckRunTest, SettingsAreReadAfterTheBannerAndSavedBesideTheProgram)
{
    Run();
    std::string report = Report();
    // Position 0 means that nothing may be printed before the banner. The line ends are "\r\n"
    // here because the report is read back from its file as raw bytes.
    EXPECT_EQ(report.find("OpenGL and Vulkan test application version: 5.2\r\n\r\n"
                          "Reading config file...\r\nversion = 4\r\n"),
              0u);
    EXPECT_NE(report.find("VK Intel driver date = 20260824\r\n\r\nAdapters test ...\r\n"),
              std::string::npos);
    // The saved file has no spaces around the equals sign, while the report prints the same
    // setting with them.
    EXPECT_NE(ReadFileBytes(folder_.File(L"kavrint.ini")).find("VK Intel driver date=20260824"),
              std::string::npos);
}

TEST_F(CheckRunTest, AdaptersAreListedAfterTheRemoteSessionTest)
{
    ProcessApi.getSystemMetrics = [](int index) { return index == SM_REMOTESESSION ? 1 : 0; };
    // A row left at its defaults is not counted as active, hence the "0 active" expected below.
    wmi_.rows = {FakeWmiRow{}};
    Run();
    EXPECT_NE(Report().find("Remote session detected \r\n"
                            "0 active video adapters were found.\r\n"),
              std::string::npos);
}

TEST_F(CheckRunTest, OpenGLProbeRunsAfterTheAdapterListAndBeforeVulkan)
{
    gl_.windowFails = false;
    gl_.vendor = "NVIDIA Corporation";
    gl_.renderer = "NVIDIA GeForce RTX 4070";
    gl_.version = "4.6.0";
    // No adapter record of the vendor: only the NVIDIA memory flag.
    EXPECT_EQ(Run() & 0xFF0000FFu, 0x01000000u);
    std::string report = Report();
    // The searched text runs from the end of the adapter list into the OpenGL part, so finding it
    // proves that nothing comes between them.
    size_t adapters = report.find(" active video adapters were found.\r\n"
                                  "\r\nChecking OpenGL... \r\nGL Vendor : NVIDIA Corporation\r\n");
    size_t verdict = report.find("\r\n* OpenGL is NOT supported !\r\n");
    size_t vulkan = report.find("Checking Vulkan ...");
    EXPECT_NE(adapters, std::string::npos);
    EXPECT_LT(adapters, verdict);
    EXPECT_NE(vulkan, std::string::npos);
    // Also proves that the verdict was found: a missing one would be npos, the largest value, and
    // could not be less than a Vulkan position that exists.
    EXPECT_LT(verdict, vulkan);
    EXPECT_EQ(gl_.calls.back(), "DestroyWindow");
}

TEST_F(CheckRunTest, RefusedOpenGLVendorClearsTheRemoteSessionBit)
{
    ProcessApi.getSystemMetrics = [](int index) { return index == SM_REMOTESESSION ? 1 : 0; };
    gl_.windowFails = false;
    gl_.vendor = "Microsoft Corporation";
    gl_.version = "1.1.0";
    EXPECT_EQ(Run() & 0xFF0000FFu, 0u);
    EXPECT_NE(Report().find("\r\nerror: The vendor is not supported !\r\n"), std::string::npos);
}

TEST_F(CheckRunTest, FailedComputerNameLeavesItOutOfTheFileName)
{
    ProcessApi.getComputerNameW = [](wchar_t* name, DWORD*) -> BOOL {
        // Leaves text in the buffer although the call fails. A run that used the buffer anyway
        // would put "garbage" in the file name; the expected name has two underscores in a row
        // instead.
        wcscpy_s(name, 16, L"garbage");
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    };
    Run();
    EXPECT_TRUE(FileExists(folder_.File(L"kavrint__2025-3-7_0905.txt")));
}

TEST_F(CheckRunTest, FailedSplitterWritesTheReportFile)
{
    // Reports three entries but returns no array, so the count must not be relied on when the
    // pointer is null. The run then falls back to writing the file.
    ProcessApi.commandLineToArgvW = [](const wchar_t*, int* count) -> wchar_t** {
        *count = 3;
        return nullptr;
    };
    Run();
    EXPECT_NE(Report().find("return value: 0\r\n"), std::string::npos);
}

TEST(CheckRunReportFile, OneThatCannotBeOpenedLosesOnlyTheReport)
{
    // A read-only file cannot stand for one here: Wine keeps that attribute in the unix
    // permissions, which do not bind root.
    for (bool heldFile : {false, true}) {
        SCOPED_TRACE(heldFile ? "a file another writer holds" : "a folder");
        FakeMachine machine;
        const wchar_t* name = FakeMachine::ReportName;
        FILE* held = nullptr;
        if (heldFile) {
            // _SH_DENYRW refuses other openers both reading and writing while this handle is open,
            // so the run cannot open its report.
            held = _wfsopen(name, L"wb", _SH_DENYRW);
            ASSERT_NE(held, nullptr);
            std::fputs("kept", held);
            // Puts the bytes in the file before the run starts. Were they still buffered, fclose
            // would write them afterwards and could hide that the run had emptied the file.
            std::fflush(held);
        } else {
            CreateDirectoryW(name, nullptr);
        }
        // The result must be the same as on a run whose report could be written, and the settings
        // must still be saved.
        EXPECT_EQ(machine.Run(), FakeMachine::Healthy);
        EXPECT_NE(ReadFileBytes(machine.SettingsPath()).find("VK Intel driver date=20260824"),
                  std::string::npos);
        if (heldFile) {
            // Closed before the report is read, because the handle's sharing mode would refuse
            // that read as well.
            std::fclose(held);
            EXPECT_EQ(machine.Report(), "kept");
        } else {
            EXPECT_TRUE(GetFileAttributesW(name) & FILE_ATTRIBUTE_DIRECTORY);
        }
    }
}

}  // namespace
