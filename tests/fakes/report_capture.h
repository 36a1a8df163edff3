#pragma once

#include <cstdio>
#include <string>

// Points the report at a text-mode temporary file for the life of the object, so that a test
// sees the bytes a report file would hold, CR LF line ends included.
class ReportCapture {
public:
    ReportCapture();
    ~ReportCapture();
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    // Everything reported so far, with CR LF turned back into "\n".
    std::string Text();
    // The raw bytes.
    std::string Bytes();

private:
    FILE* file_;
    FILE* previous_;
};

// A fresh, empty folder under the temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return path_; }
    std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
};

// Makes `folder` the current folder for the life of the object.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::wstring& folder);
    ~CurrentFolder();

private:
    std::wstring saved_;
};

// Sends standard output to `target` for the life of the object, then gives the test runner its
// own back: "create file" is written there.
class RedirectStandardOutput {
public:
    explicit RedirectStandardOutput(const wchar_t* target = L"nul");
    ~RedirectStandardOutput();
    RedirectStandardOutput(const RedirectStandardOutput&) = delete;
    RedirectStandardOutput& operator=(const RedirectStandardOutput&) = delete;

private:
    int saved_;
};

std::string ReadFileBytes(const std::wstring& path);
// CR LF turned back into "\n".
std::string WithoutCarriageReturns(const std::string& bytes);
bool FileExists(const std::wstring& path);
