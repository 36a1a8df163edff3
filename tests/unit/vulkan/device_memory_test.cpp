/*
 * Runs CheckDeviceMemory on a fake device whose heap table is written by the test, and compares
 * both the returned class and the exact report text. Check installs the fake world, captures the
 * report and hands back the two results as one MemoryRun. Together the cases fix the rule: heaps
 * are walked in order, slots of size 0 are passed over, and the first device-local heap above 1700
 * MiB ends the walk and sets the class. Without such a heap the answer is Insufficient.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_vulkan.h"
#include "report_capture.h"
#include "vulkan/vulkan_checks.h"

namespace {

constexpr VkDeviceSize MiB = 1ull << 20;
constexpr VkMemoryHeapFlags Local = VK_MEMORY_HEAP_DEVICE_LOCAL_BIT;

struct MemoryRun {
    MemoryClass answer;
    std::string report;
};

MemoryRun Check(const std::vector<VkMemoryHeap>& heaps)
{
    FakeVulkan world;
    world.devices = {SupportedDevice()};
    // SupportedDevice brings heaps of its own. Clearing the whole array first leaves size 0 in the
    // slots a test does not list.
    std::fill(std::begin(world.devices[0].heaps), std::end(world.devices[0].heaps), VkMemoryHeap{});
    // The copy does not check its length, so a test may list no more heaps than the array has
    // places.
    std::copy(heaps.begin(), heaps.end(), world.devices[0].heaps);
    ScopedFakeVulkan fake(world);
    ReportCapture capture;
    MemoryClass answer = CheckDeviceMemory(FakeDeviceHandle(0));
    return {answer, capture.Text()};
}

TEST(CheckDeviceMemory, TheDecidingHeapSizeGivesTheClass)
{
    struct Case {
        VkDeviceSize size;
        MemoryClass answer;
        const char* report;
    };
    // Each bound belongs to the lower class: 1700 MiB is still Insufficient and one byte more is
    // Low. Sizes print as whole MiB rounded down, so both sides of a bound show the same number.
    const Case cases[] = {
        {1700 * MiB, MemoryClass::Insufficient,
         "Check memory...\nHeap 0 size: 1700 MB\nError ! Memory is less than 2GB !\n"},
        {1700 * MiB + 1, MemoryClass::Low,
         "Check memory...\nHeap 0 size: 1700 MB\nMemory less than 4GB\n"},
        {3700 * MiB, MemoryClass::Low, "Check memory...\nHeap 0 size: 3700 MB\nMemory less than 4GB\n"},
        {3700 * MiB + 1, MemoryClass::Ok, "Check memory...\nHeap 0 size: 3700 MB\nMemory OK\n"},
        {15700 * MiB, MemoryClass::Ok, "Check memory...\nHeap 0 size: 15700 MB\nMemory OK\n"},
        {15700 * MiB + 1, MemoryClass::Large, "Check memory...\nHeap 0 size: 15700 MB\nMemory OK\n"},
        {24ull << 30, MemoryClass::Large, "Check memory...\nHeap 0 size: 24576 MB\nMemory OK\n"},
        // Past what a signed 32-bit count of MiB holds: the most it holds.
        {1ull << 51, MemoryClass::Large, "Check memory...\nHeap 0 size: 2147483647 MB\nMemory OK\n"},
        {UINT64_MAX, MemoryClass::Large, "Check memory...\nHeap 0 size: 2147483647 MB\nMemory OK\n"},
    };
    for (const Case& c : cases) {
        MemoryRun run = Check({{c.size, Local}});
        EXPECT_EQ(run.answer, c.answer) << c.size;
        EXPECT_EQ(run.report, c.report) << c.size;
    }
}

TEST(CheckDeviceMemory, OnlyADeviceLocalHeapDecidesAndHeapsAfterItAreNotPrinted)
{
    // The 32 GiB heap lacks the device-local flag, so it is printed but passed over.
    MemoryRun run = Check({{32ull << 30, 0}, {8ull << 30, Local}, {256 * MiB, Local}});
    EXPECT_EQ(run.answer, MemoryClass::Ok);
    EXPECT_EQ(run.report, "Check memory...\nHeap 0 size: 32768 MB\nHeap 1 size: 8192 MB\nMemory OK\n");

    // 2 GiB is 2048 MiB, above 1700, so heap 0 decides. The 16 GiB heap behind it would have given
    // Large.
    run = Check({{2ull << 30, Local}, {16ull << 30, Local}});
    EXPECT_EQ(run.answer, MemoryClass::Low);
    EXPECT_EQ(run.report, "Check memory...\nHeap 0 size: 2048 MB\nMemory less than 4GB\n");

    // A device-local heap of 1024 MiB is too small to decide, so the walk goes on to 4096 MiB,
    // which is above 3700.
    run = Check({{1ull << 30, Local}, {4ull << 30, Local}});
    EXPECT_EQ(run.answer, MemoryClass::Ok);
    EXPECT_EQ(run.report, "Check memory...\nHeap 0 size: 1024 MB\nHeap 1 size: 4096 MB\nMemory OK\n");
}

TEST(CheckDeviceMemory, HeapsThatAreNotDeviceLocalNeverDecide)
{
    // By size alone either heap would give Large. The second shows that some other heap flag is
    // not enough.
    MemoryRun run = Check({{64ull << 30, 0}, {16ull << 30, VK_MEMORY_HEAP_MULTI_INSTANCE_BIT}});
    EXPECT_EQ(run.answer, MemoryClass::Insufficient);
    EXPECT_EQ(run.report, "Check memory...\nHeap 0 size: 65536 MB\nHeap 1 size: 16384 MB\n"
                          "Error ! Memory is less than 2GB !\n");
}

TEST(CheckDeviceMemory, EmptySlotsAreSkippedUpToTheLastOne)
{
    // Value-initialised heaps have size 0. They get no report line and do not end the walk, so
    // slot 15 is still reached.
    std::vector<VkMemoryHeap> heaps(16);
    heaps[2] = {512 * MiB, Local};
    heaps[15] = {4ull << 30, Local};
    MemoryRun run = Check(heaps);
    EXPECT_EQ(run.answer, MemoryClass::Ok);
    EXPECT_EQ(run.report, "Check memory...\nHeap 2 size: 512 MB\nHeap 15 size: 4096 MB\nMemory OK\n");
}

TEST(CheckDeviceMemory, NoHeapsOrNoQueryIsInsufficient)
{
    MemoryRun run = Check({});
    EXPECT_EQ(run.answer, MemoryClass::Insufficient);
    EXPECT_EQ(run.report, "Check memory...\nError ! Memory is less than 2GB !\n");

    // Check cannot take a command away, so this part builds its own world. The device keeps its
    // usual heaps, so only the absent query can make the answer Insufficient.
    FakeVulkan world;
    world.devices = {SupportedDevice()};
    world.nullCommands = {"vkGetPhysicalDeviceMemoryProperties"};
    ScopedFakeVulkan fake(world);
    ReportCapture capture;
    EXPECT_EQ(CheckDeviceMemory(FakeDeviceHandle(0)), MemoryClass::Insufficient);
    EXPECT_EQ(capture.Text(), "Check memory...\nError ! Memory is less than 2GB !\n");
}

}  // namespace
