#pragma once

#include <windows.h>
#include <GL/gl.h>

// The windowing, pixel-format, WGL and OpenGL calls of the OpenGL probe and the extension loader,
// one slot per function, named after it. Tests swap slots for the length of one test
// (tests/fakes/scoped_platform.h).
struct GLPlatform {
    decltype(&::CreateWindowExW) createWindowExW;
    decltype(&::GetDC) getDC;
    decltype(&::DestroyWindow) destroyWindow;
    decltype(&::ChoosePixelFormat) choosePixelFormat;
    decltype(&::SetPixelFormat) setPixelFormat;
    decltype(&::wglCreateContext) wglCreateContext;
    decltype(&::wglMakeCurrent) wglMakeCurrent;
    decltype(&::wglDeleteContext) wglDeleteContext;
    decltype(&::glGetString) glGetString;
    decltype(&::wglGetProcAddress) wglGetProcAddress;
};

extern GLPlatform GLApi;  // the real functions, in gl_platform_win32.cpp
