#include "adapters/video_controllers.h"

#include <windows.h>
#include <comdef.h>
#include <wbemcli.h>
#include <wbemprov.h>

#include "adapters/display_devices.h"
#include "adapters/owned_bstr.h"
#include "common/adapter_record.h"
#include "common/report.h"
#include "common/text.h"
#include "platform/adapter_platform.h"

_COM_SMARTPTR_TYPEDEF(IWbemLocator, __uuidof(IWbemLocator));
_COM_SMARTPTR_TYPEDEF(IWbemServices, __uuidof(IWbemServices));
_COM_SMARTPTR_TYPEDEF(IEnumWbemClassObject, __uuidof(IEnumWbemClassObject));
_COM_SMARTPTR_TYPEDEF(IWbemClassObject, __uuidof(IWbemClassObject));

namespace {

constexpr ULONG MaxControllers = 10;

// A text value's string; COM lets a null BSTR stand for the empty one.
const wchar_t* TextOf(const VARIANT& value)
{
    return value.bstrVal != nullptr ? value.bstrVal : L"";
}

// Each read gets a fresh variant, initialised before Get and cleared when it goes out of scope.
HRESULT GetProperty(IWbemClassObject* object, const wchar_t* name, _variant_t& value)
{
    return object->Get(name, 0, &value, nullptr, nullptr);
}

// A value that is not a 32-bit integer (no value at all, typically) reports no device error;
// WMI's VT_I4 and an unsigned VT_UI4 both hold one.
bool ReadErrorCode(IWbemClassObject* object, int32_t& errorCode)
{
    _variant_t value;
    if (FAILED(GetProperty(object, L"ConfigManagerErrorCode", value))) {
        Report(L"Error get ConfigManagerErrorCode ! \n\n");
        return false;
    }
    if (value.vt == VT_I4 || value.vt == VT_UI4)
        errorCode = value.lVal;
    return true;
}

bool ReadCaption(IWbemClassObject* object, AdapterRecord& record)
{
    _variant_t value;
    if (FAILED(GetProperty(object, L"Caption", value))) {
        Report(L"Error get caption ! \n\n");
        return false;
    }
    if (value.vt == VT_BSTR) {
        CopyText(record.caption, 256, TextOf(value));
        LowerCaseAscii(record.caption, 256);
        record.vendor = VendorFromLowerName(record.caption);
    }
    return true;
}

// AdapterRAM is an unsigned 32-bit size in bytes; WMI hands it over as VT_I4, so a negative
// value stands for 2 GiB or more.
bool ReadAdapterRam(IWbemClassObject* object, AdapterRecord& record)
{
    _variant_t value;
    if (FAILED(GetProperty(object, L"AdapterRAM", value))) {
        Report(L"Error get adapter RAM ! \n\n");
        return false;
    }
    if (value.vt == VT_NULL)
        return true;
    if (value.vt == VT_UI4 || value.vt == VT_I4) {
        record.memoryMB = value.ulVal >> 20;
        return true;
    }
    _variant_t converted;
    if (FAILED(WmiApi.variantChangeType(&converted, &value, 0, VT_UI4))) {
        // A size that is there but cannot be read is a failed read, not a size of 0.
        Report(L"Error get adapter RAM ! \n\n");
        return false;
    }
    record.memoryMB = converted.ulVal >> 20;
    return true;
}

bool ReadDriverDate(IWbemClassObject* object, AdapterRecord& record)
{
    _variant_t value;
    if (FAILED(GetProperty(object, L"DriverDate", value))) {
        Report(L"Error get driver date ! \n\n");
        return false;
    }
    if (value.vt == VT_BSTR) {
        // yyyymmdd: the first 8 characters, when there are 8.
        wchar_t date[9] = {};
        CopyText(date, 9, TextOf(value));
        if (date[7] != L'\0')
            record.driverDate = static_cast<uint32_t>(TextToInt(date));
    }
    return true;
}

bool ReadDriverVersion(IWbemClassObject* object, AdapterRecord& record)
{
    _variant_t value;
    if (FAILED(GetProperty(object, L"DriverVersion", value))) {
        Report(L"Error get driver version !\n\n");
        return false;
    }
    if (value.vt == VT_BSTR) {
        int32_t* version = record.driverVersion;
        ParseVersionString(TextOf(value), version[0], version[1], version[2], version[3]);
    }
    return true;
}

bool ReadDeviceId(IWbemClassObject* object, AdapterRecord& record)
{
    _variant_t value;
    if (FAILED(GetProperty(object, L"PNPDeviceID", value))) {
        Report(L"Error get device ID ! \n\n");
        return false;
    }
    if (value.vt == VT_BSTR) {
        CopyText(record.pnpDeviceId, 256, TextOf(value));
        LowerCaseAscii(record.pnpDeviceId, 256);
    }
    return true;
}

// Fills the record from one controller and releases it; false when the controller has a
// device error and is to be dropped. A failed read sets `failed` and leaves its field as it was.
bool ReadController(IWbemClassObject* controller, AdapterRecord& record, bool& failed)
{
    IWbemClassObjectPtr object(controller, false);
    int32_t errorCode = 0;
    if (!ReadErrorCode(object, errorCode))
        failed = true;
    if (errorCode != 0)
        return false;
    if (!ReadCaption(object, record))
        failed = true;
    if (!ReadAdapterRam(object, record))
        failed = true;
    if (!ReadDriverDate(object, record))
        failed = true;
    if (!ReadDriverVersion(object, record))
        failed = true;
    if (!ReadDeviceId(object, record))
        failed = true;
    return true;
}

// Everything between COM's initialisation and its end. The holders release the enumerator, the
// services and the locator on every way out, in this order (the reverse of their declaration).
int32_t QueryWithCom()
{
    HRESULT security = WmiApi.coInitializeSecurity(nullptr, -1, nullptr, nullptr,
                                                   RPC_C_AUTHN_LEVEL_DEFAULT,
                                                   RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE,
                                                   nullptr);
    // RPC_E_TOO_LATE: the process's security was set before, and the query runs under it; were
    // that setting unfit for WMI, the calls below would fail with their own lines.
    if (FAILED(security) && security != RPC_E_TOO_LATE) {
        Report(L"Error security problem ! \n\n");
        return -1;
    }
    IWbemLocatorPtr locator;
    if (FAILED(WmiApi.coCreateInstance(CLSID_WbemAdministrativeLocator, nullptr,
                                       CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                       reinterpret_cast<void**>(&locator)))) {
        Report(L"Error connecting to WMI ! \n\n");
        return -1;
    }
    // A text that could not be allocated fails the call it was made for.
    OwnedBstr resource(L"root\\cimv2");
    IWbemServicesPtr services;
    if (resource.get() == nullptr ||
        FAILED(locator->ConnectServer(resource.get(), nullptr, nullptr, nullptr,
                                      WBEM_FLAG_CONNECT_USE_MAX_WAIT, nullptr, nullptr,
                                      &services))) {
        Report(L"Error connecting to service ! \n\n");
        return -1;
    }
    OwnedBstr language(L"WQL");
    OwnedBstr query(L"SELECT * FROM Win32_VideoController");
    IEnumWbemClassObjectPtr enumerator;
    if (language.get() == nullptr || query.get() == nullptr ||
        FAILED(services->ExecQuery(language.get(), query.get(),
                                   WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                   &enumerator))) {
        Report(L"Error query controller ! \n\n");
        return -1;
    }
    IWbemClassObject* controllers[MaxControllers] = {};
    ULONG returned = 0;
    // WBEM_S_FALSE, a success, says that fewer objects came than were asked for.
    if (FAILED(enumerator->Next(WBEM_INFINITE, MaxControllers, controllers, &returned)) ||
        returned == 0) {
        Report(L"Error enumerating devices ! \n\n");
        return -1;
    }
    if (returned > MaxControllers)
        returned = MaxControllers;

    bool failed = false;
    int32_t active = 0;
    for (ULONG i = 0; i < returned; ++i) {
        AdapterRecord record = {};
        if (!ReadController(controllers[i], record, failed))
            continue;
        if (MatchDisplayDevice(record) != 0) {
            record.ConvertNvidiaVersion();
            ++active;
        }
        Adapters.push_back(record);
    }
    if (active >= 1)
        return active;
    return failed ? -1 : 0;
}

}  // namespace

int32_t QueryVideoControllers()
{
    // The query runs whatever this answers: COM may already be initialised on this thread, in
    // another apartment model (RPC_E_CHANGED_MODE). Only an initialisation that succeeded, S_FALSE
    // included, is undone; one more CoUninitialize would end COM for whoever initialised it.
    HRESULT initialized = WmiApi.coInitializeEx(nullptr, COINIT_MULTITHREADED);
    int32_t answer = QueryWithCom();
    if (SUCCEEDED(initialized))
        WmiApi.coUninitialize();
    return answer;
}
