/*
 * Points each slot at the real function, in the field order of GLPlatform.
 */
#include "platform/gl_platform.h"

GLPlatform GLApi = {
    ::CreateWindowExW,
    ::GetDC,
    ::DestroyWindow,
    ::ChoosePixelFormat,
    ::SetPixelFormat,
    ::wglCreateContext,
    ::wglMakeCurrent,
    ::wglDeleteContext,
    ::glGetString,
    ::wglGetProcAddress,
};
