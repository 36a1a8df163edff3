#pragma once

#include <cstdint>
#include <vector>

#include "common/vendor_code.h"

// One video controller as WMI reports it; a fixed-size value record, copied whole into Adapters.
struct AdapterRecord {
    bool active;            // drives an attached, non-mirroring display device
    VendorCode vendor;      // from the lower-cased caption
    wchar_t caption[256];   // lower-cased, at most 255 characters
    uint32_t memoryMB;      // AdapterRAM >> 20, never above 4095
    int32_t driverVersion[4];
    uint32_t driverDate;    // yyyymmdd
    wchar_t pnpDeviceId[256];  // lower-cased, at most 255 characters

    // Turns the Windows driver version of an NVIDIA record into NVIDIA's release number
    // (31.0.15.5222 becomes 552.22.0.0); other vendors' records are left as they are.
    void ConvertNvidiaVersion();
};

// Four numbers from a driver-version text ("31.0.15.5222", "23.20.1-2"), 0 for missing ones;
// true when the text holds at least two numbers.
bool ParseVersionString(const wchar_t* text, int32_t& part1, int32_t& part2, int32_t& part3,
                        int32_t& part4);

// The records of the run in WMI order; filled once by the video-controller query, then only read.
extern std::vector<AdapterRecord> Adapters;

void ClearAdaptersForTesting();
