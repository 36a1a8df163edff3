#pragma once

#include <cstdint>
#include <string>

#include "fake_display_devices.h"
#include "fake_gl.h"
#include "fake_vulkan.h"
#include "fake_wmi.h"
#include "platform/process_platform.h"
#include "platform/profile_platform.h"
#include "report_capture.h"
#include "scoped_platform.h"

// The process answers of a run: no argument, the computer WS042 on 7 March 2025 at 09:05, no
// remote session. The caller restores ProcessApi.
void FakeWorkstationWS042();

// A healthy workstation for one whole run, for the life of the object: no argument, the computer
// WS042 on 7 March 2025 at 09:05, no remote session, the program in a fresh folder that is also
// the current folder, no settings file yet; WMI lists one NVIDIA controller with 4095 MiB that
// drives the one attached display device, whose driver key holds its version; the OpenGL context
// is NVIDIA's, version 4.6; the Vulkan runtime has one NVIDIA device that passes. Files, the
// profile-file API and the report file's stream are the real platform's. The run answers
// Healthy. Tests change the parts they care about before Run().
class FakeMachine {
public:
    static constexpr uint32_t Healthy = 0x01002101;
    static constexpr const wchar_t* ReportName = L"kavrint_WS042_2025-3-7_0905.txt";

    FakeMachine();
    ~FakeMachine();
    FakeMachine(const FakeMachine&) = delete;
    FakeMachine& operator=(const FakeMachine&) = delete;

    // RunCheck, with "create file" sent to the null device.
    uint32_t Run();
    // The report file's text with CR LF turned back into "\n"; empty when there is no file.
    std::string Report(const wchar_t* name = ReportName) const;
    std::wstring SettingsPath() const { return folder_.File(L"kavrint.ini"); }

private:
    ScopedPlatform<ProcessPlatform> process_{ProcessApi};
    ScopedPlatform<ProfilePlatform> profile_{ProfileApi};
    TempFolder folder_;
    CurrentFolder inFolder_{folder_.Path()};

public:
    FakeWmi wmi;
    FakeDisplayDevices displays;
    FakeGL gl;
    FakeVulkan vulkan;

private:
    ScopedFakeGL fakeGL_{gl};
    ScopedFakeVulkan fakeVulkan_{vulkan, false};
};
