#include "common/report.h"

#include <cstdarg>

#ifdef __MINGW32__
// libstdc++ switches mingw to its ISO printf family, where %s and %S swap meanings; these are the
// run-time's own functions with the Microsoft conventions.
#define KAVRINT_VFWPRINTF __ms_vfwprintf
#define KAVRINT_VFPRINTF __ms_vfprintf
#else
#define KAVRINT_VFWPRINTF vfwprintf
#define KAVRINT_VFPRINTF vfprintf
#endif

namespace {

FILE* TestStream = nullptr;

FILE* ReportStream()
{
    return TestStream != nullptr ? TestStream : stdout;
}

}  // namespace

void Report(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    KAVRINT_VFWPRINTF(ReportStream(), format, args);
    va_end(args);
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
