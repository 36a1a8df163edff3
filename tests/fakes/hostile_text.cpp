#include "hostile_text.h"

#include <random>

namespace {

constexpr uint32_t Seed = 0xBA5EBA11;

// Lengths of the random texts: every limit of the program, one below and one above.
constexpr size_t Lengths[] = {0,   1,   2,   3,   7,   8,   9,   99,  100,  101,  127,  128, 129,
                              254, 255, 256, 257, 511, 1022, 1023, 1024, 1025, 1999, 2000};

// Texts whose characters mean something to the parsers: digits, signs, separators, blanks.
const char* const Shaped[] = {
    "99999999999999999999",
    "-99999999999999999999",
    "2147483647",
    "2147483648",
    "-2147483648",
    "-2147483649",
    "4294967295",
    "4294967296",
    "18446744073709551616",
    "99999999999.99999999999.99999999999.99999999999",
    "4294967295.4294967295.4294967295.4294967295",
    "-1.-1.-1.-1",
    "+-+-1",
    " \t\r\n 7",
    "00000000000000.000000+000",
    "20240101000000.000000-000",
    "1.2.3.4.5.6.7.8.9.10",
};

// Codes from 1 to the largest of the character type. The raw output of the engine is fixed by
// the standard, unlike the distributions, so the texts are the same with every library.
template <class Char>
Char RandomCode(std::mt19937& random)
{
    constexpr uint32_t top = sizeof(Char) == 1 ? 0xFF : 0xFFFF;
    return static_cast<Char>(1 + random() % top);
}

template <class Char>
std::vector<std::basic_string<Char>> Texts()
{
    std::mt19937 random(Seed);
    std::vector<std::basic_string<Char>> texts;
    for (size_t length : Lengths) {
        std::basic_string<Char> text(length, Char{});
        for (Char& c : text)
            c = RandomCode<Char>(random);
        texts.push_back(text);
    }
    std::basic_string<Char> everyCode;
    for (unsigned code = 1; code <= 255; ++code)
        everyCode += static_cast<Char>(code);
    texts.push_back(everyCode);
    for (const char* shaped : Shaped)
        texts.emplace_back(shaped, shaped + std::char_traits<char>::length(shaped));
    for (char repeated : {'9', '.', '-', 'A', ' '})
        texts.push_back(std::basic_string<Char>(2000, static_cast<Char>(repeated)));
    return texts;
}

}  // namespace

std::vector<std::wstring> HostileWideTexts()
{
    return Texts<wchar_t>();
}

std::vector<std::string> HostileNarrowTexts()
{
    return Texts<char>();
}

void FillHostile(wchar_t* text, size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    for (size_t i = 0; i < count; ++i)
        text[i] = RandomCode<wchar_t>(random);
}

void FillHostile(char* text, size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    for (size_t i = 0; i < count; ++i)
        text[i] = RandomCode<char>(random);
}

bool TerminatedWithin(const wchar_t* text, size_t capacity)
{
    for (size_t i = 0; i < capacity; ++i) {
        if (text[i] == L'\0')
            return true;
    }
    return false;
}
