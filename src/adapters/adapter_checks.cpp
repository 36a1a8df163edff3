/*
 * Judges a vendor's adapter for OpenGL from the records in Adapters, which the video-controller
 * query must have filled beforehand. The memory check and the driver check both pick their record
 * through FindAdapter and fail when there is none. The driver check then leaves the verdict to
 * CheckDriverDate.
 */
#include "adapters/adapter_checks.h"

#include "common/report.h"
#include "common/text.h"
#include "settings/settings.h"

namespace {

wchar_t FoldAscii(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Whole texts equal when only the letters A to Z are folded.
bool EqualIgnoringAsciiCase(const wchar_t* a, const wchar_t* b)
{
    for (; *a != L'\0' && *b != L'\0'; ++a, ++b) {
        if (FoldAscii(*a) != FoldAscii(*b))
            return false;
    }
    // At least one text has ended here, so a mere prefix of the other compares unequal.
    return *a == *b;
}

}  // namespace

const AdapterRecord* FindAdapter(VendorCode vendor, const char* rendererName)
{
    // A longer name is cut to its first 255 characters by the bounded widening.
    wchar_t name[256] = {};
    // A null name stays empty and so equals only an empty caption; otherwise the vendor's last
    // record is taken.
    if (rendererName != nullptr)
        FormatText(name, 256, L"%S", rendererName);

    const AdapterRecord* last = nullptr;
    for (const AdapterRecord& record : Adapters) {
        if (record.vendor != vendor)
            continue;
        if (EqualIgnoringAsciiCase(record.caption, name))
            return &record;
        last = &record;
    }
    return last;
}

MemoryClass CheckAdapterMemory(VendorCode vendor, const char* rendererName)
{
    const AdapterRecord* record = FindAdapter(vendor, rendererName);
    if (record == nullptr)
        return MemoryClass::Insufficient;

    Report(L"Memory size on %s is : %d MB", record->caption, record->memoryMB);
    // 4095 is the most the record holds: the adapter may have more.
    if (record->memoryMB >= 4095)
        Report(L" or more");
    Report(L"\n");

    // Intel passes at any size, once the size has been printed; the limits below hold for the
    // other vendors.
    if (vendor == VendorCode::Intel)
        return MemoryClass::Ok;
    // The limits lie below the full binary sizes: 1999 MB is Insufficient, 2047 MB is Low and 4095
    // MB is Ok.
    if (record->memoryMB < 2000) {
        Report(L"Error! The memory is less than 2 GB !\n");
        return MemoryClass::Insufficient;
    }
    if (record->memoryMB < 4000) {
        Report(L"Warning! The memory is less than 4 GB !\n");
        return MemoryClass::Low;
    }
    return MemoryClass::Ok;
}

bool CheckGLDriver(VendorCode vendor, const char* rendererName, const Settings& settings)
{
    const AdapterRecord* record = FindAdapter(vendor, rendererName);
    if (record == nullptr)
        return false;

    Report(L"Check %s (%s) \ndriver version: %d.%d.%d.%d\n", record->caption,
           record->pnpDeviceId, record->driverVersion[0], record->driverVersion[1],
           record->driverVersion[2], record->driverVersion[3]);

    int32_t required;
    switch (vendor) {
    case VendorCode::Nvidia: required = settings.glNvDriverDate; break;
    case VendorCode::Amd: required = settings.glAmdDriverDate; break;
    case VendorCode::Intel: required = settings.glIntelDriverDate; break;
    // Other vendors have no minimum date, so they fail after their version line, without a date
    // line.
    default: return false;
    }
    return CheckDriverDate(record->driverDate, static_cast<uint32_t>(required));
}

bool CheckDriverDate(uint32_t date, uint32_t required)
{
    Report(L"Checking driver date %d (required %d)...", static_cast<int32_t>(date),
           static_cast<int32_t>(required));
    // Numbers in yyyymmdd form sort like the calendar: 20240115 is below 20240301 and fails. A
    // date left at 0 fails every non-zero minimum.
    if (date < required) {
        Report(L"Failed !\n");
        return false;
    }
    Report(L"OK\n");
    return true;
}
