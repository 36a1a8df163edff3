#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Texts as hostile as the platform may hand over, the same in every run (a fixed seed): random
// texts of lengths from 0 to 2000 around every limit of the program (8, 99, 100, 128, 255, 256,
// 1023, 1024), every code from 1 to 255 in turn, numbers past the 32-bit range and runs of
// separators. No text holds a terminator of its own.
std::vector<std::wstring> HostileWideTexts();
std::vector<std::string> HostileNarrowTexts();

// Fills every character of `text` with random non-zero codes from the fixed seed `seed`.
void FillHostile(wchar_t* text, size_t count, uint32_t seed);
void FillHostile(char* text, size_t count, uint32_t seed);

// A buffer of the code under test between two guard arrays; Intact() tells whether a write
// went past either end of the buffer.
template <class Buffer>
struct Guarded {
    static constexpr unsigned char Pattern = 0xA5;
    unsigned char before[64];
    Buffer buffer;
    unsigned char after[64];

    Guarded()
    {
        for (unsigned char& b : before)
            b = Pattern;
        for (unsigned char& b : after)
            b = Pattern;
    }
    bool Intact() const
    {
        for (unsigned char b : before) {
            if (b != Pattern)
                return false;
        }
        for (unsigned char b : after) {
            if (b != Pattern)
                return false;
        }
        return true;
    }
};

// True when `text` ends within its `capacity` characters, at most `capacity` - 1 of them.
bool TerminatedWithin(const wchar_t* text, size_t capacity);
