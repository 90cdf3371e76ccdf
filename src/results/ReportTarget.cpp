#include <windows.h>

#include <cstring>
#include <cwchar>

#include "results/ReportWriter.h"
#include "settings/SaveBeside.h"

bool IsClosedPipeError(unsigned long error) {
    return error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED || error == ERROR_BROKEN_PIPE;
}

ReportTarget::ReportTarget() = default;

ReportTarget::~ReportTarget() { Release(false); }

bool ReportTarget::Open(const wchar_t* path) {
    Release(false);
    failed_ = false;
    error_ = 0;
    toStandardOutput_ = !path || !*path;
    HANDLE h = INVALID_HANDLE_VALUE;
    FileHandle file;
    if (!path || !*path) {
        h = GetStdHandle(STD_OUTPUT_HANDLE);
        // A windowed program started without redirection has no standard output at all.
        if (h == nullptr) {
            h = INVALID_HANDLE_VALUE;
            SetLastError(ERROR_INVALID_HANDLE);
        }
    } else {
        // What has the name now. A file that cannot be replaced (read-only, in use, a
        // folder) fails here, before anything is written; a device or a pipe is written
        // as it is; a disk file, or none, gets a new file beside it.
        file.reset(CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        const bool none = !file && GetLastError() == ERROR_FILE_NOT_FOUND;
        if (none || (file && GetFileType(file.get()) == FILE_TYPE_DISK)) {
            file.reset();
            path_ = FullPathBeside(path);
            RemoveStaleBeside(path_);  // what killed reports of this name left behind
            file = CreateFileBeside(path_, FILE_SHARE_READ, temp_);
        }
        h = file.get();
    }
    if (h == INVALID_HANDLE_VALUE) {
        error_ = GetLastError();
        return false;
    }
    handle_ = h;
    file_ = std::move(file);
    open_ = true;
    if (!buffer_) buffer_.reset(new uint8_t[kBufferBytes]);
    used_ = 0;
    lastFlushTick_ = GetTickCount();
    return true;
}

bool ReportTarget::Fail(unsigned long error) {
    error_ = error ? error : ERROR_WRITE_FAULT;
    failed_ = true;
    SetLastError(error_);
    return false;
}

bool ReportTarget::WriteThrough(const uint8_t* data, size_t bytes) {
    while (bytes > 0) {
        DWORD chunk = bytes > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes);
        DWORD written = 0;
        if (!WriteFile(handle_, data, chunk, &written, nullptr) || written == 0) return Fail(GetLastError());
        data += written;
        bytes -= written;
    }
    return true;
}

bool ReportTarget::Flush() {
    if (!open_) return false;
    const size_t pending = used_;
    used_ = 0;
    lastFlushTick_ = GetTickCount();
    return pending == 0 || WriteThrough(buffer_.get(), pending);
}

bool ReportTarget::FlushIfStale() {
    if (!open_ || used_ == 0) return true;
    if (GetTickCount() - lastFlushTick_ < 1000) return true;
    return Flush();
}

bool ReportTarget::Write(const void* data, size_t bytes) {
    if (!open_) return false;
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
    if (!open_) return false;
    // ASCII is the same in every ANSI code page: a piece of it is narrowed here, unit by
    // unit; any other piece is converted by the system as a whole.
    size_t ascii = 0;
    while (ascii < length && text[ascii] < 0x80) ++ascii;
    if (ascii == length) {
        const size_t n = length < kAnsiPieceBytes ? length : kAnsiPieceBytes;
        const bool ok = used_ + n <= kBufferBytes || Flush();
        uint8_t* out = buffer_.get() + used_;
        for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(text[i]);
        used_ += n;
        return ok;
    }
    const int units = static_cast<int>(length);
    const int needed = WideCharToMultiByte(CP_ACP, 0, text, units, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return true;  // nothing convertible: the piece is empty
    ansi_.resize(needed);
    const int made = WideCharToMultiByte(CP_ACP, 0, text, units, ansi_.data(), needed, nullptr, nullptr);
    size_t bytes = made > 0 ? static_cast<size_t>(made) : 0;
    if (bytes > kAnsiPieceBytes) bytes = kAnsiPieceBytes;
    return Write(ansi_.data(), bytes);
}

bool ReportTarget::WriteCsvField(const wchar_t* text) {
    if (!std::wcspbrk(text, L",\"")) return WriteAnsi(text, std::wcslen(text));
    quoted_.assign(1, L'"');
    for (const wchar_t* p = text; *p; ++p) {
        if (*p == L'"') quoted_ += L'"';
        quoted_ += *p;
    }
    quoted_ += L'"';
    return WriteAnsi(quoted_.data(), quoted_.size());
}

bool ReportTarget::Close() {
    if (!open_) return !failed_;
    Flush();
    Release(!failed_);
    return !failed_;
}

void ReportTarget::Release(bool keep) {
    if (!open_) return;
    open_ = false;
    used_ = 0;
    file_.reset();
    handle_ = nullptr;
    if (temp_.empty()) return;
    if (keep) {
        if (!MoveBesideOver(temp_, path_)) Fail(GetLastError());
    } else {
        DeleteFileW(temp_.c_str());
    }
    temp_.clear();
}
