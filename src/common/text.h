#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// Formats with the Microsoft C run-time's conventions ("%s" wide, "%S" narrow) into a buffer of
// `capacity` characters. The text is cut to fit and always terminated.
void FormatText(wchar_t* buffer, size_t capacity, const wchar_t* format, ...);
// The same with an argument list; true when the whole text fitted.
bool FormatTextList(wchar_t* buffer, size_t capacity, const wchar_t* format, va_list args);

// Lower-cases A to Z in place, as the C run-time's default locale does; nothing else changes.
// Stops at the terminator or after `capacity` characters.
void LowerCaseAscii(wchar_t* text, size_t capacity);

// The integer value of a text by the C run-time's _wtoi rules: leading white space, an optional
// sign, decimal digits up to the first other character; 0 without digits; saturated at the ends
// of the signed 32-bit range.
int32_t TextToInt(const wchar_t* text);

// Copies at most capacity - 1 characters of `source` (null: nothing) and terminates the copy.
void CopyText(wchar_t* target, size_t capacity, const wchar_t* source);
