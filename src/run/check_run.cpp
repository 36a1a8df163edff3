#include "run/check_run.h"

#include <cwchar>

#include "adapters/active_adapters.h"
#include "common/report.h"
#include "common/result_mask.h"
#include "common/text.h"
#include "opengl/opengl_probe.h"
#include "platform/process_platform.h"
#include "settings/settings.h"
#include "vulkan/vulkan_checks.h"

namespace {

bool CommandLineAsksForFile()
{
    int count = 0;
    wchar_t** arguments = ProcessApi.commandLineToArgvW(ProcessApi.getCommandLineW(), &count);
    // The splitter fails only when memory is exhausted: the run then writes its report to a
    // file, as it does without arguments, rather than lose it.
    bool toFile = ReportGoesToFile(arguments != nullptr ? count : 0, arguments);
    ProcessApi.localFree(arguments);
    return toFile;
}

void ReadComputerName(wchar_t (&name)[16])
{
    DWORD size = 16;
    // The buffer's contents are undefined after a failure; the file name then has no computer.
    if (!ProcessApi.getComputerNameW(name, &size))
        name[0] = L'\0';
}

}  // namespace

bool ReportGoesToFile(int argumentCount, const wchar_t* const* arguments)
{
    if (argumentCount <= 1)
        return true;
    if (argumentCount == 2)
        return false;
    return std::wcsstr(arguments[2], L"-1") != nullptr;
}

void FormatReportFileName(wchar_t* path, size_t capacity, const wchar_t* computerName,
                          const SYSTEMTIME& time)
{
    FormatText(path, capacity, L"kavrint_%s_%d-%d-%d_%02d%02d.txt", computerName, time.wYear,
               time.wMonth, time.wDay, time.wHour, time.wMinute);
}

uint32_t RunCheck(HINSTANCE instance)
{
    bool toFile = CommandLineAsksForFile();
    SYSTEMTIME now;
    ProcessApi.getLocalTime(&now);
    wchar_t computerName[16] = {};
    ReadComputerName(computerName);

    wchar_t target[260] = L"nul";
    if (toFile) {
        // Still on the inherited standard output: this line never reaches the report.
        Report(L"create file\n");
        FormatReportFileName(target, 260, computerName, now);
    }
    // On failure the report is lost; the run goes on.
    OpenReport(target);

    Report(L"OpenGL and Vulkan test application version: 5.2\n\n");
    // Its destructor saves it on the way out, after the report below has been closed.
    Settings settings;
    settings.Load();

    Report(L"Adapters test ...\n\n");
    uint32_t mask = 0;
    if (ProcessApi.getSystemMetrics(SM_REMOTESESSION) != 0) {
        Report(L"Remote session detected \n");
        mask = ResultMask::RemoteSession;
    }
    // For the OpenGL probe's switchable-graphics test.
    int32_t noActiveIntel = ListActiveAdapters();

    // The OpenGL probe's answer; VendorCode::Unknown stands for "no context made".
    VendorCode glVendor = CheckOpenGL(instance, noActiveIntel, settings, mask);
    mask |= CheckVulkan(glVendor, settings);

    if ((mask & ResultMask::AnySupported) != 0)
        Report(L"\n*** Supported graphics card detected ! ***\n");
    else
        Report(L"\n*** No supported graphics card detected ! ***\n");
    Report(L"return value: %#x\n", mask);

    CloseReport();
    return mask;
}
