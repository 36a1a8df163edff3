#include "common/text.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>

#ifdef __MINGW32__
// libstdc++ switches mingw to its ISO printf family, where %s and %S swap meanings; the run-time's
// own family keeps the Microsoft conventions that every format of the program is written for.
// mingw declares it only for its Microsoft-form build; it is there in both.
extern "C" int __cdecl __ms_vsnwprintf(wchar_t*, size_t, const wchar_t*, va_list);
#define KAVRINT_VSNWPRINTF __ms_vsnwprintf
#else
#define KAVRINT_VSNWPRINTF _vsnwprintf
#endif

bool FormatTextList(wchar_t* buffer, size_t capacity, const wchar_t* format, va_list args)
{
    if (capacity == 0)
        return false;
    // Leaves the text unterminated (and answers -1) when it does not fit.
    int length = KAVRINT_VSNWPRINTF(buffer, capacity - 1, format, args);
    buffer[capacity - 1] = L'\0';
    return length >= 0;
}

void FormatText(wchar_t* buffer, size_t capacity, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatTextList(buffer, capacity, format, args);
    va_end(args);
}

void LowerCaseAscii(wchar_t* text, size_t capacity)
{
    for (size_t i = 0; i < capacity && text[i] != L'\0'; ++i) {
        if (text[i] >= L'A' && text[i] <= L'Z')
            text[i] = static_cast<wchar_t>(text[i] - L'A' + L'a');
    }
}

int32_t TextToInt(const wchar_t* text)
{
    // The run-time's own parse, so that white space and digits are those of _wtoi; unlike _wtoi
    // under every run-time, wcstol saturates (long is 32 bits on Windows).
    return static_cast<int32_t>(std::wcstol(text, nullptr, 10));
}

void CopyText(wchar_t* target, size_t capacity, const wchar_t* source)
{
    if (capacity == 0)
        return;
    size_t i = 0;
    if (source != nullptr) {
        for (; i + 1 < capacity && source[i] != L'\0'; ++i)
            target[i] = source[i];
    }
    target[i] = L'\0';
}
