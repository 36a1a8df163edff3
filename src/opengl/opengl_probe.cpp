#include "opengl/opengl_probe.h"

#include "adapters/adapter_checks.h"
#include "common/memory_class.h"
#include "common/report.h"
#include "common/result_mask.h"
#include "platform/gl_platform.h"
#include "settings/settings.h"

namespace {

// GL_SHADING_LANGUAGE_VERSION: newer than the OpenGL 1.1 header.
constexpr GLenum ShadingLanguageVersion = 0x8B8C;

static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the pixel-format request is 40 bytes");

const char* GLText(GLenum name)
{
    return reinterpret_cast<const char*>(GLApi.glGetString(name));
}

// An absent text prints as an empty one.
const char* Printable(const char* text)
{
    return text != nullptr ? text : "";
}

// The major digit is the first character and the first minor digit the third; the dot between
// them is not looked at. An absent or short text fails, and nothing past its end is read.
bool VersionReaches45(const char* version)
{
    if (version == nullptr)
        return false;
    unsigned char major = static_cast<unsigned char>(version[0]);
    if (major != '4')
        return major > '4';
    if (version[1] == '\0')
        return false;
    return static_cast<unsigned char>(version[2]) >= '5';
}

// The checks on the current context, up to its release.
VendorCode CheckCurrentContext(int32_t noActiveIntel, const Settings& settings, uint32_t& mask)
{
    const char* vendorText = GLText(GL_VENDOR);
    const char* renderer = GLText(GL_RENDERER);
    VendorCode vendor = VendorFromName(vendorText);
    bool switchable =
        noActiveIntel == 0 && (vendor == VendorCode::Nvidia || vendor == VendorCode::Amd);
    MemoryClass memory = CheckAdapterMemory(vendor, renderer);

    Report(L"\nChecking OpenGL... \n");
    Report(L"GL Vendor : %S\n", Printable(vendorText));
    Report(L"GL Renderer : %S\n", Printable(renderer));
    const char* version = GLText(GL_VERSION);
    Report(L"GL Version : %S\n", Printable(version));
    if (!VersionReaches45(version)) {
        Report(L"\nerror: OpenGL version 4.5 is required !\n");
        return vendor;
    }

    uint32_t memoryFlag = static_cast<uint32_t>(vendor) << MemoryFlagShift;
    if (memory == MemoryClass::Insufficient) {
        mask |= memoryFlag;
        return vendor;
    }

    const char* shadingLanguage = GLText(ShadingLanguageVersion);
    if (shadingLanguage != nullptr)
        Report(L"GLSL version: %S\n", shadingLanguage);
    Report(L"\nChecking driver date...\n");
    if (CheckGLDriver(vendor, renderer, settings)) {
        mask |= static_cast<uint32_t>(vendor);
        if (switchable) {
            mask |= ResultMask::SwitchableGraphics;
            Report(L"\nDynamic switchable graphics detected.\n\n");
        }
    } else {
        mask = ResultMask::GLDriverFailed;
    }
    if (memory == MemoryClass::Low)
        mask |= memoryFlag;
    return vendor;
}

void ApplyAllowSwitch(VendorCode vendor, const Settings& settings, uint32_t& mask)
{
    if (!IsGLVendorAllowed(vendor, settings)) {
        mask = 0;
        Report(L"\nerror: The vendor is not supported !\n");
        Report(L"\n* OpenGL is NOT supported !\n");
    } else if ((mask & ResultMask::GLSupported) != 0) {
        Report(L"\n* OpenGL is supported\n");
    } else {
        Report(L"\n* OpenGL is NOT supported !\n");
    }
}

// Everything that needs the window's device context; the caller destroys the window.
VendorCode ProbeWindow(HDC dc, int32_t noActiveIntel, const Settings& settings, uint32_t& mask)
{
    HGLRC context = CreateGLContext(dc);
    if (context == nullptr)
        return VendorCode::Unknown;
    VendorCode vendor = CheckCurrentContext(noActiveIntel, settings, mask);
    GLApi.wglMakeCurrent(nullptr, nullptr);
    GLApi.wglDeleteContext(context);
    ApplyAllowSwitch(vendor, settings, mask);
    return vendor;
}

}  // namespace

HGLRC CreateGLContext(HDC dc)
{
    PIXELFORMATDESCRIPTOR request = {};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 32;
    request.cDepthBits = 16;
    int format = GLApi.choosePixelFormat(dc, &request);
    if (format == 0) {
        Report(L"error : ChoosePixelFormat fails !\n");
        return nullptr;
    }
    if (!GLApi.setPixelFormat(dc, format, &request)) {
        Report(L"error : SetPixelFormat fails !\n");
        return nullptr;
    }
    HGLRC context = GLApi.wglCreateContext(dc);
    BOOL current = GLApi.wglMakeCurrent(dc, context);
    // A context that is not current would answer no text at all: it counts as none made.
    if (context != nullptr && !current) {
        GLApi.wglDeleteContext(context);
        return nullptr;
    }
    return context;
}

VendorCode CheckOpenGL(HINSTANCE instance, int32_t noActiveIntel, const Settings& settings,
                       uint32_t& mask)
{
    // A STATIC window needs no class or window procedure of ours; it is never shown.
    HWND window = GLApi.createWindowExW(0, L"STATIC", L"kavrint", 0, 0, 0, 100, 100, nullptr,
                                        nullptr, instance, nullptr);
    HDC dc = window != nullptr ? GLApi.getDC(window) : nullptr;
    VendorCode vendor = VendorCode::Unknown;
    if (dc == nullptr)
        Report(L"error : Can't create window !\n");
    else
        vendor = ProbeWindow(dc, noActiveIntel, settings, mask);
    if (window != nullptr)
        GLApi.destroyWindow(window);
    return vendor;
}
