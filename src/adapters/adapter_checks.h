#pragma once

#include <cstdint>

#include "common/adapter_record.h"
#include "common/memory_class.h"
#include "common/vendor_code.h"

struct Settings;

// The vendor's record whose caption equals the widened renderer name (letter case aside), else the
// vendor's last record; null when the vendor has none. `rendererName` may be null.
const AdapterRecord* FindAdapter(VendorCode vendor, const char* rendererName);

// The OpenGL memory check of the vendor's record; Insufficient, silently, without one.
MemoryClass CheckAdapterMemory(VendorCode vendor, const char* rendererName);

// The OpenGL driver check: the record's driver date against the vendor's OpenGL minimum date.
bool CheckGLDriver(VendorCode vendor, const char* rendererName, const Settings& settings);

// True when `date` is not below `required` (both yyyymmdd, compared unsigned).
bool CheckDriverDate(uint32_t date, uint32_t required);
