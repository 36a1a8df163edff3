#pragma once

#include <cstdint>

// Reads up to 10 WMI video controllers into Adapters (those without a device error), matching
// each with the display devices. Answers the number of active controllers when there is one,
// else -1 when any step or read failed, else 0. Prints only error lines.
int32_t QueryVideoControllers();
