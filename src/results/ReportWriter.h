#pragma once
// The open target of a report: a file or standard output, written through one large
// buffer so that a report costs a few big WriteFile calls rather than one per field.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class ReportTarget {
public:
    static constexpr size_t kBufferBytes = 1 << 20;
    static constexpr size_t kAnsiPieceBytes = 8191;  // longest converted piece written
    static constexpr size_t kDirectUnits = 8192;     // texts copied while measured

    ReportTarget();
    ~ReportTarget();
    ReportTarget(const ReportTarget&) = delete;
    ReportTarget& operator=(const ReportTarget&) = delete;

    // Creates (or replaces) the file, shared for reading; an empty or null path opens
    // standard output instead. False with the system error kept in Error().
    bool Open(const wchar_t* path);
    bool IsOpen() const { return handle_ != nullptr; }

    // Each returns false when a write to the system failed during this call.
    bool Write(const void* data, size_t bytes);
    bool WriteText(const wchar_t* text, size_t length);  // UTF-16 little-endian units
    bool WriteText(const wchar_t* text);
    bool WriteText(const std::wstring& text) { return WriteText(text.data(), text.size()); }
    // One piece converted on its own to the system ANSI code page (the system's
    // default character for what the code page cannot hold), at most kAnsiPieceBytes.
    bool WriteAnsi(const wchar_t* text, size_t length);

    bool Flush();
    // Flushes when the buffered bytes have waited a second or more (row-by-row output).
    bool FlushIfStale();
    // Flushes and closes; standard output stays open for the process. False when the
    // final flush failed.
    bool Close();

    bool Failed() const { return failed_; }           // any write failed so far
    unsigned long Error() const { return error_; }    // system error of the last failure

private:
    bool WriteThrough(const uint8_t* data, size_t bytes);

    void* handle_ = nullptr;
    bool ownsHandle_ = false;
    std::unique_ptr<uint8_t[]> buffer_;
    size_t used_ = 0;
    bool failed_ = false;
    unsigned long error_ = 0;
    unsigned long lastFlushTick_ = 0;
    std::string ansi_;
};
