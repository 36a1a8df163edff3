#pragma once

#include <cstdint>

#include "common/adapter_record.h"

// Marks the record active when an attached, non-mirroring display device's id lies inside its
// (lower-cased) PNP device id, and takes the driver version from that device's driver key.
// Answers 0 without such a device, 1 when it has no driver key, else 2.
int32_t MatchDisplayDevice(AdapterRecord& record);
