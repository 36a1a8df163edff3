#pragma once

#include <cstdio>

// Every report line goes through these, with the Microsoft C run-time's printf conventions: in
// the wide form "%s" takes a wide text and "%S" a narrow one.
void Report(const wchar_t* format, ...);
// The narrow form, for the OpenGL extension listing.
void ReportNarrow(const char* format, ...);

// Until the report target is opened, lines go to the inherited standard output. The target (a
// file name or "nul") is opened for writing in text mode and shared with nobody while it is
// open, so that a second run cannot empty it under this one. When it cannot be opened, every
// line up to CloseReport is lost.
void OpenReport(const wchar_t* target);
// Closes the report target; later lines go to standard output again.
void CloseReport();

// Points the report at another stream (null: the run's own again); answers the previous one.
FILE* SetReportStreamForTesting(FILE* stream);
