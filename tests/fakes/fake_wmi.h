#pragma once

#include <windows.h>
#include <wbemcli.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/adapter_platform.h"
#include "scoped_platform.h"

// One property value of a fake controller: what Get answers for it.
struct FakeValue {
    VARTYPE type;
    uint64_t bits;         // VT_I4, VT_UI4, VT_I8, VT_UI8, VT_R8 (the double's bits)
    const wchar_t* text;   // VT_BSTR; null gives a null BSTR
    bool fails;            // Get answers WBEM_E_FAILED
};

FakeValue FakeI4(int32_t value);
FakeValue FakeUI4(uint32_t value);
FakeValue FakeText(const wchar_t* text);
FakeValue FakeNull();
FakeValue FakeNumber(VARTYPE type, uint64_t bits);
FakeValue FakeFailedRead();

// One Win32_VideoController row. The defaults describe a controller of no known vendor with no
// device error; tests change the fields they care about.
struct FakeWmiRow {
    FakeValue configManagerErrorCode = FakeI4(0);
    FakeValue caption = FakeText(L"Fake Adapter BA5EBA11");
    FakeValue adapterRam = FakeI4(0x40000000);
    FakeValue driverDate = FakeText(L"20240101000000.000000-000");
    FakeValue driverVersion = FakeText(L"1.2.3.4");
    FakeValue pnpDeviceId = FakeText(L"PCI\\VEN_BA5E&DEV_BA11&SUBSYS_00000000&REV_00\\4&1");
};

// The call of the query that answers a failure; WMI is otherwise healthy.
enum class FakeWmiFailure {
    None,
    CoInitializeSecurity,
    CoCreateInstance,
    ConnectServer,
    ExecQuery,
    Next,
};

class FakeWmiObject;

// A WMI of the test's own for the life of the object: the COM slots of WmiApi hand out fake
// COM objects that serve `rows`. Every call is logged with the arguments the query's contract
// fixes; the end of the test checks that every object handed out was released exactly once and
// every string the query made was freed.
class FakeWmi {
public:
    FakeWmi();
    ~FakeWmi();
    FakeWmi(const FakeWmi&) = delete;
    FakeWmi& operator=(const FakeWmi&) = delete;

    std::vector<FakeWmiRow> rows;
    FakeWmiFailure failing = FakeWmiFailure::None;
    HRESULT initializeResult = S_OK;  // what CoInitializeEx answers
    const wchar_t* unallocatable = nullptr;  // SysAllocString of this text fails
    std::vector<std::string> log;
    int liveStrings = 0;  // made by SysAllocString and not yet freed

    // Used by the fake objects.
    template <class Object>
    Object* Make(std::string name)
    {
        objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
        return static_cast<Object*>(objects_.back().get());
    }

private:
    ScopedPlatform<WmiPlatform> restore_{WmiApi};
    FakeWmi* previous_;
    std::deque<std::unique_ptr<FakeWmiObject>> objects_;
};
