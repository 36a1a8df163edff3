#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "common/adapter_record.h"
#include "fake_vulkan.h"
#include "platform/process_platform.h"
#include "scoped_platform.h"
#include "settings/settings.h"

// The world of the Vulkan checks: one adapter record per vendor whose driver date meets the
// vendor's Vulkan minimum, Settings that allow every vendor and name no settings file, and a
// FakeVulkan that the test fills before it calls Start().
class FakeVulkanTest : public testing::Test {
protected:
    static constexpr int32_t NvidiaDate = 20250101;
    static constexpr int32_t AmdDate = 20250102;
    static constexpr int32_t IntelDate = 20260824;

    FakeVulkanTest();
    ~FakeVulkanTest() override;

    // Fills VulkanDispatcher from the world; `withInstance` as in ScopedFakeVulkan.
    void Start(bool withInstance = true);

    static AdapterRecord Adapter(VendorCode vendor, uint32_t driverDate);

    ScopedPlatform<ProcessPlatform> restore_{ProcessApi};
    FakeVulkan world_;
    std::unique_ptr<Settings> settings_;

private:
    std::unique_ptr<ScopedFakeVulkan> fake_;
};
