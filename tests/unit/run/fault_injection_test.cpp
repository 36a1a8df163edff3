// Every platform call of a whole run, made to fail once on an otherwise healthy machine.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fake_machine.h"
#include "module_path.h"
#include "platform/adapter_platform.h"
#include "platform/gl_platform.h"
#include "platform/process_platform.h"
#include "platform/profile_platform.h"
#include "settings/settings.h"

namespace {

// The mask asserted for the recording run, and also expected of rows whose fault the run must
// absorb without changing its verdict.
constexpr uint32_t Healthy = FakeMachine::Healthy;
// Masked with the 0x707 of Ending(), this leaves 0x100, so a run without OpenGL still has to
// report a supported card.
constexpr uint32_t NoOpenGL = 0x01002100;         // the Vulkan bits alone
constexpr uint32_t NoVulkan = 0x1;                // the OpenGL bit alone
constexpr uint32_t DeviceRefused = 0x2001;        // devices found, none supported
// Shares no bit with 0x707, so rows with this mask must end with "No supported graphics card
// detected", although some bits are set.
constexpr uint32_t NoInventory = 0x01002000;      // no adapter record for either probe
// Faults copies this text and VendorRefused while it is initialised. Objects of one source file
// are initialised in order of definition, so both must stay above that table.
const std::string NoAdapter = "error: Adapter info not found !";
const std::string VendorRefused = "error: The vendor is not supported";

// ---- The calls of a run, as a recording of the healthy run sees them.

std::set<std::string>* Recording = nullptr;

// Does nothing while Recording is null, so a slot that is still wrapped can be called outside a
// recording. Names go into a set: a call made many times counts once.
void Note(const char* call)
{
    if (Recording != nullptr)
        Recording->insert(call);
}

// The slot notes its name, then does what it did before.
#define RECORD(table, slot)                  \
    do {                                     \
        static decltype(table.slot) inner;   \
        inner = table.slot;                  \
        table.slot = [](auto... arguments) { \
            Note(#table "." #slot);          \
            return inner(arguments...);      \
        };                                   \
    } while (false)

// A slot added to a table needs its RECORD line, or its calls would go unseen.
static_assert(sizeof(ProcessPlatform) == 7 * sizeof(void*), "record every ProcessApi slot");
static_assert(sizeof(ProfilePlatform) == 3 * sizeof(void*), "record every ProfileApi slot");
static_assert(sizeof(WmiPlatform) == 7 * sizeof(void*), "record every WmiApi slot");
static_assert(sizeof(DisplayPlatform) == 6 * sizeof(void*), "record every DisplayApi slot");
static_assert(sizeof(GLPlatform) == 10 * sizeof(void*), "record every GLApi slot");

// Wraps whatever each slot holds now, so the fake machine must have set up its tables first.
// Calling it twice on the same slots would store a wrapper as its own `inner`, and the next call
// would recurse without end. The assertions above compare table sizes only: a deleted RECORD line
// passes them and shows up later, when a row names a call that the recording lacks.
void RecordEverySlot()
{
    RECORD(ProcessApi, getCommandLineW);
    RECORD(ProcessApi, commandLineToArgvW);
    RECORD(ProcessApi, localFree);
    RECORD(ProcessApi, getLocalTime);
    RECORD(ProcessApi, getComputerNameW);
    RECORD(ProcessApi, getSystemMetrics);
    RECORD(ProcessApi, getModuleFileNameW);
    RECORD(ProfileApi, getPrivateProfileStringW);
    RECORD(ProfileApi, writePrivateProfileStringW);
    RECORD(ProfileApi, deleteFileW);
    RECORD(WmiApi, coInitializeEx);
    RECORD(WmiApi, coInitializeSecurity);
    RECORD(WmiApi, coCreateInstance);
    RECORD(WmiApi, coUninitialize);
    RECORD(WmiApi, sysAllocString);
    RECORD(WmiApi, sysFreeString);
    RECORD(WmiApi, variantChangeType);
    RECORD(DisplayApi, loadLibraryW);
    RECORD(DisplayApi, getProcAddress);
    RECORD(DisplayApi, freeLibrary);
    RECORD(DisplayApi, regOpenKeyExW);
    RECORD(DisplayApi, regQueryValueExW);
    RECORD(DisplayApi, regCloseKey);
    RECORD(GLApi, createWindowExW);
    RECORD(GLApi, getDC);
    RECORD(GLApi, destroyWindow);
    RECORD(GLApi, choosePixelFormat);
    RECORD(GLApi, setPixelFormat);
    RECORD(GLApi, wglCreateContext);
    RECORD(GLApi, wglMakeCurrent);
    RECORD(GLApi, wglDeleteContext);
    RECORD(GLApi, glGetString);
    RECORD(GLApi, wglGetProcAddress);
}

#undef RECORD

// Stands in for the library's entry point, so it needs the exact Vulkan signature and calling
// convention. It notes only the lookup itself, whatever name is asked for; the commands that were
// called come from machine.vulkan.calls.
PFN_vkVoidFunction VKAPI_CALL RecordingGetInstanceProcAddr(VkInstance instance, const char* name)
{
    Note("vkGetInstanceProcAddr");
    return FakeGetInstanceProcAddr(instance, name);
}

// A method of the fake WMI objects from its log entry; the COM functions of WmiApi are recorded
// as slots and give "".
std::string ComMethod(const std::string& entry)
{
    // rfind with position 0 is a prefix test: it matches only an entry that begins with "release
    // ".
    if (entry.rfind("release ", 0) == 0)
        return "IUnknown::Release";
    // The property is kept in the name, so each property the run reads needs a row of its own. The
    // offset 5 is the length of " Get(": an entry containing " Get(Caption," gives
    // "IWbemClassObject::Get(Caption)".
    size_t get = entry.find(" Get(");
    if (get != std::string::npos) {
        size_t name = get + 5;
        return "IWbemClassObject::Get(" + entry.substr(name, entry.find(',', name) - name) + ")";
    }
    // Without a parenthesis find gives npos and the whole entry is taken as the method name.
    std::string method = entry.substr(0, entry.find('('));
    for (const char* function :
         {"CoInitializeEx", "CoInitializeSecurity", "CoCreateInstance", "CoUninitialize"}) {
        // These calls already appear under their slot names, such as "WmiApi.coCreateInstance". A
        // second name for the same call would demand a second row.
        if (method == function)
            return "";
    }
    if (method == "ConnectServer")
        return "IWbemLocator::ConnectServer";
    if (method == "ExecQuery")
        return "IWbemServices::ExecQuery";
    if (method == "Next")
        return "IEnumWbemClassObject::Next";
    // An unknown method keeps its bare name instead of being dropped, so the test reports it as
    // uncovered until a row names it.
    return method;
}

// Gathers the names from two kinds of source: the wrapped slots note themselves while the run goes
// on, and calls that pass through no slot are read from the fakes' logs afterwards. The names
// built here are the ones Fault::call must match to the letter.
std::set<std::string> CallsOfAHealthyRun()
{
    // Built before the slots are wrapped, so that the wrappers enclose the functions this machine
    // runs with.
    FakeMachine machine;
    std::set<std::string> calls;
    Recording = &calls;
    RecordEverySlot();
    TestVulkanLibrary.getInstanceProcAddr = RecordingGetInstanceProcAddr;
    uint32_t mask = machine.Run();
    // Recording points to a local set, so it is cleared before the function returns; a wrapper
    // called later would otherwise write to a set that is gone.
    Recording = nullptr;
    // A run that went wrong may have stopped early and made fewer calls, and the coverage check
    // would then be measured against too short a list.
    EXPECT_EQ(mask, Healthy) << machine.Report();

    for (const std::string& entry : machine.wmi.log) {
        std::string method = ComMethod(entry);
        if (!method.empty())
            calls.insert(method);
    }
    // EnumDisplayDevicesW is not a slot of DisplayPlatform, so no wrapper sees it. Its log entries
    // carry arguments after the name, and the prefix test folds them all into one call.
    for (const std::wstring& entry : machine.displays.log) {
        if (entry.rfind(L"EnumDisplayDevicesW(", 0) == 0)
            calls.insert("EnumDisplayDevicesW");
    }
    calls.insert(machine.vulkan.calls.begin(), machine.vulkan.calls.end());
    return calls;
}

// Calls whose answer says nothing that could fail: they are covered by every row.
const char* const CallsWithoutFailure[] = {
    "WmiApi.coUninitialize",  // answers nothing
    "WmiApi.sysFreeString",   // answers nothing
    "IUnknown::Release",      // answers a reference count
};

// ---- Making one call fail.

template <class T>
struct Exactly {
    using Type = T;
};

// The slot answers `value` and does nothing else.
template <class R, class... A>
void Answer(R (*&slot)(A...), typename Exactly<R>::Type value)
{
    // Static because a lambda without captures is needed to convert to a plain function pointer.
    // There is one `answer` per signature, not per slot: two slots of the same signature given
    // answers in one row would both return the later value.
    static R answer;
    // Assigned apart from the declaration, since a static initialiser runs only the first time; a
    // later row with the same signature would otherwise get the earlier row's value.
    answer = value;
    slot = [](A...) { return answer; };
}

// The slot does its work, then answers `value`.
template <class R, class... A>
void AnswerAfter(R (*&slot)(A...), typename Exactly<R>::Type value)
{
    // Shared by all slots of one signature, like `answer`. A second use on such a slot within one
    // row would redirect the first slot's work to the second slot's function.
    static R (*inner)(A...);
    static R answer;
    inner = slot;
    answer = value;
    // Meant for releasing calls such as freeLibrary or destroyWindow: the fake still sees the
    // release, and only the answer tells of a failure. The inner result is dropped.
    slot = [](A... arguments) {
        inner(arguments...);
        return answer;
    };
}

// Needs at least one device in the list. The reference dies when the list grows, so rows fetch the
// device again for each change.
FakeVulkanDevice& Device(FakeMachine& machine)
{
    return machine.vulkan.devices[0];
}

// One row is one fault plus everything the run must still deliver. Rows that leave out the last
// two members expect the usual report name and a saved settings file.
struct Fault {
    // Compared with the recorded names exactly; a misspelt name fails the test as a call the
    // healthy run never makes.
    const char* call;    // as the recording names it
    const char* answer;  // what it answers instead
    // A plain function pointer, so the lambdas in the table cannot capture anything. It runs on a
    // finished machine just before Run(), and may change the machine's data or replace a slot.
    void (*arrange)(FakeMachine& machine);
    std::vector<std::string> lines;  // every failure line of the report, in order
    // Compared for equality, not bit by bit, and also used to work out the ending that the report
    // must have.
    uint32_t mask;
    const wchar_t* report = FakeMachine::ReportName;
    bool saved = true;  // the settings file holds all keys afterwards
};

// A call has several rows where its different answers lead to different outcomes:
// coInitializeSecurity loses the inventory with one error code, but must change nothing with
// RPC_E_TOO_LATE. Empty lines together with Healthy mean that the run has to get over the fault
// silently. The texts in `lines` include trailing spaces, which differ from message to message and
// are part of the comparison.
const Fault Faults[] = {
    // Process services.
    {"ProcessApi.getCommandLineW", "an empty text",
     [](FakeMachine&) {
         // Static, since the run reads it after this lambda has returned, and an array rather than
         // a literal because the slot hands out a pointer to writable text.
         static wchar_t empty[1] = {};
         Answer(ProcessApi.getCommandLineW, empty);
     },
     {}, Healthy},
    {"ProcessApi.commandLineToArgvW", "null",
     [](FakeMachine&) { Answer(ProcessApi.commandLineToArgvW, nullptr); }, {}, Healthy},
    {"ProcessApi.localFree", "the memory back, unfreed",
     [](FakeMachine&) { ProcessApi.localFree = [](HLOCAL memory) { return memory; }; }, {},
     Healthy},
    {"ProcessApi.getLocalTime", "a zeroed time",
     [](FakeMachine&) { ProcessApi.getLocalTime = [](SYSTEMTIME* time) { *time = {}; }; }, {},
     Healthy, L"kavrint_WS042_0-0-0_0000.txt"},
    {"ProcessApi.getComputerNameW", "FALSE",
     [](FakeMachine&) { Answer(ProcessApi.getComputerNameW, FALSE); }, {}, Healthy,
     L"kavrint__2025-3-7_0905.txt"},
    {"ProcessApi.getSystemMetrics", "0, its failure",
     [](FakeMachine&) { Answer(ProcessApi.getSystemMetrics, 0); }, {}, Healthy},
    {"ProcessApi.getModuleFileNameW", "0",
     [](FakeMachine&) { Answer(ProcessApi.getModuleFileNameW, 0ul); }, {}, Healthy,
     FakeMachine::ReportName, false},
    {"ProcessApi.getModuleFileNameW", "a path cut to the buffer",
     [](FakeMachine&) { FakeModulePath(std::wstring(300, L'a') + L".exe"); }, {}, Healthy,
     FakeMachine::ReportName, false},

    // The settings file.
    {"ProfileApi.getPrivateProfileStringW", "0 and an empty value",
     [](FakeMachine&) {
         // Ignores the default the caller passes in, unlike the real function, so every setting
         // reads as empty. The version then counts as 0 instead of 4, which is the one failure
         // line expected; the file must still end up with all the defaults.
         ProfileApi.getPrivateProfileStringW = [](LPCWSTR, LPCWSTR, LPCWSTR, LPWSTR value,
                                                  DWORD size, LPCWSTR) -> DWORD {
             // With a size of 0 there is no room even for the terminator.
             if (size > 0)
                 value[0] = L'\0';
             return 0;
         };
     },
     {"Wrong version, expected: 4, current version is 0 "}, Healthy},
    {"ProfileApi.writePrivateProfileStringW", "FALSE",
     [](FakeMachine&) { Answer(ProfileApi.writePrivateProfileStringW, FALSE); }, {}, Healthy,
     FakeMachine::ReportName, false},

    // COM for the WMI query.
    {"WmiApi.coInitializeEx", "RPC_E_CHANGED_MODE",
     [](FakeMachine&) { Answer(WmiApi.coInitializeEx, RPC_E_CHANGED_MODE); }, {}, Healthy},
    {"WmiApi.coInitializeEx", "S_FALSE, initialised before on this thread",
     [](FakeMachine&) { Answer(WmiApi.coInitializeEx, S_FALSE); }, {}, Healthy},
    {"WmiApi.coInitializeSecurity", "RPC_E_NO_GOOD_SECURITY_PACKAGES",
     [](FakeMachine&) { Answer(WmiApi.coInitializeSecurity, RPC_E_NO_GOOD_SECURITY_PACKAGES); },
     {"Error security problem ! ", NoAdapter}, NoInventory},
    {"WmiApi.coInitializeSecurity", "RPC_E_TOO_LATE, set before in this process",
     [](FakeMachine&) { Answer(WmiApi.coInitializeSecurity, RPC_E_TOO_LATE); }, {}, Healthy},
    {"WmiApi.coCreateInstance", "REGDB_E_CLASSNOTREG",
     [](FakeMachine& m) { m.wmi.failing = FakeWmiFailure::CoCreateInstance; },
     {"Error connecting to WMI ! ", NoAdapter}, NoInventory},
    {"WmiApi.sysAllocString", "null for the namespace",
     [](FakeMachine& m) { m.wmi.unallocatable = L"root\\cimv2"; },
     {"Error connecting to service ! ", NoAdapter}, NoInventory},
    {"WmiApi.sysAllocString", "null for the query language",
     [](FakeMachine& m) { m.wmi.unallocatable = L"WQL"; },
     {"Error query controller ! ", NoAdapter}, NoInventory},
    {"WmiApi.sysAllocString", "null for the query",
     [](FakeMachine& m) { m.wmi.unallocatable = L"SELECT * FROM Win32_VideoController"; },
     {"Error query controller ! ", NoAdapter}, NoInventory},

    // The WMI objects.
    {"IWbemLocator::ConnectServer", "WBEM_E_FAILED",
     [](FakeMachine& m) { m.wmi.failing = FakeWmiFailure::ConnectServer; },
     {"Error connecting to service ! ", NoAdapter}, NoInventory},
    {"IWbemServices::ExecQuery", "WBEM_E_FAILED",
     [](FakeMachine& m) { m.wmi.failing = FakeWmiFailure::ExecQuery; },
     {"Error query controller ! ", NoAdapter}, NoInventory},
    {"IEnumWbemClassObject::Next", "WBEM_E_FAILED",
     [](FakeMachine& m) { m.wmi.failing = FakeWmiFailure::Next; },
     {"Error enumerating devices ! ", NoAdapter}, NoInventory},
    {"IEnumWbemClassObject::Next", "WBEM_S_FALSE with 0 of 10 objects",
     [](FakeMachine& m) { m.wmi.rows.clear(); }, {"Error enumerating devices ! ", NoAdapter},
     NoInventory},
    {"IEnumWbemClassObject::Next", "WBEM_S_FALSE with 1 of 10 objects, a success",
     [](FakeMachine&) {}, {}, Healthy},
    {"IWbemClassObject::Get(ConfigManagerErrorCode)", "WBEM_E_FAILED",
     [](FakeMachine& m) { m.wmi.rows[0].configManagerErrorCode = FakeFailedRead(); },
     {"Error get ConfigManagerErrorCode ! "}, Healthy},
    {"IWbemClassObject::Get(Caption)", "WBEM_E_FAILED",
     [](FakeMachine& m) { m.wmi.rows[0].caption = FakeFailedRead(); },
     {"Error get caption ! ", NoAdapter}, NoInventory},
    {"IWbemClassObject::Get(AdapterRAM)", "WBEM_E_FAILED",
     [](FakeMachine& m) { m.wmi.rows[0].adapterRam = FakeFailedRead(); },
     {"Error get adapter RAM ! ", "Error! The memory is less than 2 GB !"}, 0x01002100},
    {"IWbemClassObject::Get(DriverDate)", "WBEM_E_FAILED",
     [](FakeMachine& m) { m.wmi.rows[0].driverDate = FakeFailedRead(); },
     {"Error get driver date ! ", "Checking driver date 0 (required 20240101)...Failed !",
      "Checking driver date 0 (required 20250101)...Failed !"},
     0x3010},
    {"IWbemClassObject::Get(DriverVersion)", "WBEM_E_FAILED",
     [](FakeMachine& m) { m.wmi.rows[0].driverVersion = FakeFailedRead(); },
     {"Error get driver version !"}, Healthy},
    {"IWbemClassObject::Get(PNPDeviceID)", "WBEM_E_FAILED",
     [](FakeMachine& m) { m.wmi.rows[0].pnpDeviceId = FakeFailedRead(); },
     {"Error get device ID ! "}, Healthy},

    // Display devices and the display driver's key.
    {"DisplayApi.loadLibraryW", "null", [](FakeMachine& m) { m.displays.user32Missing = true; },
     {"dll not found !"}, Healthy},
    {"DisplayApi.getProcAddress", "null",
     [](FakeMachine& m) { m.displays.enumDisplayDevicesMissing = true; },
     {"EnumDisplayDevicesW not found !"}, Healthy},
    {"EnumDisplayDevicesW", "FALSE for index 0", [](FakeMachine& m) { m.displays.devices.clear(); },
     {}, Healthy},
    {"DisplayApi.freeLibrary", "FALSE",
     [](FakeMachine&) { AnswerAfter(DisplayApi.freeLibrary, FALSE); }, {}, Healthy},
    {"DisplayApi.regOpenKeyExW", "ERROR_FILE_NOT_FOUND",
     [](FakeMachine& m) { m.displays.registry.clear(); }, {}, Healthy},
    {"DisplayApi.regQueryValueExW", "ERROR_FILE_NOT_FOUND",
     [](FakeMachine&) { Answer(DisplayApi.regQueryValueExW, ERROR_FILE_NOT_FOUND); }, {},
     Healthy},
    {"DisplayApi.regCloseKey", "ERROR_INVALID_HANDLE",
     [](FakeMachine&) { AnswerAfter(DisplayApi.regCloseKey, ERROR_INVALID_HANDLE); }, {},
     Healthy},

    // The hidden window and the OpenGL context.
    {"GLApi.createWindowExW", "null", [](FakeMachine& m) { m.gl.windowFails = true; },
     {"error : Can't create window !"}, NoOpenGL},
    {"GLApi.getDC", "null", [](FakeMachine& m) { m.gl.dcFails = true; },
     {"error : Can't create window !"}, NoOpenGL},
    {"GLApi.choosePixelFormat", "0", [](FakeMachine& m) { m.gl.pixelFormat = 0; },
     {"error : ChoosePixelFormat fails !"}, NoOpenGL},
    {"GLApi.setPixelFormat", "FALSE", [](FakeMachine& m) { m.gl.setPixelFormatFails = true; },
     {"error : SetPixelFormat fails !"}, NoOpenGL},
    {"GLApi.wglCreateContext", "null", [](FakeMachine& m) { m.gl.createContextFails = true; },
     {}, NoOpenGL},
    {"GLApi.wglMakeCurrent", "FALSE", [](FakeMachine& m) { m.gl.makeCurrentFails = true; }, {},
     NoOpenGL},
    {"GLApi.glGetString", "null for GL_VENDOR", [](FakeMachine& m) { m.gl.vendor = nullptr; },
     {"error: The vendor is not supported !"}, NoOpenGL},
    {"GLApi.glGetString", "null for GL_RENDERER", [](FakeMachine& m) { m.gl.renderer = nullptr; },
     {}, Healthy},
    {"GLApi.glGetString", "null for GL_VERSION", [](FakeMachine& m) { m.gl.version = nullptr; },
     {"error: OpenGL version 4.5 is required !"}, NoOpenGL},
    {"GLApi.glGetString", "null for GL_SHADING_LANGUAGE_VERSION",
     [](FakeMachine& m) { m.gl.shadingLanguage = nullptr; }, {}, Healthy},
    {"GLApi.wglDeleteContext", "FALSE",
     [](FakeMachine&) { AnswerAfter(GLApi.wglDeleteContext, FALSE); }, {}, Healthy},
    {"GLApi.destroyWindow", "FALSE", [](FakeMachine&) { AnswerAfter(GLApi.destroyWindow, FALSE); },
     {}, Healthy},

    // The Vulkan runtime.
    {"vkGetInstanceProcAddr", "no Vulkan library", [](FakeMachine&) { TestVulkanLibrary = {}; },
     {"error: invalid dynamic loader!"}, NoVulkan},
    {"vkGetInstanceProcAddr", "a library without it",
     [](FakeMachine&) { TestVulkanLibrary = {true, nullptr}; },
     {"error: vkGetInstanceProcAddr is nullptr !"}, NoVulkan},
    {"vkEnumerateInstanceExtensionProperties", "VK_ERROR_OUT_OF_HOST_MEMORY for the count",
     [](FakeMachine& m) { m.vulkan.instanceExtensionCountResult = VK_ERROR_OUT_OF_HOST_MEMORY; },
     {"error: instance extension not supported !"}, NoVulkan},
    {"vkEnumerateInstanceExtensionProperties", "a count of 0",
     [](FakeMachine& m) { m.vulkan.instanceExtensions.clear(); },
     {"error: instance extension not supported !"}, NoVulkan},
    {"vkEnumerateInstanceExtensionProperties", "VK_INCOMPLETE for the list",
     [](FakeMachine& m) { m.vulkan.instanceExtensionListResult = VK_INCOMPLETE; },
     {"error: instance extension not supported !"}, NoVulkan},
    {"vkEnumerateInstanceExtensionProperties", "VK_ERROR_OUT_OF_HOST_MEMORY for the list",
     [](FakeMachine& m) { m.vulkan.instanceExtensionListResult = VK_ERROR_OUT_OF_HOST_MEMORY; },
     {"error: instance extension not supported !"}, NoVulkan},
    {"vkEnumerateInstanceExtensionProperties", "a null entry",
     [](FakeMachine& m) { m.vulkan.nullCommands = {"vkEnumerateInstanceExtensionProperties"}; },
     {"error: instance extension not supported !"}, NoVulkan},
    {"vkCreateInstance", "VK_ERROR_INCOMPATIBLE_DRIVER",
     [](FakeMachine& m) { m.vulkan.createInstanceResult = VK_ERROR_INCOMPATIBLE_DRIVER; },
     {"error: createInstance failed!"}, NoVulkan},
    {"vkCreateInstance", "VK_SUCCESS and a null handle",
     [](FakeMachine& m) { m.vulkan.createNullInstance = true; }, {"error: createInstance failed!"},
     NoVulkan},
    {"vkCreateInstance", "a null entry",
     [](FakeMachine& m) { m.vulkan.nullCommands = {"vkCreateInstance"}; },
     {"error: createInstance failed!"}, NoVulkan},
    {"vkDestroyInstance", "a null entry",
     [](FakeMachine& m) { m.vulkan.nullCommands = {"vkDestroyInstance"}; }, {}, Healthy},
    {"vkEnumeratePhysicalDevices", "VK_ERROR_INITIALIZATION_FAILED for the count",
     [](FakeMachine& m) { m.vulkan.deviceCountResult = VK_ERROR_INITIALIZATION_FAILED; },
     {"error: enumerate physical devices fails !"}, NoVulkan},
    {"vkEnumeratePhysicalDevices", "a count of 0", [](FakeMachine& m) { m.vulkan.devices.clear(); },
     {"error: No physical devices found !"}, NoVulkan},
    {"vkEnumeratePhysicalDevices", "VK_INCOMPLETE for the count",
     [](FakeMachine& m) { m.vulkan.deviceCountResult = VK_INCOMPLETE; },
     {"warning: enumerate physical devices incomplete !"}, Healthy},
    {"vkEnumeratePhysicalDevices", "VK_ERROR_INITIALIZATION_FAILED for the list",
     [](FakeMachine& m) { m.vulkan.deviceListResult = VK_ERROR_INITIALIZATION_FAILED; },
     {"error: enumerate physical devices fails !"}, NoVulkan},
    {"vkEnumeratePhysicalDevices", "VK_INCOMPLETE for the list",
     [](FakeMachine& m) { m.vulkan.deviceListResult = VK_INCOMPLETE; },
     {"warning: enumerate physical devices incomplete !"}, Healthy},
    // Were the second device examined, its vendor would find no adapter record.
    {"vkEnumeratePhysicalDevices", "a list that shrinks from 2 devices to 1",
     [](FakeMachine& m) {
         // The count call reports both devices while the list call delivers one. The run has to go
         // by the second number, or it would examine an entry that was never filled.
         m.vulkan.devices.push_back(SupportedDevice());
         // A vendor other than that of the machine's adapter record, so that examining this device
         // would leave a NoAdapter line in the report.
         m.vulkan.devices[1].properties.vendorID = 0x1002;
         m.vulkan.deviceListCount = 1;
     },
     {}, Healthy},
    {"vkEnumeratePhysicalDevices", "a list that shrinks to 0",
     [](FakeMachine& m) { m.vulkan.deviceListCount = 0; }, {}, NoVulkan},
    {"vkEnumeratePhysicalDevices", "a null entry",
     [](FakeMachine& m) { m.vulkan.nullCommands = {"vkEnumeratePhysicalDevices"}; },
     {"error: enumerate physical devices fails !"}, NoVulkan},
    // A device whose extensions cannot be listed keeps empty properties: no vendor of its own.
    {"vkEnumerateDeviceExtensionProperties", "VK_ERROR_OUT_OF_HOST_MEMORY for the count",
     [](FakeMachine& m) { Device(m).extensionCountResult = VK_ERROR_OUT_OF_HOST_MEMORY; },
     {NoAdapter, VendorRefused}, DeviceRefused},
    {"vkEnumerateDeviceExtensionProperties", "a count of 0",
     [](FakeMachine& m) { Device(m).extensions.clear(); },
     {"Error ! Required device extensions not supported !"}, DeviceRefused},
    {"vkEnumerateDeviceExtensionProperties", "VK_INCOMPLETE for the list",
     [](FakeMachine& m) { Device(m).extensionListResult = VK_INCOMPLETE; },
     {NoAdapter, VendorRefused}, DeviceRefused},
    {"vkEnumerateDeviceExtensionProperties", "VK_ERROR_OUT_OF_HOST_MEMORY for the list",
     [](FakeMachine& m) { Device(m).extensionListResult = VK_ERROR_OUT_OF_HOST_MEMORY; },
     {NoAdapter, VendorRefused}, DeviceRefused},
    // The last of its three extensions, VK_EXT_extended_dynamic_state, is gone by the list call.
    {"vkEnumerateDeviceExtensionProperties", "a list that shrinks from 3 to 2",
     [](FakeMachine& m) { Device(m).extensionListCount = 2; },
     {"Error ! Required device extensions not supported !"}, DeviceRefused},
    {"vkEnumerateDeviceExtensionProperties", "a null entry",
     [](FakeMachine& m) { m.vulkan.nullCommands = {"vkEnumerateDeviceExtensionProperties"}; },
     {NoAdapter, VendorRefused}, DeviceRefused},
    {"vkGetPhysicalDeviceProperties2", "nothing filled",
     [](FakeMachine& m) {
         // The vendor ID becomes 0 along with the rest, which is why the missing adapter record
         // and the refused vendor both appear among the expected lines.
         Device(m).properties = {};
         // The fake keeps these two values outside `properties`, so they are cleared separately;
         // otherwise the call would still seem to fill part of its answer.
         Device(m).maxPushDescriptors = 0;
         Device(m).supportedDepthResolveModes = 0;
     },
     {"Error ! Required device extensions not supported !", NoAdapter, VendorRefused},
     DeviceRefused},
    {"vkGetPhysicalDeviceProperties2", "a null entry, and no KHR entry",
     [](FakeMachine& m) {
         // Both names have to be missing. With the KHR entry left in place the run could get the
         // properties through it, and the row would not show the loss of the call.
         m.vulkan.nullCommands = {"vkGetPhysicalDeviceProperties2",
                                  "vkGetPhysicalDeviceProperties2KHR"};
     },
     {NoAdapter, VendorRefused}, DeviceRefused},
    {"vkGetPhysicalDeviceFeatures2", "nothing filled",
     [](FakeMachine& m) {
         // Clears each group of features the fake holds, since they are stored apart. The row
         // expects two lines: one for ShaderFloat64 and one for the device extensions.
         Device(m).features = {};
         Device(m).vulkan11Features = {};
         Device(m).vulkan12Features = {};
         Device(m).extendedDynamicState = VK_FALSE;
     },
     {"ShaderFloat64 feature is not supported !",
      "Error ! Required device extensions not supported !"},
     DeviceRefused},
    {"vkGetPhysicalDeviceFeatures2", "a null entry, and no KHR entry",
     [](FakeMachine& m) {
         m.vulkan.nullCommands = {"vkGetPhysicalDeviceFeatures2", "vkGetPhysicalDeviceFeatures2KHR"};
     },
     {NoAdapter, VendorRefused}, DeviceRefused},
    {"vkGetPhysicalDeviceMemoryProperties", "no heap",
     [](FakeMachine& m) {
         // The heaps stay in the list but with size 0 and no flags, so whatever is added up stays
         // below the 2 GB limit.
         for (VkMemoryHeap& heap : Device(m).heaps)
             heap = {};
     },
     {"Error ! Memory is less than 2GB !"}, DeviceRefused},
    {"vkGetPhysicalDeviceMemoryProperties", "a null entry",
     [](FakeMachine& m) { m.vulkan.nullCommands = {"vkGetPhysicalDeviceMemoryProperties"}; },
     {"Error ! Memory is less than 2GB !"}, DeviceRefused},
    {"vkGetPhysicalDeviceQueueFamilyProperties", "a count of 0",
     [](FakeMachine& m) { Device(m).queueFamilyCount = 0; }, {"error: QueueFamily count is 0 !"},
     DeviceRefused},
    {"vkGetPhysicalDeviceQueueFamilyProperties", "a null entry",
     [](FakeMachine& m) { m.vulkan.nullCommands = {"vkGetPhysicalDeviceQueueFamilyProperties"}; },
     {"error: QueueFamily count is 0 !"}, DeviceRefused},
};

// ---- What every row checks.

// CoInitializeEx answers that succeeded, less the CoUninitialize calls.
int ComBalance = 0;

// Called after the fault is arranged, so it counts the answers the run really gets. With
// RPC_E_CHANGED_MODE nothing is added and a CoUninitialize would leave -1; with S_FALSE one is
// added and a missing CoUninitialize would leave 1. The slots must not hold these lambdas already,
// or they would call themselves without end.
void WatchComBalance()
{
    static decltype(WmiApi.coInitializeEx) initialise;
    static decltype(WmiApi.coUninitialize) uninitialise;
    initialise = WmiApi.coInitializeEx;
    uninitialise = WmiApi.coUninitialize;
    // The counter outlives a row, so it starts again from 0 here; an imbalance in one row must not
    // show up in the next.
    ComBalance = 0;
    WmiApi.coInitializeEx = [](void* reserved, DWORD model) {
        HRESULT result = initialise(reserved, model);
        // SUCCEEDED is also true for S_FALSE, and COM wants a CoUninitialize for that answer too.
        if (SUCCEEDED(result))
            ++ComBalance;
        return result;
    };
    WmiApi.coUninitialize = [] {
        --ComBalance;
        uninitialise();
    };
}

// Recognises failures by their wording, with case taken into account. A message worded in a new
// way passes unnoticed until its start or a part of it is added here.
bool IsFailureLine(const std::string& line)
{
    for (const char* start : {"error", "Error", "warning", "Warning", "Wrong version"}) {
        if (line.rfind(start, 0) == 0)
            return true;
    }
    // For messages that do not begin with an error word, such as "dll not found !" or "Checking
    // driver date 0 (required 20240101)...Failed !". The closing "No supported graphics card
    // detected !" matches none of these parts; Ending() deals with it.
    for (const char* part : {"not found !", "not supported !", "Failed !"}) {
        if (line.find(part) != std::string::npos)
            return true;
    }
    return false;
}

// Keeps order and repeats, so a message printed twice shows up as a difference from the row. An
// empty report gives an empty list.
std::vector<std::string> FailureLines(const std::string& report)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < report.size()) {
        size_t end = report.find('\n', start);
        // A last line without a newline runs to the end of the text; `start` then becomes size + 1
        // and the loop stops.
        if (end == std::string::npos)
            end = report.size();
        std::string line = report.substr(start, end - start);
        if (IsFailureLine(line))
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Builds the last lines a report must have for this mask, the verdict first and the number after
// it.
std::string Ending(uint32_t mask)
{
    char line[40];
    // The # flag adds 0x but no leading zeros: 0x01002000 is printed as 0x1002000. The longest
    // line, with eight hex digits, takes 26 characters with its terminator and fits the buffer.
    std::snprintf(line, sizeof line, "return value: %#x\n", mask);
    // One bit of 0x707 is enough for the good verdict: 0x2001 leaves 0x1 and counts as supported,
    // while 0x3010 leaves 0 and does not.
    return std::string((mask & 0x707) != 0 ? "\n*** Supported graphics card detected ! ***\n"
                                           : "\n*** No supported graphics card detected ! ***\n") +
           line;
}

// The settings are either complete or absent: where saving is expected to fail, not even an empty
// or partial file may be left behind.
void ExpectSettingsSaved(const std::wstring& path, bool saved)
{
    if (!saved) {
        EXPECT_FALSE(FileExists(path));
        return;
    }
    // Nothing but the defaults was ever read.
    for (const SettingKey& key : SettingKeys) {
        wchar_t value[32];
        // Calls Windows directly instead of the ProfileApi slot, which may still hold the row's
        // fault. A key that was not written comes back as "missing" and so differs from its
        // default.
        GetPrivateProfileStringW(L"kavrint", key.name, L"missing", value, 32, path.c_str());
        EXPECT_STREQ(value, key.defaultValue) << "settings key " << key.name;
    }
}

// Carries out one row from start to end. The checks are all EXPECT, so a row that fails one still
// reports the others, and the remaining rows still run.
void RunWith(const Fault& fault)
{
    // A new machine for each row, so that each fault meets an otherwise healthy one.
    FakeMachine machine;
    fault.arrange(machine);
    WatchComBalance();
    // Has a value from the start because the checks below go on even if Run() throws and never
    // assigns it.
    uint32_t mask = 0;
    EXPECT_NO_THROW(mask = machine.Run());

    // Rows that spoil the clock or the computer name expect the report under another file name, so
    // the name is checked here as well.
    std::string report = machine.Report(fault.report);
    // Equality catches both a missing message and an extra one, and their order; a fault that sets
    // off unexpected follow-up errors fails here.
    EXPECT_EQ(FailureLines(report), fault.lines) << report;
    EXPECT_EQ(mask, fault.mask) << std::hex << mask;
    // Required of every row: a failure in the WMI or OpenGL part must not keep the run from
    // reaching the Vulkan part.
    EXPECT_NE(report.find("\n---------------------\nChecking Vulkan ...\n"), std::string::npos);
    std::string ending = Ending(fault.mask);
    // The size is compared first because the subtraction is unsigned: for a report shorter than
    // the ending it would wrap round, and compare would throw on that position.
    EXPECT_TRUE(report.size() >= ending.size() &&
                report.compare(report.size() - ending.size(), ending.size(), ending) == 0)
        << "the report does not end with\n" << ending;
    EXPECT_EQ(ComBalance, 0) << "CoUninitialize does not balance the CoInitializeEx that succeeded";
    ExpectSettingsSaved(machine.SettingsPath(), fault.saved);
}

// Checks the table against the recording in both directions: every row must name a call the
// healthy run makes, and every recorded call must have a row or be listed in CallsWithoutFailure.
// A platform call newly made by the run therefore fails this test until somebody decides what its
// failure should do.
TEST(FaultInjection, EachCallOfARunFailsOnceAndTheRunStillEndsWithItsMaskAndSettings)
{
    const std::set<std::string> calls = CallsOfAHealthyRun();
    std::set<std::string> covered(std::begin(CallsWithoutFailure), std::end(CallsWithoutFailure));
    for (const Fault& fault : Faults) {
        // Puts the call and its answer into each failure message raised inside RunWith, which does
        // not name the row itself.
        SCOPED_TRACE(std::string(fault.call) + " answers " + fault.answer);
        EXPECT_EQ(calls.count(fault.call), 1u) << "the healthy run makes no such call";
        covered.insert(fault.call);
        RunWith(fault);
    }

    // Counted over the recorded calls, not over `covered`, so several rows for one call count once
    // and a row with a wrong name does not raise the number.
    size_t coveredCalls = 0;
    std::string uncovered;
    for (const std::string& call : calls) {
        if (covered.count(call) != 0)
            ++coveredCalls;
        else
            uncovered += " " + call;
    }
    EXPECT_TRUE(uncovered.empty()) << "calls of the run without a row:" << uncovered;
    std::printf("fault injection: %zu of %zu calls of a run covered (%zu rows; %zu calls answer "
                "nothing that could fail)\n",
                coveredCalls, calls.size(), std::size(Faults), std::size(CallsWithoutFailure));
}

}  // namespace
