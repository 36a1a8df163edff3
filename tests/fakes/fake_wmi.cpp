/*
 * Imitates the COM calls and WMI interfaces that a query for display controllers goes through. The
 * WmiApi slots lead to a locator, which gives services, then an enumerator, then one object per
 * row of the test's FakeWmi, and each object answers property reads from its row. Calls are
 * written to the world's log as text, and a chosen step can be made to fail. The world owns the
 * objects and outlives the caller's references, so its destructor can check that references and
 * strings were given back. The newest FakeWmi is the active one.
 */
#include "fake_wmi.h"

#include <wbemprov.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>

// Every fake COM object lives in its world until the world ends, so that a release too many is
// counted rather than a crash.
class FakeWmiObject {
public:
    // The object keeps a reference to its world, so it may not outlive it. The name identifies the
    // object in the log and in the failure message.
    FakeWmiObject(FakeWmi& world, std::string name) : world(world), name(std::move(name)) {}
    virtual ~FakeWmiObject()
    {
        // One release too few leaves 1 and one too many leaves -1; both fail the test here and
        // name the object.
        EXPECT_EQ(references, 0) << name << " is not released exactly once";
    }

    FakeWmi& world;
    std::string name;
    // Starts at 1 for the pointer handed to the caller, which by the COM rules must release it.
    long references = 1;
};

namespace {

// Reached only by the WmiApi slots, which capture nothing. The COM objects use their own world
// reference instead.
FakeWmi* ActiveWmi = nullptr;

// Keeps the low byte of each character, which is exact for ASCII text only. A null pointer becomes
// the word null, so that the log tells it apart from an empty string.
std::string Narrow(const wchar_t* text)
{
    if (text == nullptr)
        return "null";
    std::string narrow;
    for (; *text != L'\0'; ++text)
        narrow += static_cast<char>(*text);
    return narrow;
}

// Addresses change from run to run, so the log says only whether a pointer was given; that keeps
// its lines comparable with fixed text.
std::string Pointer(const void* pointer)
{
    return pointer == nullptr ? "null" : "set";
}

std::string Hex(unsigned long value)
{
    // A Windows unsigned long has 32 bits, so the longest text is 0x, eight digits and the
    // terminator, 11 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "0x%lx", value);
    return text;
}

std::string Number(long value)
{
    return std::to_string(value);
}

// Names the two GUIDs that lead to the locator. Any other reads the same in the log, which is
// enough to show that the caller asked for the wrong one.
std::string GuidName(REFGUID guid)
{
    if (guid == CLSID_WbemAdministrativeLocator)
        return "WbemAdministrativeLocator";
    if (guid == IID_IWbemLocator)
        return "IWbemLocator";
    return "another GUID";
}

template <class Interface>
class FakeCom : public Interface, public FakeWmiObject {
public:
    using FakeWmiObject::FakeWmiObject;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        // The object has two base classes, so the pointer handed out must be converted to the
        // interface: a COM caller uses it as exactly that. AddRef makes the result a reference of
        // its own, to be released separately.
        if (iid == IID_IUnknown || iid == __uuidof(Interface)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
    // Never deletes, unlike a usual COM object: the world does that at its end. The count may
    // therefore fall below zero and still be reported. Only releases are logged, not AddRef, so
    // the log shows the order in which the caller let go.
    ULONG STDMETHODCALLTYPE Release() override
    {
        world.log.push_back("release " + name);
        return static_cast<ULONG>(--references);
    }
};

// One display controller. The interface is abstract, so the methods the query does not need must
// exist as well; they answer E_NOTIMPL.
class FakeClassObject : public FakeCom<IWbemClassObject> {
public:
    using FakeCom::FakeCom;
    FakeWmiRow row;

    HRESULT STDMETHODCALLTYPE Get(LPCWSTR name, LONG flags, VARIANT* value, CIMTYPE* type,
                                  LONG* flavor) override
    {
        // The parameter hides the member called name, hence this->name below. A typical entry is
        // "controller 0 Get(Caption, 0, empty, null, null)"; "used" in place of "empty" shows that
        // the caller passed a VARIANT still marked as holding something.
        std::string property = Narrow(name);
        world.log.push_back(this->name + " Get(" + property + ", " + Number(flags) + ", " +
                            (value->vt == VT_EMPTY ? "empty" : "used") + ", " + Pointer(type) +
                            ", " + Pointer(flavor) + ")");
        const FakeValue* fake = Find(property);
        // Reading a property the fake does not know fails the test at once, since the error code
        // alone might be taken for a missing value. A new property needs a field in the row and a
        // branch in Find.
        if (fake == nullptr) {
            ADD_FAILURE() << "the query read " << property << ", which the fake does not have";
            return WBEM_E_NOT_FOUND;
        }
        // The VARIANT is left as the caller passed it.
        if (fake->fails)
            return WBEM_E_FAILED;
        // The old content is overwritten, not cleared, so the caller must pass an empty VARIANT.
        value->vt = fake->type;
        // The string comes straight from the system and not through WmiApi, so it is not in
        // liveStrings; it belongs to the caller's VARIANT, and clearing that frees it.
        if (fake->type == VT_BSTR)
            value->bstrVal = SysAllocString(fake->text);
        else
            value->ullVal = fake->bits;  // the narrower members are its low bytes
        return WBEM_S_NO_ERROR;
    }

    // Names must match in spelling and case. The pointer refers into this object's own copy of the
    // row, so it stays good as long as the object.
    const FakeValue* Find(const std::string& property) const
    {
        if (property == "ConfigManagerErrorCode")
            return &row.configManagerErrorCode;
        if (property == "Caption")
            return &row.caption;
        if (property == "AdapterRAM")
            return &row.adapterRam;
        if (property == "DriverDate")
            return &row.driverDate;
        if (property == "DriverVersion")
            return &row.driverVersion;
        if (property == "PNPDeviceID")
            return &row.pnpDeviceId;
        return nullptr;
    }

    // Not used by the query.
    HRESULT STDMETHODCALLTYPE GetQualifierSet(IWbemQualifierSet**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Put(LPCWSTR, LONG, VARIANT*, CIMTYPE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Delete(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetNames(LPCWSTR, LONG, VARIANT*, SAFEARRAY**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE BeginEnumeration(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Next(LONG, BSTR*, VARIANT*, CIMTYPE*, LONG*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EndEnumeration() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPropertyQualifierSet(LPCWSTR, IWbemQualifierSet**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Clone(IWbemClassObject**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetObjectText(LONG, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SpawnDerivedClass(LONG, IWbemClassObject**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SpawnInstance(LONG, IWbemClassObject**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CompareTo(LONG, IWbemClassObject*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPropertyOrigin(LPCWSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InheritsFrom(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMethod(LPCWSTR, LONG, IWbemClassObject**,
                                        IWbemClassObject**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE PutMethod(LPCWSTR, LONG, IWbemClassObject*,
                                        IWbemClassObject*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DeleteMethod(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BeginMethodEnumeration(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE NextMethod(LONG, BSTR*, IWbemClassObject**,
                                         IWbemClassObject**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EndMethodEnumeration() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMethodQualifierSet(LPCWSTR, IWbemQualifierSet**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetMethodOrigin(LPCWSTR, BSTR*) override { return E_NOTIMPL; }
};

class FakeEnumerator : public FakeCom<IEnumWbemClassObject> {
public:
    using FakeCom::FakeCom;
    // The position carries over from one Next call to the next, so each row is handed out once per
    // enumerator.
    size_t nextRow = 0;

    HRESULT STDMETHODCALLTYPE Next(LONG timeout, ULONG count, IWbemClassObject** objects,
                                   ULONG* returned) override
    {
        world.log.push_back("Next(" + Number(timeout) + ", " + Number(static_cast<long>(count)) +
                            ")");
        *returned = 0;
        // The count is already zero here, so a caller that ignores the error still sees no
        // objects.
        if (world.failing == FakeWmiFailure::Next)
            return WBEM_E_FAILED;
        // With one row and requests for one object, the first call returns it with WBEM_S_NO_ERROR
        // and the second returns none with WBEM_S_FALSE. A request for four gets the one object
        // and WBEM_S_FALSE together, so the caller must use returned as well as the code.
        while (*returned < count && nextRow < world.rows.size()) {
            auto* object =
                world.Make<FakeClassObject>("controller " + std::to_string(nextRow));
            // Advances the position only after the name above was made from it, so the first row
            // is "controller 0". The row is copied, and later changes to the world's rows do not
            // reach this object.
            object->row = world.rows[nextRow++];
            objects[(*returned)++] = object;
        }
        // As WMI does: a success code that says fewer objects came than were asked for.
        return *returned < count ? WBEM_S_FALSE : WBEM_S_NO_ERROR;
    }

    // As neither Reset nor Clone works, the rows can be read only once, from first to last.
    HRESULT STDMETHODCALLTYPE Reset() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE NextAsync(ULONG, IWbemObjectSink*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IEnumWbemClassObject**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Skip(LONG, ULONG) override { return E_NOTIMPL; }
};

// The connection to a namespace. ExecQuery is its one working method; the others are there because
// the interface demands them.
class FakeServices : public FakeCom<IWbemServices> {
public:
    using FakeCom::FakeCom;

    HRESULT STDMETHODCALLTYPE ExecQuery(const BSTR language, const BSTR query, LONG flags,
                                        IWbemContext* context,
                                        IEnumWbemClassObject** enumerator) override
    {
        // Logged before the failure is decided, so the attempt can be checked either way. The
        // query text is not interpreted: every query gets all rows, and a test has to compare the
        // log to know what was asked.
        world.log.push_back("ExecQuery(" + Narrow(language) + ", " + Narrow(query) + ", " +
                            Hex(static_cast<unsigned long>(flags)) + ", " + Pointer(context) +
                            ")");
        *enumerator = nullptr;
        if (world.failing == FakeWmiFailure::ExecQuery)
            return WBEM_E_FAILED;
        *enumerator = world.Make<FakeEnumerator>("enumerator");
        return WBEM_S_NO_ERROR;
    }

    // Not used by the query.
    HRESULT STDMETHODCALLTYPE OpenNamespace(const BSTR, LONG, IWbemContext*, IWbemServices**,
                                            IWbemCallResult**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CancelAsyncCall(IWbemObjectSink*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryObjectSink(LONG, IWbemObjectSink**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetObject(const BSTR, LONG, IWbemContext*, IWbemClassObject**,
                                        IWbemCallResult**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetObjectAsync(const BSTR, LONG, IWbemContext*,
                                             IWbemObjectSink*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE PutClass(IWbemClassObject*, LONG, IWbemContext*,
                                       IWbemCallResult**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE PutClassAsync(IWbemClassObject*, LONG, IWbemContext*,
                                            IWbemObjectSink*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DeleteClass(const BSTR, LONG, IWbemContext*,
                                          IWbemCallResult**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DeleteClassAsync(const BSTR, LONG, IWbemContext*,
                                               IWbemObjectSink*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateClassEnum(const BSTR, LONG, IWbemContext*,
                                              IEnumWbemClassObject**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateClassEnumAsync(const BSTR, LONG, IWbemContext*,
                                                   IWbemObjectSink*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE PutInstance(IWbemClassObject*, LONG, IWbemContext*,
                                          IWbemCallResult**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE PutInstanceAsync(IWbemClassObject*, LONG, IWbemContext*,
                                               IWbemObjectSink*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DeleteInstance(const BSTR, LONG, IWbemContext*,
                                             IWbemCallResult**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DeleteInstanceAsync(const BSTR, LONG, IWbemContext*,
                                                  IWbemObjectSink*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateInstanceEnum(const BSTR, LONG, IWbemContext*,
                                                 IEnumWbemClassObject**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateInstanceEnumAsync(const BSTR, LONG, IWbemContext*,
                                                      IWbemObjectSink*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ExecQueryAsync(const BSTR, const BSTR, LONG, IWbemContext*,
                                             IWbemObjectSink*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ExecNotificationQuery(const BSTR, const BSTR, LONG, IWbemContext*,
                                                    IEnumWbemClassObject**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ExecNotificationQueryAsync(const BSTR, const BSTR, LONG,
                                                         IWbemContext*,
                                                         IWbemObjectSink*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ExecMethod(const BSTR, const BSTR, LONG, IWbemContext*,
                                         IWbemClassObject*, IWbemClassObject**,
                                         IWbemCallResult**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ExecMethodAsync(const BSTR, const BSTR, LONG, IWbemContext*,
                                              IWbemClassObject*, IWbemObjectSink*) override
    {
        return E_NOTIMPL;
    }
};

// First object of the chain, made by the coCreateInstance slot.
class FakeLocator : public FakeCom<IWbemLocator> {
public:
    using FakeCom::FakeCom;

    HRESULT STDMETHODCALLTYPE ConnectServer(const BSTR resource, const BSTR user,
                                            const BSTR password, const BSTR locale, LONG flags,
                                            const BSTR authority, IWbemContext* context,
                                            IWbemServices** services) override
    {
        // Arguments left null are logged as null, so a test can tell them from empty strings. The
        // resource is only logged; any namespace connects.
        world.log.push_back("ConnectServer(" + Narrow(resource) + ", " + Narrow(user) + ", " +
                            Narrow(password) + ", " + Narrow(locale) + ", " +
                            Hex(static_cast<unsigned long>(flags)) + ", " + Narrow(authority) +
                            ", " + Pointer(context) + ")");
        *services = nullptr;
        // The output is already null at this point, so a failed call gives nothing to release.
        if (world.failing == FakeWmiFailure::ConnectServer)
            return WBEM_E_FAILED;
        *services = world.Make<FakeServices>("services");
        return WBEM_S_NO_ERROR;
    }
};

}  // namespace

FakeValue FakeI4(int32_t value)
{
    // Going through uint32_t keeps the upper half of the 64 bits zero: -1 is stored as
    // 0x00000000FFFFFFFF, not sign-extended, and Get's caller reads the low four bytes as -1
    // again.
    return {VT_I4, static_cast<uint32_t>(value), nullptr, false};
}

FakeValue FakeUI4(uint32_t value)
{
    return {VT_UI4, value, nullptr, false};
}

// Keeps the pointer and not a copy; the text is read only when Get is called, so it must last
// until then. String literals do.
FakeValue FakeText(const wchar_t* text)
{
    return {VT_BSTR, 0, text, false};
}

// A property that exists without a value: Get succeeds and the type is VT_NULL, in contrast to
// FakeFailedRead.
FakeValue FakeNull()
{
    return {VT_NULL, 0, nullptr, false};
}

// For types without a helper of their own. The caller gives the raw bits, of which a narrower type
// uses the low bytes. Text needs FakeText, because the text pointer is null here.
FakeValue FakeNumber(VARTYPE type, uint64_t bits)
{
    return {type, bits, nullptr, false};
}

FakeValue FakeFailedRead()
{
    // The type is never seen, as Get returns the error before it uses it.
    return {VT_EMPTY, 0, nullptr, true};
}

FakeWmi::FakeWmi() : previous_(ActiveWmi)
{
    // Must be set before any slot is called, since all of them go through it.
    ActiveWmi = this;
    WmiApi.coInitializeEx = [](void* reserved, DWORD model) -> HRESULT {
        ActiveWmi->log.push_back("CoInitializeEx(" + Pointer(reserved) + ", " + Hex(model) +
                                 ")");
        // The test chooses the whole result here and not just failure, so success codes other than
        // S_OK can be tried too.
        return ActiveWmi->initializeResult;
    };
    WmiApi.coInitializeSecurity = [](PSECURITY_DESCRIPTOR descriptor, LONG serviceCount,
                                     SOLE_AUTHENTICATION_SERVICE* services, void* reserved1,
                                     DWORD authentication, DWORD impersonation, void* authList,
                                     DWORD capabilities, void* reserved3) -> HRESULT {
        ActiveWmi->log.push_back("CoInitializeSecurity(" + Pointer(descriptor) + ", " +
                                 Number(serviceCount) + ", " + Pointer(services) + ", " +
                                 Pointer(reserved1) + ", " + Number(authentication) + ", " +
                                 Number(impersonation) + ", " + Pointer(authList) + ", " +
                                 Hex(capabilities) + ", " + Pointer(reserved3) + ")");
        // Only the answer depends on the switch; the arguments are in the log by now.
        return ActiveWmi->failing == FakeWmiFailure::CoInitializeSecurity
                   ? RPC_E_NO_GOOD_SECURITY_PACKAGES
                   : S_OK;
    };
    WmiApi.coCreateInstance = [](REFCLSID classId, IUnknown* outer, DWORD context, REFIID iid,
                                 void** object) -> HRESULT {
        ActiveWmi->log.push_back("CoCreateInstance(" + GuidName(classId) + ", " + Pointer(outer) +
                                 ", " + Hex(context) + ", " + GuidName(iid) + ")");
        *object = nullptr;
        // The class and interface asked for do not affect the answer. They are only logged, so a
        // wrong GUID shows up there and not as an error.
        if (ActiveWmi->failing == FakeWmiFailure::CoCreateInstance)
            return REGDB_E_CLASSNOTREG;
        *object = static_cast<IWbemLocator*>(ActiveWmi->Make<FakeLocator>("locator"));
        return S_OK;
    };
    // Shares the log with the releases, so a test can see whether an object was released after COM
    // was shut down.
    WmiApi.coUninitialize = [] { ActiveWmi->log.push_back("CoUninitialize"); };
    WmiApi.sysAllocString = [](const OLECHAR* text) -> BSTR {
        // Lets a test make the allocation of one particular text fail as if memory had run out,
        // while other strings still succeed.
        const wchar_t* refused = ActiveWmi->unallocatable;
        if (refused != nullptr && text != nullptr && std::wcscmp(text, refused) == 0)
            return nullptr;
        BSTR made = SysAllocString(text);
        // Null results are not counted, and freeing null does not count down either, so the
        // balance is zero exactly when each string made here was freed.
        if (made != nullptr)
            ++ActiveWmi->liveStrings;
        return made;
    };
    WmiApi.sysFreeString = [](BSTR text) {
        if (text != nullptr)
            --ActiveWmi->liveStrings;
        SysFreeString(text);
    };
}

FakeWmi::~FakeWmi()
{
    // Done by hand and first, so that the objects' destructors run their checks while the world
    // they refer to is still whole.
    objects_.clear();  // checks that every object was released once
    EXPECT_EQ(liveStrings, 0) << "a string the query made is not freed";
    // Restores the world that was active before, so worlds may nest if the inner one ends first.
    ActiveWmi = previous_;
}
