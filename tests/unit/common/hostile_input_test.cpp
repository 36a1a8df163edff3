// Hostile texts through the text helpers and the version parse: every text of the fixed-seed
// set into caller buffers between guard arrays.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/adapter_record.h"
#include "common/text.h"
#include "common/vendor_code.h"
#include "hostile_text.h"

namespace {

// 1 leaves room for the terminator alone and 1024 fills the whole buffer; a larger value would
// need larger arrays in the test.
constexpr size_t Capacities[] = {1, 2, 8, 9, 100, 128, 256, 1024};

TEST(HostileText, TheHelpersWriteOnlyWithinTheCapacityTheyAreGiven)
{
    const std::vector<std::wstring> wide = HostileWideTexts();
    const std::vector<std::string> narrow = HostileNarrowTexts();
    for (size_t capacity : Capacities) {
        // One index walks both sets, so the narrow set must hold at least as many texts as the
        // wide one.
        for (size_t i = 0; i < wide.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "capacity " << capacity << ", text " << i);
            // One place goes to the terminator: capacity 8 keeps 7 characters, capacity 1 keeps
            // none.
            const std::wstring cut = wide[i].substr(0, capacity - 1);

            Guarded<std::array<wchar_t, 1024>> copied;
            // The guards show a write outside the array; this fill shows one past the capacity but
            // still inside the array.
            copied.buffer.fill(L'#');
            CopyText(copied.buffer.data(), capacity, wide[i].c_str());
            EXPECT_EQ(std::wstring(copied.buffer.data()), cut);
            // Runs after the comparison because it changes the text in place; only the bounds of
            // its writes are checked, at the end of the round.
            LowerCaseAscii(copied.buffer.data(), capacity);

            Guarded<std::array<wchar_t, 1024>> formatted;
            formatted.buffer.fill(L'#');
            FormatText(formatted.buffer.data(), capacity, L"%s", wide[i].c_str());
            EXPECT_EQ(std::wstring(formatted.buffer.data()), cut);

            // Narrow text widens byte by byte to the character of the same value.
            Guarded<std::array<wchar_t, 1024>> widened;
            widened.buffer.fill(L'#');
            FormatText(widened.buffer.data(), capacity, L"%S", narrow[i].c_str());
            std::wstring expected;
            // Without the step through unsigned char, a byte such as 0xE9 would widen to 0xFFE9
            // where char is signed.
            for (char c : narrow[i].substr(0, capacity - 1))
                expected += static_cast<wchar_t>(static_cast<unsigned char>(c));
            EXPECT_EQ(std::wstring(widened.buffer.data()), expected);

            for (const auto* guarded : {&copied, &formatted, &widened}) {
                EXPECT_TRUE(guarded->Intact());
                // At capacity 1024 there is no element past the capacity to look at, so the guards
                // alone cover that case.
                EXPECT_TRUE(capacity == 1024 || guarded->buffer[capacity] == L'#')
                    << "written past the capacity";
            }
        }
    }
}

TEST(HostileText, NumbersAndVersionsStayInTheirRange)
{
    for (const std::wstring& text : HostileWideTexts()) {
        SCOPED_TRACE(testing::Message() << text.size() << " characters");
        TextToInt(text.c_str());  // any value of the type is in range; it must only not fail
        Guarded<std::array<int32_t, 4>> parts;
        ParseVersionString(text.c_str(), parts.buffer[0], parts.buffer[1], parts.buffer[2],
                           parts.buffer[3]);
        EXPECT_TRUE(parts.Intact());
        for (int32_t part : parts.buffer)
            EXPECT_GE(part, 0) << "a '-' separates, it never makes a number negative";
        // The answer is ignored: the call only has to come back, as do the narrow ones in the next
        // loop.
        VendorFromLowerName(text.c_str());
    }
    for (const std::string& text : HostileNarrowTexts())
        VendorFromName(text.c_str());
}

}  // namespace
