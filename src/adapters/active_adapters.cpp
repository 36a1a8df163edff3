/*
 * Prints the outcome of the adapter query and condenses the filled list into one answer about
 * Intel.
 */
#include "adapters/active_adapters.h"

#include "adapters/video_controllers.h"
#include "common/adapter_record.h"
#include "common/report.h"

int32_t ListActiveAdapters()
{
    // The query must run before the loop, because it fills Adapters; the printed number can be -1.
    Report(L"%d active video adapters were found.\n", QueryVideoControllers());
    bool activeIntel = false;
    for (const AdapterRecord& record : Adapters) {
        if (!record.active)
            continue;
        Report(L"caption: %s \n", record.caption);
        if (record.vendor == VendorCode::Intel)
            activeIntel = true;
    }
    return activeIntel ? 0 : 1;
}
