#include <windows.h>

#include <cstring>
#include <cwchar>

#include "results/ReportWriter.h"

ReportTarget::ReportTarget() = default;

ReportTarget::~ReportTarget() { Close(); }

bool ReportTarget::Open(const wchar_t* path) {
    Close();
    failed_ = false;
    error_ = 0;
    HANDLE h;
    if (!path || !*path) {
        h = GetStdHandle(STD_OUTPUT_HANDLE);
        // A windowed program started without redirection has no standard output at all.
        if (h == nullptr) SetLastError(ERROR_INVALID_HANDLE);
        ownsHandle_ = false;
    } else {
        h = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ownsHandle_ = true;
    }
    if (h == INVALID_HANDLE_VALUE || h == nullptr) {
        error_ = GetLastError();
        ownsHandle_ = false;
        return false;
    }
    handle_ = h;
    if (!buffer_) buffer_.reset(new uint8_t[kBufferBytes]);
    used_ = 0;
    lastFlushTick_ = GetTickCount();
    return true;
}

bool ReportTarget::WriteThrough(const uint8_t* data, size_t bytes) {
    while (bytes > 0) {
        DWORD chunk = bytes > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes);
        DWORD written = 0;
        if (!WriteFile(handle_, data, chunk, &written, nullptr) || written == 0) {
            error_ = GetLastError();
            if (error_ == 0) error_ = ERROR_WRITE_FAULT;
            failed_ = true;
            SetLastError(error_);
            return false;
        }
        data += written;
        bytes -= written;
    }
    return true;
}

bool ReportTarget::Flush() {
    if (!handle_) return false;
    size_t pending = used_;
    used_ = 0;
    lastFlushTick_ = GetTickCount();
    return pending == 0 || WriteThrough(buffer_.get(), pending);
}

bool ReportTarget::FlushIfStale() {
    if (!handle_ || used_ == 0) return true;
    if (GetTickCount() - lastFlushTick_ < 1000) return true;
    return Flush();
}

bool ReportTarget::Write(const void* data, size_t bytes) {
    if (!handle_) return false;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bool ok = true;
    if (used_ + bytes > kBufferBytes) {
        ok = Flush();
        if (bytes >= kBufferBytes) return WriteThrough(p, bytes) && ok;
    }
    std::memcpy(buffer_.get() + used_, p, bytes);
    used_ += bytes;
    return ok;
}

bool ReportTarget::WriteText(const wchar_t* text, size_t length) {
    // wchar_t is a UTF-16 unit stored little-endian on every Windows target.
    return Write(text, length * sizeof(wchar_t));
}

bool ReportTarget::WriteText(const wchar_t* text) { return WriteText(text, std::wcslen(text)); }

bool ReportTarget::WriteAnsi(const wchar_t* text, size_t length) {
    // Every ANSI code page keeps the ASCII range unchanged: no conversion call needed.
    size_t i = 0;
    while (i < length && text[i] < 0x80) ++i;
    if (i == length) {
        if (length > kAnsiPieceBytes) length = kAnsiPieceBytes;
        ansi_.resize(length);
        for (size_t k = 0; k < length; ++k) ansi_[k] = static_cast<char>(text[k]);
        return Write(ansi_.data(), length);
    }
    int units = static_cast<int>(length);
    int needed = WideCharToMultiByte(CP_ACP, 0, text, units, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return true;  // nothing convertible: the piece is empty
    ansi_.resize(needed);
    int made = WideCharToMultiByte(CP_ACP, 0, text, units, ansi_.data(), needed, nullptr, nullptr);
    size_t bytes = made > 0 ? static_cast<size_t>(made) : 0;
    if (bytes > kAnsiPieceBytes) bytes = kAnsiPieceBytes;
    return Write(ansi_.data(), bytes);
}

bool ReportTarget::Close() {
    if (!handle_) return true;
    bool ok = Flush();
    if (ownsHandle_) CloseHandle(handle_);
    handle_ = nullptr;
    ownsHandle_ = false;
    return ok;
}
