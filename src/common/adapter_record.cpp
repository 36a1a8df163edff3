#include "common/adapter_record.h"

#include "common/text.h"

bool ParseVersionString(const wchar_t* text, int32_t& part1, int32_t& part2, int32_t& part3,
                        int32_t& part4)
{
    int32_t* parts[4] = {&part1, &part2, &part3, &part4};
    for (int32_t* part : parts)
        *part = 0;

    // A longer text is cut to its first 255 characters.
    wchar_t work[256];
    CopyText(work, 256, text);
    for (wchar_t* c = work; *c != L'\0'; ++c) {
        if (*c == L'-')
            *c = L'.';
    }

    int tokens = 0;
    for (const wchar_t* c = work; *c != L'\0';) {
        if (*c == L'.') {
            ++c;
            continue;
        }
        // TextToInt stops at the '.' that ends the token: it reads only blanks, a sign and digits.
        if (tokens < 4)
            *parts[tokens] = TextToInt(c);
        ++tokens;
        while (*c != L'\0' && *c != L'.')
            ++c;
    }
    return tokens >= 2;
}

void AdapterRecord::ConvertNvidiaVersion()
{
    if (vendor != VendorCode::Nvidia)
        return;
    uint32_t part3 = static_cast<uint32_t>(driverVersion[2]);
    uint32_t part4 = static_cast<uint32_t>(driverVersion[3]);
    driverVersion[0] = static_cast<int32_t>((part3 % 10) * 100 + part4 / 100);
    driverVersion[1] = static_cast<int32_t>(part4 % 100);
    driverVersion[2] = 0;
    driverVersion[3] = 0;
}
