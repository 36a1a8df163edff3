#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "platform/gl_platform.h"
#include "scoped_platform.h"

// A fixed OpenGL world for the length of one test: every GLApi slot answers from this record and
// logs its call. Texts left null are answered as null.
struct FakeGL {
    bool windowFails = false;
    bool dcFails = false;
    int pixelFormat = 7;  // 0: ChoosePixelFormat refuses
    bool setPixelFormatFails = false;
    bool createContextFails = false;
    bool makeCurrentFails = false;

    const char* vendor = nullptr;
    const char* renderer = nullptr;
    const char* version = nullptr;
    const char* shadingLanguage = nullptr;
    const char* extensions = nullptr;
    std::set<std::string> nullProcs;  // names that wglGetProcAddress answers null

    // What the probe passed.
    std::wstring windowClass;
    std::wstring windowTitle;
    DWORD windowStyle = 0xFFFFFFFF;
    DWORD windowExStyle = 0xFFFFFFFF;
    int windowX = -1, windowY = -1, windowWidth = -1, windowHeight = -1;
    HWND windowParent = reinterpret_cast<HWND>(1);
    HMENU windowMenu = reinterpret_cast<HMENU>(1);
    HINSTANCE windowInstance = nullptr;
    void* windowParameter = reinterpret_cast<void*>(1);
    PIXELFORMATDESCRIPTOR chosenRequest = {};
    PIXELFORMATDESCRIPTOR setRequest = {};
    int setFormat = 0;

    // One entry per call: "CreateWindowExW", "GetDC", "ChoosePixelFormat", "SetPixelFormat",
    // "wglCreateContext", "wglMakeCurrent(context)", "wglMakeCurrent(none)", "wglDeleteContext",
    // "DestroyWindow", "glGetString(0x1f00)".
    std::vector<std::string> calls;
    // The names wglGetProcAddress was asked for, in order.
    std::vector<std::string> fetched;
};

// The address the fake wglGetProcAddress answers for a name it does not refuse: distinct per
// name, never called.
PROC FakeProcAddress(const std::string& name);

// Points every GLApi slot at `world` until the object ends; then the table is restored.
class ScopedFakeGL {
public:
    explicit ScopedFakeGL(FakeGL& world);
    ~ScopedFakeGL();
    ScopedFakeGL(const ScopedFakeGL&) = delete;
    ScopedFakeGL& operator=(const ScopedFakeGL&) = delete;

private:
    ScopedPlatform<GLPlatform> restore_;
};
