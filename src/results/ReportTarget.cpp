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

bool ReportTarget::WriteText(const wchar_t* text) {
    if (!handle_) return false;
    // Copy while measuring: one pass over the text. Any text longer than the room left
    // is finished by the measured path.
    bool ok = true;
    if (kBufferBytes - used_ < kDirectUnits * sizeof(wchar_t)) ok = Flush();
    wchar_t* out = reinterpret_cast<wchar_t*>(buffer_.get() + used_);
    size_t k = 0;
    for (; k < kDirectUnits && text[k]; ++k) out[k] = text[k];
    used_ += k * sizeof(wchar_t);
    if (k < kDirectUnits || !text[k]) return ok;
    return WriteText(text + k, std::wcslen(text + k)) && ok;
}

namespace {

// For a single-byte ANSI code page: the byte of every UTF-16 unit, surrogates aside,
// made with one conversion call. Converting unit by unit gives the same bytes as
// converting a whole text there, best-fit mapping included. nullptr for a code page
// with multi-byte characters.
const uint8_t* SingleByteTable() {
    static const uint8_t* table = [] () -> const uint8_t* {
        CPINFO info;
        if (!GetCPInfo(CP_ACP, &info) || info.MaxCharSize != 1) return nullptr;
        static wchar_t units[65536];
        static uint8_t bytes[65536];
        for (int u = 0; u < 65536; ++u) units[u] = (u >= 0xD800 && u <= 0xDFFF) ? L'?' : static_cast<wchar_t>(u);
        int made = WideCharToMultiByte(CP_ACP, 0, units, 65536, reinterpret_cast<char*>(bytes), 65536, nullptr, nullptr);
        return made == 65536 ? bytes : nullptr;
    }();
    return table;
}

}  // namespace

bool ReportTarget::WriteAnsi(const wchar_t* text, size_t length) {
    if (!handle_) return false;
    // Straight into the buffer while every unit maps to one byte: ASCII stays as it is
    // in every ANSI code page, the rest goes through the single-byte table.
    size_t n = length > kAnsiPieceBytes ? kAnsiPieceBytes : length;
    bool ok = true;
    if (used_ + n > kBufferBytes) ok = Flush();
    uint8_t* out = buffer_.get() + used_;
    const uint8_t* table = nullptr;
    size_t k = 0;
    for (; k < n; ++k) {
        wchar_t c = text[k];
        if (c < 0x80) {
            out[k] = static_cast<uint8_t>(c);
            continue;
        }
        if (!table && !(table = SingleByteTable())) break;
        if (c >= 0xD800 && c <= 0xDFFF) break;  // a pair may convert to one character
        out[k] = table[c];
    }
    if (k == n) {
        used_ += n;
        return ok;
    }
    int units = static_cast<int>(length);
    int needed = WideCharToMultiByte(CP_ACP, 0, text, units, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return ok;  // nothing convertible: the piece is empty
    ansi_.resize(needed);
    int made = WideCharToMultiByte(CP_ACP, 0, text, units, ansi_.data(), needed, nullptr, nullptr);
    size_t bytes = made > 0 ? static_cast<size_t>(made) : 0;
    if (bytes > kAnsiPieceBytes) bytes = kAnsiPieceBytes;
    return Write(ansi_.data(), bytes) && ok;
}

bool ReportTarget::Close() {
    if (!handle_) return true;
    bool ok = Flush();
    if (ownsHandle_) CloseHandle(handle_);
    handle_ = nullptr;
    ownsHandle_ = false;
    return ok;
}
