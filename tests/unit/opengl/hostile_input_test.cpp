// Hostile texts from the OpenGL driver.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "common/adapter_record.h"
#include "common/text.h"
#include "fake_gl.h"
#include "hostile_text.h"
#include "module_path.h"
#include "opengl/gl_extensions.h"
#include "opengl/opengl_probe.h"
#include "platform/process_platform.h"
#include "report_capture.h"
#include "scoped_platform.h"
#include "settings/settings.h"

namespace {

// What follows each text the fake driver hands out, behind its terminator. It begins with
// digits so that a version test that read past a short text would pass.
constexpr char Guard[] = "555<GUARD-BA5EBA11>";

// A driver-owned text: the text, its terminator, then the guard.
std::string DriverText(const std::string& text)
{
    return text + std::string(1, '\0') + Guard;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class HostileOpenGLTest : public testing::Test {
protected:
    void SetUp() override
    {
        FakeModulePath(folder_.File(L"kavrint.exe"));
        settings_.emplace();
        settings_->allowGLNvidia = settings_->allowGLAmd = settings_->allowGLIntel = true;
        AdapterRecord record = {};
        record.vendor = VendorCode::Nvidia;
        CopyText(record.caption, 256, L"nvidia geforce rtx 4070");
        record.memoryMB = 4095;
        Adapters = {record};
    }
    void TearDown() override
    {
        settings_.reset();
        ClearAdaptersForTesting();
    }

    // The probe with these driver texts; the report it printed.
    std::string Probe(const std::string& vendor, const std::string& renderer,
                      const std::string& version, const std::string& shadingLanguage)
    {
        const std::string texts[] = {DriverText(vendor), DriverText(renderer),
                                     DriverText(version), DriverText(shadingLanguage)};
        gl_ = FakeGL{};
        gl_.vendor = texts[0].c_str();
        gl_.renderer = texts[1].c_str();
        gl_.version = texts[2].c_str();
        gl_.shadingLanguage = texts[3].c_str();
        ReportCapture report;
        uint32_t mask = 0;
        EXPECT_EQ(CheckOpenGL(nullptr, 1, *settings_, mask), VendorFromName(vendor.c_str()));
        EXPECT_TRUE(mask == 0 || mask == 0x1 || mask == 0x10) << std::hex << mask;
        return report.Text();
    }

    ScopedPlatform<ProcessPlatform> restoreProcess_{ProcessApi};
    TempFolder folder_;
    FakeGL gl_;
    ScopedFakeGL fake_{gl_};
    std::optional<Settings> settings_;
};

TEST_F(HostileOpenGLTest, DriverTextsArePrintedWholeAndNothingBehindThemIsRead)
{
    for (const std::string& text : HostileNarrowTexts()) {
        SCOPED_TRACE(testing::Message() << text.size() << " bytes");
        // Each text as the vendor, then as every other text of an NVIDIA context.
        std::string report = Probe(text, "NVIDIA GeForce RTX 4070", "4.6.0", "4.60");
        EXPECT_TRUE(Contains(report, "GL Vendor : " + text + "\nGL Renderer : "));
        EXPECT_FALSE(Contains(report, "GUARD"));

        report = Probe("NVIDIA Corporation", text, text, text);
        EXPECT_TRUE(Contains(report, "GL Renderer : " + text + "\nGL Version : " + text + "\n"));
        bool passes = !text.empty() && (static_cast<unsigned char>(text[0]) > '4' ||
                                        (text[0] == '4' && text.size() >= 3 &&
                                         static_cast<unsigned char>(text[2]) >= '5'));
        EXPECT_EQ(Contains(report, "error: OpenGL version 4.5 is required !"), !passes);
        if (passes) {
            EXPECT_TRUE(Contains(report, "GLSL version: " + text + "\n"));
        }
        EXPECT_FALSE(Contains(report, "GUARD"));
    }
    // Short versions: what follows the terminator never counts.
    for (const char* version : {"", "4", "4."}) {
        std::string report = Probe("NVIDIA Corporation", "NVIDIA", version, "4.60");
        EXPECT_TRUE(Contains(report, "error: OpenGL version 4.5 is required !")) << version;
    }
}

TEST_F(HostileOpenGLTest, TheExtensionTextIsListedWithinItself)
{
    for (const std::string& text : HostileNarrowTexts()) {
        const std::string driverText = DriverText(text);
        gl_ = FakeGL{};
        gl_.extensions = driverText.c_str();
        ReportCapture report;
        int32_t answer = LoadGLExtensions(true);
        EXPECT_TRUE(answer >= 0 && answer <= 2) << text.size();
        EXPECT_FALSE(Contains(report.Text(), "GUARD")) << text.size();
    }
    GLExtensionString = nullptr;  // the texts are gone
}

}  // namespace
