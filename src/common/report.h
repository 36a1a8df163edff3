#pragma once

#include <cstdio>

// Every report line goes through these, with the Microsoft C run-time's printf conventions: in
// the wide form "%s" takes a wide text and "%S" a narrow one.
void Report(const wchar_t* format, ...);
// The narrow form, for the OpenGL extension listing.
void ReportNarrow(const char* format, ...);

// Points the report at another stream (null: standard output again); answers the previous one.
FILE* SetReportStreamForTesting(FILE* stream);
