/*
 * Gives tests control over the program's output and file surroundings: captured report text,
 * scratch folders, the current folder and standard output. Most of it is scope-bound: a
 * constructor changes some process-wide state or creates something on disk, and the destructor
 * undoes it. That state belongs to the whole process, so objects of the same kind must end in the
 * reverse order of their creation.
 */
#include "report_capture.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/report.h"

std::string WithoutCarriageReturns(const std::string& bytes)
{
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Only a CR directly before LF is dropped, so "a\r\r\n" becomes "a\r\n" and a lone CR
        // stays visible to the test.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text += bytes[i];
    }
    return text;
}

ReportCapture::ReportCapture() : file_(nullptr), previous_(nullptr)
{
    // A name unique across processes: the run-time's tmpfile names collide when test
    // executables run side by side. "D" deletes the file when it is closed.
    wchar_t folder[MAX_PATH];
    wchar_t path[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, L"rep", 0, path);
    file_ = _wfopen(path, L"w+tD");
    if (file_ == nullptr) {
        std::fprintf(stderr, "ReportCapture: cannot open a temporary file\n");
        std::abort();
    }
    previous_ = SetReportStreamForTesting(file_);
}

ReportCapture::~ReportCapture()
{
    // The earlier stream goes back first, so the report does not point at a closed file.
    SetReportStreamForTesting(previous_);
    std::fclose(file_);
}

std::string ReportCapture::Bytes()
{
    // The reads below go to the descriptor and bypass the stream's buffer; unflushed text would be
    // missing from the result.
    std::fflush(file_);
    int descriptor = _fileno(file_);
    long end = _lseek(descriptor, 0, SEEK_END);
    std::string bytes(static_cast<size_t>(end), '\0');
    _lseek(descriptor, 0, SEEK_SET);
    // In text mode _read would turn CR LF into LF and hide the bytes the test wants to see.
    _setmode(descriptor, _O_BINARY);
    int read = _read(descriptor, bytes.data(), static_cast<unsigned>(end));
    _setmode(descriptor, _O_TEXT);
    // Back to the end, so that reporting can continue after a look at the bytes.
    _lseek(descriptor, 0, SEEK_END);
    bytes.resize(read > 0 ? static_cast<size_t>(read) : 0);
    return bytes;
}

std::string ReportCapture::Text()
{
    return WithoutCarriageReturns(Bytes());
}

TempFolder::TempFolder()
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    static unsigned counter = 0;
    wchar_t name[MAX_PATH];
    // The process id separates test executables running side by side, the counter separates
    // folders within one; GetTempPathW already ends the base with a backslash.
    _snwprintf(name, MAX_PATH, L"%lskavrint-test-%lu-%u", base, GetCurrentProcessId(), ++counter);
    name[MAX_PATH - 1] = L'\0';
    path_ = name;
    CreateDirectoryW(path_.c_str(), nullptr);
}

namespace {

void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = entry.cFileName;
            // Following these two entries would recurse without end or climb into the parent
            // folder.
            if (name == L"." || name == L"..")
                continue;
            std::wstring child = path + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    // Works only on an empty folder, hence after the loop and after the search handle is closed.
    RemoveDirectoryW(path.c_str());
}

}  // namespace

TempFolder::~TempFolder()
{
    RemoveTree(path_);
}

CurrentFolder::CurrentFolder(const std::wstring& folder)
{
    wchar_t saved[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, saved);
    saved_ = saved;
    SetCurrentDirectoryW(folder.c_str());
}

CurrentFolder::~CurrentFolder()
{
    SetCurrentDirectoryW(saved_.c_str());
}

RedirectStandardOutput::RedirectStandardOutput(const wchar_t* target) : saved_(-1)
{
    // Text still buffered belongs to the old target and must leave before the switch.
    std::fflush(stdout);
    saved_ = _dup(_fileno(stdout));
    FILE* redirected = nullptr;
    _wfreopen_s(&redirected, target, L"w", stdout);
}

RedirectStandardOutput::~RedirectStandardOutput()
{
    std::fflush(stdout);
    _dup2(saved_, _fileno(stdout));
    _close(saved_);
}

std::string ReadFileBytes(const std::wstring& path)
{
    std::string bytes;
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr)
        return bytes;
    char chunk[4096];
    size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, count);
    std::fclose(file);
    return bytes;
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
