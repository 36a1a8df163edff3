#include "common/report.h"

#include <cstdarg>
#include <string>
#include <vector>

#include "common/text.h"

#ifdef __MINGW32__
// libstdc++ switches mingw to its ISO printf family, where %s and %S swap meanings; these are the
// run-time's own function with the Microsoft conventions (FormatTextList is the wide form).
#define KAVRINT_VFPRINTF __ms_vfprintf
#else
#define KAVRINT_VFPRINTF vfprintf
#endif

namespace {

FILE* TestStream = nullptr;

FILE* ReportStream()
{
    return TestStream != nullptr ? TestStream : stdout;
}

// Past this the line is cut: no report line comes near it.
constexpr size_t LongestLine = size_t{1} << 20;

// The formatted line, as long as it is (up to LongestLine characters).
std::vector<wchar_t> FormatLine(const wchar_t* format, va_list args)
{
    std::vector<wchar_t> line(512);
    for (;;) {
        va_list attempt;
        va_copy(attempt, args);
        bool whole = FormatTextList(line.data(), line.size(), format, attempt);
        va_end(attempt);
        if (whole || line.size() >= LongestLine)
            return line;
        line.resize(line.size() * 2);
    }
}

}  // namespace

void Report(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vector<wchar_t> line = FormatLine(format, args);
    va_end(args);
    // The stream writes narrow text of the default locale, one byte per character up to 0xFF.
    // The run-time stops a line at the first character it cannot write so; such a character
    // (a Cyrillic caption, a trade mark sign) is written as "?" and the line goes on.
    std::string narrow;
    for (const wchar_t* c = line.data(); *c != L'\0'; ++c)
        narrow += *c <= 0xFF ? static_cast<char>(*c) : '?';
    std::fputs(narrow.c_str(), ReportStream());
}

void ReportNarrow(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    KAVRINT_VFPRINTF(ReportStream(), format, args);
    va_end(args);
}

FILE* SetReportStreamForTesting(FILE* stream)
{
    FILE* previous = TestStream;
    TestStream = stream;
    return previous;
}
