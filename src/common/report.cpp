#include "common/report.h"

#include <share.h>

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

bool TargetOpened = false;
// The opened report target; null when it could not be opened.
FILE* Target = nullptr;

// Null when the report is lost.
FILE* ReportStream()
{
    if (TestStream != nullptr)
        return TestStream;
    return TargetOpened ? Target : stdout;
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
    if (FILE* stream = ReportStream())
        std::fputs(narrow.c_str(), stream);
}

void ReportNarrow(const char* format, ...)
{
    FILE* stream = ReportStream();
    if (stream == nullptr)
        return;
    va_list args;
    va_start(args, format);
    KAVRINT_VFPRINTF(stream, format, args);
    va_end(args);
}

void OpenReport(const wchar_t* target)
{
    // Opened by the run itself: the run-time's re-opening of standard output shares the file
    // with every other process, and gives no stream at all when the process was started without
    // standard handles.
    Target = _wfsopen(target, L"w", _SH_DENYRW);
    TargetOpened = true;
}

void CloseReport()
{
    if (Target != nullptr)
        std::fclose(Target);
    Target = nullptr;
    TargetOpened = false;
}

FILE* SetReportStreamForTesting(FILE* stream)
{
    FILE* previous = TestStream;
    TestStream = stream;
    return previous;
}
