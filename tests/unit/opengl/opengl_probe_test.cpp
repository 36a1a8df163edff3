/*
 * Runs the OpenGL probe against a scripted GL and a hand-made adapter list, then compares its
 * printed report, its result mask and the order of the faked calls. The fixture sets up a world in
 * which an NVIDIA context passes; a test alters part of it, calls Probe, and reads what that
 * leaves in report_, mask_ and gl_.calls. Adapters is shared by the whole program, so it is filled
 * before each fixture test and cleared after it. Many tests start the mask at the remote session
 * bit, 0x10000, which shows whether an outcome keeps the bits it was given or wipes them.
 */
#include "opengl/opengl_probe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/adapter_record.h"
#include "common/result_mask.h"
#include "fake_gl.h"
#include "module_path.h"
#include "platform/process_platform.h"
#include "report_capture.h"
#include "scoped_platform.h"
#include "settings/settings.h"

namespace {

using Calls = std::vector<std::string>;

AdapterRecord Record(VendorCode vendor, const wchar_t* caption, uint32_t memoryMB,
                     uint32_t driverDate, const wchar_t* pnpDeviceId)
{
    AdapterRecord record = {};
    record.active = true;
    record.vendor = vendor;
    wcsncpy(record.caption, caption, 255);
    record.memoryMB = memoryMB;
    record.driverVersion[0] = 552;
    record.driverVersion[1] = 22;
    record.driverDate = driverDate;
    wcsncpy(record.pnpDeviceId, pnpDeviceId, 255);
    return record;
}

// Passes on both counts the probe takes from a record: 4095 MB raises no memory flag, and 20240312
// is later than the 20240101 the fixture requires. Tests that need a weaker adapter copy it and
// change a field.
const AdapterRecord Nvidia = Record(VendorCode::Nvidia, L"nvidia geforce rtx 4070", 4095,
                                    20240312, L"pci\\ven_10de&dev_2786");

// The complete report for the untouched fixture, compared as a whole. Two other tests derive their
// expected text from it by replacing its tail or cutting a line, so a change of wording here
// reaches them too.
const char NvidiaPasses[] =
    "Memory size on nvidia geforce rtx 4070 is : 4095 MB or more\n"
    "\nChecking OpenGL... \n"
    "GL Vendor : NVIDIA Corporation\n"
    "GL Renderer : NVIDIA GeForce RTX 4070/PCIe/SSE2\n"
    "GL Version : 4.6.0 NVIDIA 552.22\n"
    "GLSL version: 4.60 NVIDIA\n"
    "\nChecking driver date...\n"
    "Check nvidia geforce rtx 4070 (pci\\ven_10de&dev_2786) \ndriver version: 552.22.0.0\n"
    "Checking driver date 20240312 (required 20240101)...OK\n"
    "\n* OpenGL is supported\n";

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// An NVIDIA context on a world with one NVIDIA adapter that passes every check, the settings at
// their defaults; each test changes what it is about.
class OpenGLProbeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The settings are saved beside a program of the test's own folder.
        FakeModulePath(folder_.File(L"kavrint.exe"));
        // The member is an optional so that the settings are built here, after the module path is
        // faked; a plain Settings member would be constructed before SetUp runs.
        Settings& settings = settings_.emplace();
        settings.allowGLNvidia = true;
        settings.allowGLAmd = true;
        settings.allowGLIntel = true;
        // Dates are numbers made of year, month and day digits, so a later date is a larger
        // number: 20240312 meets this limit, 20231231 does not.
        settings.glNvDriverDate = 20240101;
        settings.glAmdDriverDate = 20240101;
        settings.glIntelDriverDate = 20240101;
        gl_.vendor = "NVIDIA Corporation";
        gl_.renderer = "NVIDIA GeForce RTX 4070/PCIe/SSE2";
        gl_.version = "4.6.0 NVIDIA 552.22";
        gl_.shadingLanguage = "4.60 NVIDIA";
        Adapters = {Nvidia};
    }

    void TearDown() override
    {
        settings_.reset();
        // The adapter list outlives the fixture, so without this the next test would start with
        // records left over from this one.
        ClearAdaptersForTesting();
    }

    // Runs the probe on a fresh report; the mask starts as given.
    VendorCode Probe(uint32_t startMask = 0, int32_t noActiveIntel = 1)
    {
        // The capture lives only as long as this call, so its text is stored in report_ before
        // returning. A test may therefore probe repeatedly and see only the latest run.
        ReportCapture report;
        mask_ = startMask;
        // The default noActiveIntel of 1 keeps the switchable graphics line and its bit 0x20 out
        // of the result; a test that wants them passes 0.
        VendorCode vendor = CheckOpenGL(Instance, noActiveIntel, *settings_, mask_);
        report_ = report.Text();
        return vendor;
    }

    // A made-up handle that is only compared: the window has to be created with exactly the
    // instance given to the probe.
    static inline const HINSTANCE Instance = reinterpret_cast<HINSTANCE>(0xba5e0100);
    ScopedPlatform<ProcessPlatform> restoreProcess_{ProcessApi};
    TempFolder folder_;
    FakeGL gl_;
    // Bound to gl_, which must therefore be declared before it. Tests reset the fake by assigning
    // a new FakeGL to gl_, which keeps the same object in place under this binding.
    ScopedFakeGL fake_{gl_};
    std::optional<Settings> settings_;
    uint32_t mask_ = 0;
    std::string report_;
};

PIXELFORMATDESCRIPTOR ExpectedRequest()
{
    PIXELFORMATDESCRIPTOR request;
    // The result is compared with memcmp, so each field not named below must be zero as well.
    std::memset(&request, 0, sizeof request);
    request.nSize = 40;
    request.nVersion = 1;
    // 0x25 is PFD_DRAW_TO_WINDOW (0x4), PFD_SUPPORT_OPENGL (0x20) and PFD_DOUBLEBUFFER (0x1)
    // together.
    request.dwFlags = 0x25;
    request.cColorBits = 32;
    request.cDepthBits = 16;
    return request;
}

TEST_F(OpenGLProbeTest, CreateGLContextAsksForTheFormatAndMakesTheContextCurrent)
{
    ReportCapture report;
    HGLRC context = CreateGLContext(reinterpret_cast<HDC>(0xba5e0002));
    EXPECT_NE(context, nullptr);
    EXPECT_EQ(report.Bytes(), "");
    PIXELFORMATDESCRIPTOR expected = ExpectedRequest();
    // The same descriptor has to reach both ChoosePixelFormat and SetPixelFormat, so each copy the
    // fake recorded is checked against it.
    EXPECT_EQ(std::memcmp(&gl_.chosenRequest, &expected, sizeof expected), 0);
    EXPECT_EQ(std::memcmp(&gl_.setRequest, &expected, sizeof expected), 0);
    EXPECT_EQ(gl_.setFormat, 7);
    EXPECT_EQ(gl_.calls, (Calls{"ChoosePixelFormat", "SetPixelFormat", "wglCreateContext",
                                "wglMakeCurrent(context)"}));
}

// Breaks the setup one step at a time. The report must hold the failure's line and nothing else:
// even the memory line is absent, although the NVIDIA record is in the list, since without a
// context there is no vendor text to pick a record by.
TEST_F(OpenGLProbeTest, WithoutAContextThereIsNoOpenGLPartButTheLineOfTheFailure)
{
    struct Case {
        const char* name;
        void (*arrange)(FakeGL&);
        const char* report;
        Calls calls;
    };
    // The call lists pin the cleanup for each stage. Without a window there is nothing to destroy;
    // from then on DestroyWindow comes last. A context that exists but cannot be made current is
    // still deleted, and no row reaches glGetString. The last two rows print nothing.
    const Case cases[] = {
        {"no window", [](FakeGL& gl) { gl.windowFails = true; },
         "error : Can't create window !\n", {"CreateWindowExW"}},
        {"no device context", [](FakeGL& gl) { gl.dcFails = true; },
         "error : Can't create window !\n", {"CreateWindowExW", "GetDC", "DestroyWindow"}},
        {"format refused", [](FakeGL& gl) { gl.pixelFormat = 0; },
         "error : ChoosePixelFormat fails !\n",
         {"CreateWindowExW", "GetDC", "ChoosePixelFormat", "DestroyWindow"}},
        {"format not set", [](FakeGL& gl) { gl.setPixelFormatFails = true; },
         "error : SetPixelFormat fails !\n",
         {"CreateWindowExW", "GetDC", "ChoosePixelFormat", "SetPixelFormat", "DestroyWindow"}},
        {"no context", [](FakeGL& gl) { gl.createContextFails = true; }, "",
         {"CreateWindowExW", "GetDC", "ChoosePixelFormat", "SetPixelFormat", "wglCreateContext",
          "wglMakeCurrent(dc, none)", "DestroyWindow"}},
        {"context not current", [](FakeGL& gl) { gl.makeCurrentFails = true; }, "",
         {"CreateWindowExW", "GetDC", "ChoosePixelFormat", "SetPixelFormat", "wglCreateContext",
          "wglMakeCurrent(context)", "wglDeleteContext", "DestroyWindow"}},
    };
    for (const Case& c : cases) {
        // A new fake drops the previous row's failure switch and its recorded calls, so that just
        // one step fails per row.
        gl_ = FakeGL{};
        c.arrange(gl_);
        EXPECT_EQ(Probe(ResultMask::RemoteSession), VendorCode::Unknown) << c.name;
        EXPECT_EQ(report_, c.report) << c.name;
        // The starting value comes back unchanged: having no context neither sets a bit nor clears
        // the remote session bit, unlike a refused vendor, which ends at 0.
        EXPECT_EQ(mask_, 0x10000u) << c.name;
        EXPECT_EQ(gl_.calls, c.calls) << c.name;
    }
}

TEST_F(OpenGLProbeTest, NvidiaPassesAndEverythingIsReleased)
{
    EXPECT_EQ(Probe(), VendorCode::Nvidia);
    EXPECT_EQ(report_, NvidiaPasses);
    EXPECT_EQ(mask_, 0x1u);

    EXPECT_EQ(gl_.windowClass, L"STATIC");
    EXPECT_EQ(gl_.windowTitle, L"kavrint");
    EXPECT_EQ(gl_.windowExStyle, 0u);
    EXPECT_EQ(gl_.windowStyle, 0u);  // not WS_VISIBLE
    EXPECT_EQ(gl_.windowX, 0);
    EXPECT_EQ(gl_.windowY, 0);
    EXPECT_EQ(gl_.windowWidth, 100);
    EXPECT_EQ(gl_.windowHeight, 100);
    EXPECT_EQ(gl_.windowParent, nullptr);
    EXPECT_EQ(gl_.windowMenu, nullptr);
    EXPECT_EQ(gl_.windowInstance, Instance);
    EXPECT_EQ(gl_.windowParameter, nullptr);
    // The order is the point: the four texts (vendor, renderer, version, shading language) are
    // read while the context is current, and the context is then released, deleted, and its window
    // destroyed, in that order.
    EXPECT_EQ(gl_.calls,
              (Calls{"CreateWindowExW", "GetDC", "ChoosePixelFormat", "SetPixelFormat",
                     "wglCreateContext", "wglMakeCurrent(context)", "glGetString(0x1f00)",
                     "glGetString(0x1f01)", "glGetString(0x1f02)", "glGetString(0x8b8c)",
                     "wglMakeCurrent(none)", "wglDeleteContext", "DestroyWindow"}));
}

TEST_F(OpenGLProbeTest, VersionTestLooksAtTheFirstAndThirdCharacters)
{
    struct Case {
        const char* version;
        bool passes;
    };
    // A first character above '4' passes alone, so "5" is enough. With '4' the third character
    // must be at least '5' and the second is ignored: "4x5" passes, while "4.10" fails because its
    // third character is '1'. Texts too short to have a third character fail, and so does a null
    // pointer.
    const Case cases[] = {
        {"4.6.0 NVIDIA 552.22", true}, {"4.5.0", true}, {"5.0", true}, {"4x5", true},
        {"4.5", true}, {"5", true},    {"4.1", false},  {"3.3", false}, {"4.10", false},
        {"4.", false}, {"4", false},   {"", false},     {nullptr, false},
    };
    for (const Case& c : cases) {
        const char* name = c.version != nullptr ? c.version : "null";
        gl_.version = c.version;
        // Only the version and the call log change between rows; the rest stays the passing NVIDIA
        // world, so the version alone decides the outcome.
        gl_.calls.clear();
        Probe(ResultMask::RemoteSession);
        // A null text is expected to print as an empty one, leaving the label and the line end.
        std::string versionLine = std::string("GL Version : ") + (c.version ? c.version : "") + "\n";
        EXPECT_TRUE(Contains(report_, versionLine)) << name;
        if (c.passes) {
            EXPECT_EQ(mask_, 0x10001u) << name;
            EXPECT_FALSE(Contains(report_, "error: OpenGL version")) << name;
        } else {
            // A version that is too old withholds the vendor bit 0x1 but keeps the remote session
            // bit.
            EXPECT_EQ(mask_, 0x10000u) << name;
            EXPECT_TRUE(Contains(report_, versionLine +
                                              "\nerror: OpenGL version 4.5 is required !\n"
                                              "\n* OpenGL is NOT supported !\n"))
                << name;
            // The probe stops short of the shading language and driver date parts after a version
            // failure, yet still has to clean up, which the last call shows.
            EXPECT_FALSE(Contains(report_, "GLSL")) << name;
            EXPECT_FALSE(Contains(report_, "Checking driver date")) << name;
            EXPECT_EQ(gl_.calls.back(), "DestroyWindow") << name;
        }
    }
}

TEST_F(OpenGLProbeTest, VendorDecidesTheRecordAndTheAllowSwitch)
{
    const AdapterRecord amd = Record(VendorCode::Amd, L"amd radeon rx 7800 xt", 4095, 20240312,
                                     L"pci\\ven_1002&dev_747e");
    const AdapterRecord microsoft = Record(VendorCode::Microsoft, L"microsoft basic render driver",
                                           4095, 20240312, L"root\\basicrender");
    struct Case {
        const char* vendor;
        const char* version;
        VendorCode code;
        uint32_t mask;
        bool refused;
    };
    // The AMD rows end at 0x10002, the starting 0x10000 plus the AMD bit 0x2. "ATIX" shows that
    // beginning with ATI is not enough. The refused rows end at 0, so the remote session bit is
    // lost too, even where the version is good enough.
    const Case cases[] = {
        {"ATI Technologies Inc.", "4.6.0", VendorCode::Amd, 0x10002, false},
        {"AMD", "4.6.0", VendorCode::Amd, 0x10002, false},
        {"ATIX", "4.6.0", VendorCode::Unknown, 0, true},
        {"Microsoft Corporation", "4.6.0", VendorCode::Microsoft, 0, true},
        {"Microsoft Corporation", "1.1.0", VendorCode::Microsoft, 0, true},
        {"Mesa/X.org", "4.5 (Compatibility Profile) Mesa 22.3.6", VendorCode::Unknown, 0, true},
        {nullptr, "4.6.0", VendorCode::Unknown, 0, true},
    };
    for (const Case& c : cases) {
        const char* name = c.vendor != nullptr ? c.vendor : "null";
        // Records of three vendors are present in each row, so the vendor text of the context has
        // to select the right one and not simply the first.
        Adapters = {Nvidia, amd, microsoft};
        gl_.vendor = c.vendor;
        gl_.version = c.version;
        EXPECT_EQ(Probe(ResultMask::RemoteSession), c.code) << name;
        EXPECT_EQ(mask_, c.mask) << name;
        std::string vendorLine = std::string("GL Vendor : ") + (c.vendor ? c.vendor : "") + "\n";
        EXPECT_TRUE(Contains(report_, vendorLine)) << name;
        const char* refusal =
            "\nerror: The vendor is not supported !\n\n* OpenGL is NOT supported !\n";
        if (c.refused) {
            // The refusal must end the report. The size is tested first because the subtraction is
            // unsigned: on a shorter report it would wrap and substr would throw.
            EXPECT_TRUE(report_.size() >= std::strlen(refusal) &&
                        report_.substr(report_.size() - std::strlen(refusal)) == refusal)
                << name << "\n" << report_;
        } else {
            EXPECT_FALSE(Contains(report_, "not supported")) << name;
        }
    }
}

TEST_F(OpenGLProbeTest, WindowsOwnSoftwareContextFailsTheVersionAndIsRefused)
{
    Adapters = {Record(VendorCode::Microsoft, L"microsoft basic display adapter", 0, 20060621,
                       L"root\\basicdisplay\\0000")};
    gl_.vendor = "Microsoft Corporation";
    gl_.renderer = "GDI Generic";
    gl_.version = "1.1.0";
    gl_.shadingLanguage = nullptr;
    EXPECT_EQ(Probe(ResultMask::RemoteSession), VendorCode::Microsoft);
    EXPECT_EQ(mask_, 0u);
    // A failed version does not hide the refused vendor: both errors are printed, followed by a
    // single verdict. The memory line reads "0 MB", without the "or more" that the 4095 MB record
    // gets.
    EXPECT_EQ(report_,
              "Memory size on microsoft basic display adapter is : 0 MB\n"
              "Error! The memory is less than 2 GB !\n"
              "\nChecking OpenGL... \n"
              "GL Vendor : Microsoft Corporation\n"
              "GL Renderer : GDI Generic\n"
              "GL Version : 1.1.0\n"
              "\nerror: OpenGL version 4.5 is required !\n"
              "\nerror: The vendor is not supported !\n"
              "\n* OpenGL is NOT supported !\n");
}

TEST_F(OpenGLProbeTest, SwitchedOffVendorLosesEveryBit)
{
    settings_->allowGLNvidia = false;
    Probe(ResultMask::RemoteSession);
    // Every check has passed by then, as the report shows, but the refusal at the end still clears
    // the mask completely, including the remote session bit it started with.
    EXPECT_EQ(mask_, 0u);
    std::string expected = NvidiaPasses;
    // The verdict is the last thing in the passing report, so replacing up to the end swaps just
    // that part and leaves the passed checks before it.
    expected.replace(expected.find("\n* OpenGL is supported\n"), std::string::npos,
                     "\nerror: The vendor is not supported !\n\n* OpenGL is NOT supported !\n");
    EXPECT_EQ(report_, expected);
}

TEST_F(OpenGLProbeTest, SwitchableGraphicsNeedsAnActiveIntelBesideNvidiaOrAmd)
{
    const AdapterRecord amd = Record(VendorCode::Amd, L"amd radeon rx 7800 xt", 4095, 20240312,
                                     L"pci\\ven_1002&dev_747e");
    const AdapterRecord intel = Record(VendorCode::Intel, L"intel(r) uhd graphics 770", 1024,
                                       20240312, L"pci\\ven_8086&dev_4680");
    struct Case {
        const char* vendor;
        int32_t noActiveIntel;
        uint32_t driverDate;
        uint32_t mask;
    };
    // Bit 0x20 joins the bit of a passing NVIDIA or AMD context: 0x1 becomes 0x21 and 0x2 becomes
    // 0x22. An Intel context keeps its plain 0x4. With a driver older than required, only the
    // failure bit 0x10 remains, and the switchable bit is not added.
    const Case cases[] = {
        {"NVIDIA Corporation", 0, 20240312, 0x21},
        {"ATI Technologies Inc.", 0, 20240312, 0x22},
        {"Intel", 0, 20240312, 0x4},
        {"NVIDIA Corporation", 1, 20240312, 0x1},
        {"NVIDIA Corporation", 0, 20231231, 0x10},
    };
    for (const Case& c : cases) {
        // Refilled for each row because the loop below overwrites the driver dates in the list;
        // the records above are copied and keep theirs.
        Adapters = {Nvidia, amd, intel};
        for (AdapterRecord& record : Adapters)
            record.driverDate = c.driverDate;
        gl_.vendor = c.vendor;
        Probe(0, c.noActiveIntel);
        EXPECT_EQ(mask_, c.mask) << c.vendor << " " << c.noActiveIntel;
        // Starts with the driver check's "OK" to pin the place of the message: after a passed
        // driver check and before the verdict.
        const char* line = "OK\n\nDynamic switchable graphics detected.\n\n\n* OpenGL is supported\n";
        EXPECT_EQ(Contains(report_, line), (c.mask & 0x20) != 0) << c.vendor << "\n" << report_;
    }
}

TEST_F(OpenGLProbeTest, MemoryClassSetsTheVendorsMemoryFlag)
{
    struct Case {
        const char* name;
        std::vector<AdapterRecord> adapters;
        uint32_t mask;
        bool driverChecked;
    };
    AdapterRecord low = Nvidia;
    low.memoryMB = 3000;
    AdapterRecord small = Nvidia;
    small.memoryMB = 1999;
    const AdapterRecord amdOnly = Record(VendorCode::Amd, L"amd radeon rx 7800 xt", 4095,
                                         20240312, L"pci\\ven_1002&dev_747e");
    // The flag 0x01000000 marks both degrees of short memory. At 3000 MB the vendor bit is still
    // granted, giving 0x01010001; at 1999 MB it is withheld and the driver is not checked. An
    // adapter list without a record of the context's vendor counts like the latter.
    const Case cases[] = {
        {"ok", {Nvidia}, 0x10001, true},
        {"low", {low}, 0x01010001, true},
        {"insufficient", {small}, 0x01010000, false},
        {"no record of the vendor", {amdOnly}, 0x01010000, false},
    };
    for (const Case& c : cases) {
        Adapters = c.adapters;
        Probe(ResultMask::RemoteSession);
        EXPECT_EQ(mask_, c.mask) << c.name;
        EXPECT_EQ(Contains(report_, "GLSL version: "), c.driverChecked) << c.name;
        EXPECT_EQ(Contains(report_, "\nChecking driver date...\n"), c.driverChecked) << c.name;
        if (!c.driverChecked) {
            EXPECT_TRUE(Contains(report_, "\n* OpenGL is NOT supported !\n")) << c.name;
        }
    }
    // Reads the report left by the last row of the loop, so the row without a matching record has
    // to stay last.
    EXPECT_EQ(report_.find("\nChecking OpenGL... \n"), 0u) << "no record, no memory line";

    Adapters = {small};
    Probe();
    EXPECT_EQ(report_.find("Memory size on nvidia geforce rtx 4070 is : 1999 MB\n"
                           "Error! The memory is less than 2 GB !\n"
                           "\nChecking OpenGL... \n"),
              0u);
}

TEST_F(OpenGLProbeTest, FailedDriverCheckLeavesOnlyItsBitAndTheLowFlag)
{
    AdapterRecord old = Nvidia;
    old.driverDate = 20220118;
    AdapterRecord oldLow = old;
    // 2000 MB is low but still enough for the driver check to run, whereas 1999 MB in the memory
    // test skips it.
    oldLow.memoryMB = 2000;
    // The mask starts at 0x10000 and ends at 0x10, so a failed driver check drops the remote
    // session bit as well as the vendor bit. Only the memory flag survives: 0x01000010.
    for (const auto& [record, mask] : {std::pair{old, 0x10u}, std::pair{oldLow, 0x01000010u}}) {
        Adapters = {record};
        // Passing 0 would allow the switchable graphics message, so its absence below is due to
        // the failed driver check.
        Probe(ResultMask::RemoteSession, 0);
        EXPECT_EQ(mask_, mask);
        EXPECT_TRUE(Contains(report_, "Checking driver date 20220118 (required 20240101)...Failed !\n"
                                      "\n* OpenGL is NOT supported !\n"))
            << report_;
        EXPECT_FALSE(Contains(report_, "switchable"));
    }
}

TEST_F(OpenGLProbeTest, AbsentShadingLanguageTextLeavesItsLineOut)
{
    gl_.shadingLanguage = nullptr;
    Probe();
    EXPECT_EQ(mask_, 0x1u);
    std::string expected = NvidiaPasses;
    // 26 is the length of that line with its line end: 25 characters and the newline.
    expected.erase(expected.find("GLSL version: 4.60 NVIDIA\n"), 26);
    EXPECT_EQ(report_, expected);
}

TEST_F(OpenGLProbeTest, LongVendorTextIsPrintedWholeAndClassifiedByItsFirst255Bytes)
{
    std::string early = "NVIDIA " + std::string(300, 'x');
    // The space is byte 250 and the name begins at byte 251, so the first 255 bytes end in "NVID".
    // The vendor is therefore unknown, though the whole text is still printed.
    std::string late = std::string(250, 'x') + " NVIDIA Corporation";
    gl_.vendor = early.c_str();
    EXPECT_EQ(Probe(), VendorCode::Nvidia);
    EXPECT_TRUE(Contains(report_, "GL Vendor : " + early + "\n"));
    EXPECT_EQ(mask_, 0x1u);

    gl_.vendor = late.c_str();
    EXPECT_EQ(Probe(), VendorCode::Unknown);
    EXPECT_TRUE(Contains(report_, "GL Vendor : " + late + "\n"));
    EXPECT_EQ(mask_, 0u);
}

}  // namespace
