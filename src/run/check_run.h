#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// The command-line rule: entry 0 is the program's path. No argument, or a second argument that
// contains "-1", sends the report to a file; anything else sends it to the null device.
bool ReportGoesToFile(int argumentCount, const wchar_t* const* arguments);

// "kavrint_<computer>_<year>-<month>-<day>_<hhmm>.txt", relative to the current folder.
void FormatReportFileName(wchar_t* path, size_t capacity, const wchar_t* computerName,
                          const SYSTEMTIME& time);

// One whole run, from the command line to the returned result mask; the settings are saved
// after the report is closed.
uint32_t RunCheck(HINSTANCE instance);
