/*
 * Stands in for the window, WGL and OpenGL calls behind GLApi, so that a test can drive an OpenGL
 * probe without a window or a driver. ScopedFakeGL publishes the test's FakeGL through one
 * file-wide pointer and fills the slots with functions that note the call and answer from that
 * record. Fixed handles tie the steps together: only the fake window yields the fake device
 * context, and only that yields the fake GL context. Failure switches are read at the moment of
 * each call, so a test sets them before the probe runs.
 */
#include "fake_gl.h"

#include <cstdio>
#include <functional>

namespace {

// The lambdas below capture nothing and reach the record through this pointer. It is null outside
// the life of a ScopedFakeGL, so no slot may be called then.
FakeGL* World = nullptr;

HWND const FakeWindow = reinterpret_cast<HWND>(0xba5e0001);
HDC const FakeDC = reinterpret_cast<HDC>(0xba5e0002);
HGLRC const FakeContext = reinterpret_cast<HGLRC>(0xba5e0003);

void Log(const std::string& call)
{
    World->calls.push_back(call);
}

const GLubyte* FakeGetString(GLenum name)
{
    char call[40];
    // At most eight hex digits make 23 characters and a terminator, well within the 40 bytes.
    std::snprintf(call, sizeof call, "glGetString(0x%x)", static_cast<unsigned>(name));
    Log(call);
    const char* text = nullptr;
    switch (name) {
    case GL_VENDOR: text = World->vendor; break;
    case GL_RENDERER: text = World->renderer; break;
    case GL_VERSION: text = World->version; break;
    case 0x8B8C: text = World->shadingLanguage; break;
    case GL_EXTENSIONS: text = World->extensions; break;
    default: break;
    }
    return reinterpret_cast<const GLubyte*>(text);
}

}  // namespace

// The shift clears the low four bits of the hash, so the sum ends in hex digit 1 for every name.
// Hashes are only stable within one run: compare against this function, not against a stored
// number.
PROC FakeProcAddress(const std::string& name)
{
    // Odd values far from any real code: a call through one would fault at once.
    return reinterpret_cast<PROC>(0xba5e000000000001ull + (std::hash<std::string>{}(name) << 4));
}

ScopedFakeGL::ScopedFakeGL(FakeGL& world) : restore_(GLApi)
{
    World = &world;
    GLApi.createWindowExW = [](DWORD exStyle, LPCWSTR windowClass, LPCWSTR title, DWORD style,
                               int x, int y, int width, int height, HWND parent, HMENU menu,
                               HINSTANCE instance, LPVOID parameter) -> HWND {
        Log("CreateWindowExW");
        // The arguments are recorded before windowFails is looked at, so a test of the failure can
        // still inspect them.
        World->windowExStyle = exStyle;
        World->windowClass = windowClass;
        World->windowTitle = title;
        World->windowStyle = style;
        World->windowX = x;
        World->windowY = y;
        World->windowWidth = width;
        World->windowHeight = height;
        World->windowParent = parent;
        World->windowMenu = menu;
        World->windowInstance = instance;
        World->windowParameter = parameter;
        return World->windowFails ? nullptr : FakeWindow;
    };
    GLApi.getDC = [](HWND window) -> HDC {
        Log("GetDC");
        return window == FakeWindow && !World->dcFails ? FakeDC : nullptr;
    };
    GLApi.destroyWindow = [](HWND window) -> BOOL {
        Log(window == FakeWindow ? "DestroyWindow" : "DestroyWindow(other)");
        return TRUE;
    };
    GLApi.choosePixelFormat = [](HDC, const PIXELFORMATDESCRIPTOR* request) -> int {
        Log("ChoosePixelFormat");
        World->chosenRequest = *request;
        return World->pixelFormat;
    };
    GLApi.setPixelFormat = [](HDC, int format, const PIXELFORMATDESCRIPTOR* request) -> BOOL {
        Log("SetPixelFormat");
        World->setFormat = format;
        World->setRequest = *request;
        return World->setPixelFormatFails ? FALSE : TRUE;
    };
    GLApi.wglCreateContext = [](HDC dc) -> HGLRC {
        Log("wglCreateContext");
        return dc == FakeDC && !World->createContextFails ? FakeContext : nullptr;
    };
    GLApi.wglMakeCurrent = [](HDC dc, HGLRC context) -> BOOL {
        // Releasing the current context succeeds even when makeCurrentFails is set; the switch
        // affects binding only.
        if (context == nullptr) {
            Log(dc == nullptr ? "wglMakeCurrent(none)" : "wglMakeCurrent(dc, none)");
            return TRUE;
        }
        Log(dc == FakeDC && context == FakeContext ? "wglMakeCurrent(context)"
                                                   : "wglMakeCurrent(other)");
        return World->makeCurrentFails ? FALSE : TRUE;
    };
    GLApi.wglDeleteContext = [](HGLRC context) -> BOOL {
        Log(context == FakeContext ? "wglDeleteContext" : "wglDeleteContext(other)");
        return TRUE;
    };
    GLApi.glGetString = FakeGetString;
    GLApi.wglGetProcAddress = [](LPCSTR name) -> PROC {
        // Refused names are recorded too, and these requests go to fetched instead of calls.
        World->fetched.push_back(name);
        if (World->nullProcs.count(name) != 0)
            return nullptr;
        return FakeProcAddress(name);
    };
}

ScopedFakeGL::~ScopedFakeGL()
{
    // The pointer goes back to null and not to an earlier record, so two of these objects must not
    // overlap.
    World = nullptr;
}
