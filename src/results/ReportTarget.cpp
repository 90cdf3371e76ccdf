#include <windows.h>

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <cwchar>

#include "results/ReportWriter.h"

namespace {

// Whether 16 bytes read from p stay within p's page: reading past a text's terminator
// is harmless there, never into the next page, which may not exist.
inline bool BlockInPage(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 4095) <= 4096 - 16; }

// Copies text up to its terminator, at most limit units, and returns the count; 8 units
// at a time where that can be read in one block. Writes nothing beyond out[limit - 1].
size_t CopyUnits(wchar_t* out, const wchar_t* text, size_t limit) {
    size_t k = 0;
    const __m128i zero = _mm_setzero_si128();
    for (;;) {
        if (k + 8 <= limit && BlockInPage(text + k)) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + k));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), block);
            const int ends = _mm_movemask_epi8(_mm_cmpeq_epi16(block, zero));
            if (ends) return k + (__builtin_ctz(ends) >> 1);
            k += 8;
            continue;
        }
        if (k == limit || !text[k]) return k;
        out[k] = text[k];
        ++k;
    }
}

}  // namespace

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
    open_ = true;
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
    if (!open_) return false;
    size_t pending = used_;
    used_ = 0;
    lastFlushTick_ = GetTickCount();
    if (sink_) {
        // The filled buffer goes to the sink as it is; writing goes on in the one it
        // gives back.
        if (pending > 0) buffer_ = sink_->Take(std::move(buffer_), pending);
        if (!buffer_) {
            // None given back (the sink had none, or could not pass the bytes on): the
            // target takes nothing more.
            open_ = false;
            failed_ = true;
            error_ = ERROR_NOT_ENOUGH_MEMORY;
            return false;
        }
        return true;
    }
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

bool ReportTarget::WriteDirect(const void* data, size_t bytes) {
    if (!open_) return false;
    if (sink_) return Write(data, bytes);
    const bool ok = Flush();
    return WriteThrough(static_cast<const uint8_t*>(data), bytes) && ok;
}

bool ReportTarget::MakeRoom(size_t bytes) {
    if (kBufferBytes - used_ >= bytes) return true;
    return Flush();
}

bool ReportTarget::WriteAsciiBytes(const char* text, size_t length) {
    if (!open_) return false;
    const bool ok = MakeRoom(length);
    if (length > kBufferBytes - used_) return Write(text, length) && ok;
    std::memcpy(buffer_.get() + used_, text, length);
    used_ += length;
    return ok;
}

bool ReportTarget::WriteAsciiUnits(const char* text, size_t length) {
    if (!open_) return false;
    const bool ok = MakeRoom(length * sizeof(wchar_t));
    if (length * sizeof(wchar_t) > kBufferBytes - used_) {
        bool written = true;
        for (size_t i = 0; i < length; ++i) {
            const wchar_t unit = static_cast<unsigned char>(text[i]);
            written = Write(&unit, sizeof(unit)) && written;
        }
        return written && ok;
    }
    wchar_t* out = reinterpret_cast<wchar_t*>(buffer_.get() + used_);
    for (size_t i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(text[i]);
    used_ += length * sizeof(wchar_t);
    return ok;
}

bool ReportTarget::WriteLongTextThen(const wchar_t* text, wchar_t after) {
    if (!open_) return false;
    // As WriteText: copied while measured, a text longer than kDirectUnits finished by
    // the measured path.
    bool ok = MakeRoom((kDirectUnits + 1) * sizeof(wchar_t));
    wchar_t* out = reinterpret_cast<wchar_t*>(buffer_.get() + used_);
    size_t k = CopyUnits(out, text, kDirectUnits);
    if (k == kDirectUnits && text[k]) {
        used_ += k * sizeof(wchar_t);
        ok = WriteText(text + k, std::wcslen(text + k)) && ok;
        return WriteText(&after, 1) && ok;
    }
    out[k++] = after;
    used_ += k * sizeof(wchar_t);
    return ok;
}

bool ReportTarget::WriteText(const wchar_t* text, size_t length) {
    // wchar_t is a UTF-16 unit stored little-endian on every Windows target.
    return Write(text, length * sizeof(wchar_t));
}

bool ReportTarget::WriteText(const wchar_t* text) {
    if (!open_) return false;
    // Copy while measuring: one pass over the text. Any text longer than the room left
    // is finished by the measured path.
    bool ok = true;
    if (kBufferBytes - used_ < kDirectUnits * sizeof(wchar_t)) ok = Flush();
    wchar_t* out = reinterpret_cast<wchar_t*>(buffer_.get() + used_);
    const size_t k = CopyUnits(out, text, kDirectUnits);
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
    if (!open_) return false;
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

bool ReportTarget::WriteAnyCsvField(const wchar_t* text, FieldEnd end, size_t plain, bool quoted) {
    if (!open_) return false;
    // Converted, checked for quoting and quoted in one pass straight into the buffer.
    // Whatever this pass does not do exactly as the measured path (a unit the code page
    // maps to more than one byte, a surrogate, a piece that reaches the cut) is left to
    // that path; nothing is kept of the pass until it completes.
    // Room was made before the plain units were narrowed; making it now would flush them.
    const bool ok = plain > 0 || quoted || MakeRoom(kAnsiPieceBytes + 1 + 4);
    if (!ansiTableRead_) {
        ansiTable_ = SingleByteTable();
        // Code pages such as 1252 keep the Latin-1 letters above 0x9F as they are: those
        // units narrow like ASCII.
        latinKept_ = ansiTable_ != nullptr;
        for (int u = 0xA0; u <= 0xFF && latinKept_; ++u) latinKept_ = ansiTable_[u] == u;
        ansiTableRead_ = true;
    }
    const uint8_t* table = ansiTable_;
    uint8_t* out = buffer_.get() + used_;
    size_t k = plain + (quoted ? 1 : 0);
    const __m128i zero = _mm_setzero_si128();
    const __m128i quote = _mm_set1_epi8('"');
    // Inside the quotes a comma is written as it is: it is looked for as the end is.
    __m128i comma = quoted ? zero : _mm_set1_epi8(',');
    // Narrowed with saturation, a unit above 0x7F becomes a byte with its top bit set, or,
    // from 0x8000 on, a 0 that is not the end. Bytes that narrow as they are: below 0x80,
    // or with the Latin-1 letters kept, 0xA0 to 0xFE (0xFF may be a saturated unit).
    const __m128i lowest = _mm_set1_epi8(static_cast<char>(latinKept_ ? 0xA0 : 0x00));  // compared as signed bytes
    const __m128i saturated = _mm_set1_epi8(static_cast<char>(0xFF));
    const wchar_t* p = text + plain;
    for (;;) {
        // Sixteen units at a time while they narrow as they are and are not the end, a
        // quote, or a comma before the field is quoted. Room stays for the closing quote.
        if (k + 17 <= kAnsiPieceBytes && TwoBlocksInPage(p)) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
            const int ends = _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(low, zero), _mm_cmpeq_epi16(high, zero)));
            const __m128i bytes = _mm_packus_epi16(low, high);
            const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, comma)),
                                                 _mm_or_si128(_mm_cmplt_epi8(bytes, lowest), _mm_cmpeq_epi8(bytes, saturated)));
            const int stop = _mm_movemask_epi8(_mm_or_si128(special, _mm_cmpeq_epi8(bytes, zero))) | ends;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), bytes);
            if (stop == 0) {
                k += 16;
                p += 16;
                continue;
            }
            const int count = __builtin_ctz(stop);  // plain units before the first other one
            k += count;
            p += count;
        }
        const wchar_t c = *p;
        if (!c) break;
        if (k + 4 > kAnsiPieceBytes) return WriteCsvFieldMeasured(text, end) && ok;  // up to 3 now, 1 to close
        if (c < 0x80) {
            if (c == L'"' || c == L',') {
                if (!quoted) {
                    // Nothing before the first comma or quote needed doubling.
                    MoveFieldUpOne(out, k);  // within the room made: k + 4 <= kAnsiPieceBytes
                    out[0] = '"';
                    ++k;
                    quoted = true;
                    comma = zero;
                }
                if (c == L'"') out[k++] = '"';
            }
            out[k++] = static_cast<uint8_t>(c);
        } else {
            if (!table || (c >= 0xD800 && c <= 0xDFFF)) return WriteCsvFieldMeasured(text, end) && ok;
            out[k++] = table[c];
        }
        ++p;
    }
    if (quoted) out[k++] = '"';
    std::memcpy(out + k, kFieldEnds[static_cast<int>(end)], 4);  // one store; only the end's own bytes count
    used_ += k + kFieldEndLengths[static_cast<int>(end)];
    return ok;
}

bool ReportTarget::WriteCsvRow(const wchar_t* const* texts, size_t count) {
    bool ok = true;
    size_t i = 0;
    while (i < count) {
        if (!open_ || kBufferBytes - used_ < (count - i) * kShortCsvFieldBytes + kAnsiPieceBytes + 1 + 4) {
            // Too little room for the fields left: each makes its own.
            ok = WriteCsvField(texts[i], i + 1 < count ? FieldEnd::Comma : FieldEnd::LineEnd) && ok;
            ++i;
            continue;
        }
        // Room for the short fields left and then one of any length: the fields go
        // straight into the buffer until one is not short.
        uint8_t* out = buffer_.get() + used_;
        size_t k = 0;
        bool quoted = false;
        ptrdiff_t length = 0;
        // The last text of up to 32 bytes written here, where its bytes are and how many:
        // columns often share a text (a file's times of the same value), whose bytes are
        // then copied, also with empty fields between them.
        const wchar_t* previous = nullptr;
        const uint8_t* previousBytes = nullptr;
        ptrdiff_t previousLength = 0;
        for (; i + 1 < count; ++i) {
            const wchar_t* const text = texts[i];
            if (!text[0]) {
                *out++ = ',';  // an empty field: rows often have several
                continue;
            }
            if (text == previous) {
                // Both blocks are read before either is stored: the copy may overlap them.
                const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(previousBytes));
                const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(previousBytes + 16));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), second);
                length = previousLength;
            } else {
                length = NarrowShortField(text, out, k, quoted);
                if (length < 0) break;
                if (length > 0 && length <= 32) {  // copied as two blocks
                    previous = text;
                    previousBytes = out;
                    previousLength = length;
                }
            }
            out[length] = ',';
            out += length + 1;
        }
        if (i + 1 == count && (length = NarrowShortField(texts[i], out, k, quoted)) >= 0) {
            out[length] = '\r';
            out[length + 1] = '\n';
            used_ = static_cast<size_t>(out + length + 2 - buffer_.get());
            return ok;
        }
        used_ = static_cast<size_t>(out - buffer_.get());
        ok = WriteAnyCsvField(texts[i], i + 1 < count ? FieldEnd::Comma : FieldEnd::LineEnd, k, quoted) && ok;
        ++i;
    }
    return ok;
}

bool ReportTarget::WriteCsvFieldMeasured(const wchar_t* text, FieldEnd end) {
    const char* after = kFieldEnds[static_cast<int>(end)];
    const size_t afterLength = kFieldEndLengths[static_cast<int>(end)];
    const size_t length = std::wcslen(text);
    if (!std::wcspbrk(text, L",\"")) return WriteAnsi(text, length) && WriteAsciiBytes(after, afterLength);
    quoted_.assign(1, L'"');
    for (const wchar_t* quote; (quote = std::wcschr(text, L'"')) != nullptr; text = quote + 1) {
        quoted_.append(text, quote + 1);
        quoted_ += L'"';
    }
    quoted_.append(text);
    quoted_ += L'"';
    const bool ok = WriteAnsi(quoted_.data(), quoted_.size());
    return WriteAsciiBytes(after, afterLength) && ok;
}

bool ReportTarget::OpenMemory(BufferSink& sink) {
    Close();
    failed_ = false;
    error_ = 0;
    sink_ = &sink;
    buffer_ = sink.Take(nullptr, 0);
    used_ = 0;
    open_ = buffer_ != nullptr;
    if (!open_) {
        failed_ = true;
        error_ = ERROR_NOT_ENOUGH_MEMORY;
    }
    return open_;
}

bool ReportTarget::Close() {
    if (!open_) {
        // Only a memory target closes after a failure: its sink ran out of buffers.
        const bool ok = !(sink_ && failed_);
        sink_ = nullptr;
        return ok;
    }
    bool ok = Flush();
    if (sink_) {
        // The empty buffer goes back too: the sink owns every buffer it handed out.
        sink_->Take(std::move(buffer_), 0);
        sink_ = nullptr;
    }
    if (handle_ && ownsHandle_) CloseHandle(handle_);
    handle_ = nullptr;
    ownsHandle_ = false;
    open_ = false;
    return ok;
}

void ReportTarget::PrepareScratch(size_t units, size_t count) {
    if (count < 2) count = 2;
    // One block; each buffer starts 64 bytes further into its page than the one
    // before, so the starts of many buffers (where short texts live) do not compete
    // for the same cache sets.
    const size_t stride = (units + 31) / 32 * 32 + 32;
    if (scratchBuffers_.size() >= count && scratchStride_ >= stride) return;
    scratchStride_ = stride;
    // Not cleared: every text is written before it is read, and pages never touched (the
    // far ends of buffers for short texts) are never faulted in.
    scratch_.reset(new wchar_t[count * stride]);
    scratchBuffers_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        scratchBuffers_[i] = scratch_.get() + i * stride;
        scratchBuffers_[i][0] = 0;
    }
    texts_.assign(count, nullptr);
}
