#pragma once
// The open target of a report: a file or standard output, written through one large
// buffer so that a report costs a few big WriteFile calls rather than one per field.
// A file is written beside its name and takes that name only once it is complete, so a
// report that fails half way leaves an earlier report of that name as it was.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/Handles.h"

// The errors a write to a pipe meets once its reader has closed it.
bool IsClosedPipeError(unsigned long error);

class ReportTarget {
public:
    static constexpr size_t kBufferBytes = 1 << 20;
    static constexpr size_t kAnsiPieceBytes = 8191;  // longest converted piece written

    ReportTarget();
    // A target still open is abandoned: a file it was writing never takes its name.
    ~ReportTarget();
    ReportTarget(const ReportTarget&) = delete;
    ReportTarget& operator=(const ReportTarget&) = delete;

    // Opens the report's file, or standard output for an empty or null path (another
    // file that is no disk file, such as a device or a pipe, is written straight too).
    // False with the system error kept in Error().
    bool Open(const wchar_t* path);
    bool IsOpen() const { return open_; }

    // Each returns false when a write to the system failed during this call.
    bool Write(const void* data, size_t bytes);
    bool WriteText(const wchar_t* text, size_t length);  // UTF-16 little-endian units
    bool WriteText(const wchar_t* text);
    bool WriteText(const std::wstring& text) { return WriteText(text.data(), text.size()); }
    // One piece converted on its own to the system ANSI code page (the system's
    // default character for what the code page cannot hold), at most kAnsiPieceBytes.
    bool WriteAnsi(const wchar_t* text, size_t length);
    // One comma-delimited field as one such piece: the text, or, when it holds a comma
    // or a double quote, the text in double quotes with its double quotes doubled.
    bool WriteCsvField(const wchar_t* text);

    bool Flush();
    // Flushes when the buffered bytes have waited a second or more (row-by-row output).
    bool FlushIfStale();
    // Flushes and closes; a file then takes its name, replacing what had it, unless a
    // write failed, when it is dropped. Standard output stays open for the process.
    // False when the report is not complete where it belongs.
    bool Close();

    bool Failed() const { return failed_; }         // any write failed so far
    unsigned long Error() const { return error_; }  // system error of the last failure
    // Standard output was a pipe whose reader has gone (a "head" that read enough): not
    // an error a person needs to be told of.
    bool ReaderGone() const { return failed_ && toStandardOutput_ && IsClosedPipeError(error_); }

private:
    bool WriteThrough(const uint8_t* data, size_t bytes);
    bool Fail(unsigned long error);
    void Release(bool keep);

    HANDLE handle_ = nullptr;  // what is written: file_, or standard output (not ours to close)
    FileHandle file_;
    bool open_ = false;
    std::wstring path_;  // the report's name while its bytes go to temp_
    std::wstring temp_;
    std::unique_ptr<uint8_t[]> buffer_;
    size_t used_ = 0;
    bool failed_ = false;
    bool toStandardOutput_ = false;
    unsigned long error_ = 0;
    unsigned long lastFlushTick_ = 0;
    std::string ansi_;
    std::wstring quoted_;  // a quoted CSV field being built
};
