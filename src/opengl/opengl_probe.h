#pragma once

#include <windows.h>

#include <cstdint>

#include "common/vendor_code.h"

struct Settings;

// The OpenGL probe: a hidden window with an OpenGL context, its vendor, renderer and version
// texts, the adapter's memory and driver date, and the vendor's allow switch. Updates the OpenGL
// bits of `mask` and prints the OpenGL part of the report; the context and the window are gone
// when it returns. `noActiveIntel` is the answer of ListActiveAdapters. Answers the context's
// vendor, Unknown when no context was made.
VendorCode CheckOpenGL(HINSTANCE instance, int32_t noActiveIntel, const Settings& settings,
                       uint32_t& mask);

// Sets the probe's pixel format on `dc` and makes a new context current on this thread; null
// when the format is refused or no context can be made current.
HGLRC CreateGLContext(HDC dc);
