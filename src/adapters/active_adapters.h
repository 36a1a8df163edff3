#pragma once

#include <cstdint>

// Fills Adapters through the WMI query and prints the active ones. Answers 1 when no active
// adapter is from Intel, else 0.
int32_t ListActiveAdapters();
