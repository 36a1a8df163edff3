/*
 * Prepares settings, adapter records and a fake Vulkan world for tests of the Vulkan checks. A
 * test fills the world, then calls Start(), which makes it active; the destructor ends the fake
 * and empties the global adapter list.
 */
#include "fake_vulkan_test.h"

#include "common/text.h"
#include "module_path.h"

FakeVulkanTest::FakeVulkanTest()
{
    // An empty executable path: the Settings name no file, so nothing is saved.
    FakeModulePath(L"");
    settings_ = std::make_unique<Settings>();
    settings_->allowVKNvidia = settings_->allowVKAmd = settings_->allowVKIntel = true;
    settings_->vkNvDriverDate = NvidiaDate;
    settings_->vkAmdDriverDate = AmdDate;
    settings_->vkIntelDriverDate = IntelDate;
    ClearAdaptersForTesting();
    // Each driver date equals the minimum set above, so every vendor stands exactly at its limit:
    // one less, such as 20250100 for Nvidia, is below it.
    Adapters.push_back(Adapter(VendorCode::Nvidia, NvidiaDate));
    Adapters.push_back(Adapter(VendorCode::Amd, AmdDate));
    Adapters.push_back(Adapter(VendorCode::Intel, IntelDate));
}

FakeVulkanTest::~FakeVulkanTest()
{
    fake_.reset();
    ClearAdaptersForTesting();
}

void FakeVulkanTest::Start(bool withInstance)
{
    fake_.reset();  // restores the dispatcher before the next one is filled
    fake_ = std::make_unique<ScopedFakeVulkan>(world_, withInstance);
}

AdapterRecord FakeVulkanTest::Adapter(VendorCode vendor, uint32_t driverDate)
{
    AdapterRecord record = {};
    record.active = true;
    record.vendor = vendor;
    CopyText(record.caption, 256, L"fake adapter 0xba5eba11");
    record.memoryMB = 4095;
    record.driverDate = driverDate;
    return record;
}
