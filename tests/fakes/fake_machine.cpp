/*
 * Assembles the separate fakes into one healthy computer and runs the whole check on it. The
 * constructor fills process answers, WMI, display devices, OpenGL and Vulkan with data that
 * describe the same graphics card; a test alters some of it, calls Run() and reads the outcome
 * through Report(). Adapter records and the Vulkan library entry are global, so the destructor
 * resets them for the next test.
 */
#include "fake_machine.h"

#include <windows.h>

#include "common/adapter_record.h"
#include "module_path.h"
#include "run/check_run.h"

namespace {

wchar_t CommandLine[] = L"kavrint.exe";

constexpr wchar_t DeviceId[] = L"PCI\\VEN_10DE&DEV_2786&SUBSYS_51411458&REV_A1";
constexpr wchar_t DeviceKey[] = L"\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Video\\"
                                L"{BA5EBA11-0000-0000-0000-000000000000}\\0000";
// Skips the 18 characters of "\Registry\Machine\", so the path starts at "System".
constexpr const wchar_t* DriverKey = DeviceKey + 18;  // under HKEY_LOCAL_MACHINE

}  // namespace

void FakeWorkstationWS042()
{
    ProcessApi.getCommandLineW = [] { return static_cast<LPWSTR>(CommandLine); };
    ProcessApi.getLocalTime = [](SYSTEMTIME* time) {
        *time = {};
        time->wYear = 2025;
        time->wMonth = 3;
        time->wDay = 7;
        time->wHour = 9;
        time->wMinute = 5;
    };
    ProcessApi.getComputerNameW = [](wchar_t* name, DWORD* size) -> BOOL {
        // On entry size is the buffer's capacity; on return it is the length without the
        // terminator, 5 for WS042, as in the Windows function.
        wcscpy_s(name, *size, L"WS042");
        *size = 5;
        return TRUE;
    };
    ProcessApi.getSystemMetrics = [](int) { return 0; };
}

FakeMachine::FakeMachine()
{
    FakeWorkstationWS042();
    FakeModulePath(folder_.File(L"kavrint.exe"));
    ClearAdaptersForTesting();

    FakeWmiRow controller;
    controller.caption = FakeText(L"NVIDIA GeForce RTX 4070");
    // WMI hands this over as a signed number: 2^32 - 1048576 = 4293918720 bytes, which is 4095
    // MiB.
    controller.adapterRam = FakeI4(-1048576);  // 0xFFF00000 bytes
    controller.driverDate = FakeText(L"20250301000000.000000-000");
    controller.driverVersion = FakeText(L"31.0.15.5222");
    controller.pnpDeviceId = FakeText(
        L"PCI\\VEN_10DE&DEV_2786&SUBSYS_51411458&REV_A1\\4&2283F625&0&0019");
    wmi.rows = {controller};
    // DeviceId is the leading part of the controller's pnpDeviceId, and the registry repeats its
    // driver version. Change them together to keep describing one card.
    displays.devices = {{FakeAttached, DeviceId, DeviceKey}};
    displays.registry = {{DriverKey, L"DriverVersion", L"31.0.15.5222"}};

    gl.vendor = "NVIDIA Corporation";
    gl.renderer = "NVIDIA GeForce RTX 4070/PCIe/SSE2";
    gl.version = "4.6.0 NVIDIA 552.22";
    gl.shadingLanguage = "4.60 NVIDIA";

    vulkan.devices = {SupportedDevice()};
    TestVulkanLibrary = {true, FakeGetInstanceProcAddr};
}

FakeMachine::~FakeMachine()
{
    TestVulkanLibrary = {};
    ClearAdaptersForTesting();
}

uint32_t FakeMachine::Run()
{
    RedirectStandardOutput quiet;
    return RunCheck(GetModuleHandleW(nullptr));
}

std::string FakeMachine::Report(const wchar_t* name) const
{
    return WithoutCarriageReturns(ReadFileBytes(folder_.File(name)));
}
