#pragma once
// The open target of a report: a file or standard output, written through one large
// buffer so that a report costs a few big WriteFile calls rather than one per field.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Takes the filled buffers of a target that writes to memory: Take(full, used) passes
// the first used bytes of full on and returns a buffer of kBufferBytes for the target
// to go on in (full itself or another; nullptr stops the target). Take(nullptr, 0) only
// hands out a buffer; Take(buffer, 0) only gives one back.
class BufferSink {
public:
    virtual std::unique_ptr<uint8_t[]> Take(std::unique_ptr<uint8_t[]> full, size_t used) = 0;

protected:
    ~BufferSink() = default;
};

// Whether 32 bytes read from p stay within p's page: reading past a text's terminator is
// harmless there, never into the next page, which may not exist.
inline bool TwoBlocksInPage(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 4095) <= 4096 - 32; }

// Moves the first count bytes of out up by one, 16 at a time from the last block: each
// block is read before the store of the block below can reach it. Stores up to the next
// multiple of 16 bytes past count, plus one.
__attribute__((always_inline)) inline void MoveFieldUpOne(uint8_t* out, size_t count) {
    for (size_t block = (count + 15) / 16; block-- > 0;)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 1 + 16 * block),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + 16 * block)));
}

// The usual short comma-delimited field, narrowed in the caller's loop: up to 64 units
// of ASCII without a double quote (or 0x7F), 16 at a time, in double quotes when it holds
// a comma (a folder, a number with its groups). Returns its length in out; or -1 where it
// stops, with the units before k narrowed into out (behind an opening quote when quoted).
// Stores up to 68 bytes from out.
__attribute__((always_inline)) inline ptrdiff_t NarrowShortField(const wchar_t* text, uint8_t* out, size_t& k, bool& quoted) {
    constexpr size_t kShortUnits = 64;
    k = 0;
    if (!text[0]) return 0;  // an empty text: a row often has several
    const __m128i zero = _mm_setzero_si128();
    unsigned commas = 0;
    for (; k < kShortUnits; k += 16) {
        if (!TwoBlocksInPage(text + k)) break;
        // Narrowed with signed saturation: 0x80 to 0x7FFF become 0x7F, 0x8000 and above
        // 0x80, and only the end becomes 0. One bit per unit from here on.
        const __m128i bytes = _mm_packs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + k)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + k + 8)));
        const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
        const unsigned live = (ends - 1) & ~ends;  // the units before the end
        const __m128i other = _mm_or_si128(bytes, _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F)),
                                                               _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))));
        if (static_cast<unsigned>(_mm_movemask_epi8(other)) & live) break;
        commas |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')))) & live;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), bytes);
        if (ends) {
            ptrdiff_t length = static_cast<ptrdiff_t>(k) + __builtin_ctz(ends);
            if (commas) {
                MoveFieldUpOne(out, static_cast<size_t>(length));
                out[0] = '"';
                out[length + 1] = '"';
                length += 2;
            }
            return length;
        }
    }
    // A comma among the units narrowed so far: they move up by one behind the opening
    // quote, and the rest goes on inside the quotes.
    if (commas) {
        MoveFieldUpOne(out, k);
        out[0] = '"';
        quoted = true;
    }
    return -1;
}

class ReportTarget {
public:
    static constexpr size_t kBufferBytes = 1 << 20;
    static constexpr size_t kAnsiPieceBytes = 8191;  // longest converted piece written
    static constexpr size_t kDirectUnits = 8192;     // texts copied while measured
    // The most a short comma-delimited field (NarrowShortField's) takes of the buffer,
    // its comma or line end included.
    static constexpr size_t kShortCsvFieldBytes = 72;

    ReportTarget();
    ~ReportTarget();
    ReportTarget(const ReportTarget&) = delete;
    ReportTarget& operator=(const ReportTarget&) = delete;

    // Creates (or replaces) the file, shared for reading; an empty or null path opens
    // standard output instead. False with the system error kept in Error().
    bool Open(const wchar_t* path);
    // Opens a target whose filled buffers go to sink in order instead of to a file.
    bool OpenMemory(BufferSink& sink);
    bool IsOpen() const { return open_; }

    // Where the row writers build a row: each target has its own, so that rows can be
    // written to several targets at once. PrepareScratch(units, count) makes count
    // buffers (at least 2) of at least units each; Scratch(i) is one of them, Texts()
    // room for count text pointers.
    void PrepareScratch(size_t units, size_t count);
    wchar_t* Scratch(size_t i) { return scratchBuffers_[i]; }
    wchar_t* const* ScratchBuffers() { return scratchBuffers_.data(); }
    size_t ScratchCount() const { return scratchBuffers_.size(); }
    const wchar_t** Texts() { return texts_.data(); }
    std::wstring& Line() { return line_; }
    std::wstring& Lines() { return lines_; }

    // Each returns false when a write to the system failed during this call.
    bool Write(const void* data, size_t bytes);
    // Bytes written straight through after what is buffered (a block made elsewhere).
    bool WriteDirect(const void* data, size_t bytes);
    bool WriteText(const wchar_t* text, size_t length);  // UTF-16 little-endian units
    bool WriteText(const wchar_t* text);
    bool WriteText(const std::wstring& text) { return WriteText(text.data(), text.size()); }
    // One piece converted on its own to the system ANSI code page (the system's
    // default character for what the code page cannot hold), at most kAnsiPieceBytes.
    bool WriteAnsi(const wchar_t* text, size_t length);
    // One comma-delimited field as one such piece: the text, or, when it holds a comma
    // or a double quote, the text in double quotes with its double quotes doubled. Then
    // what ends it: nothing, a comma or the line end, each a piece of its own.
    enum class FieldEnd { None, Comma, LineEnd };
    bool WriteCsvField(const wchar_t* text, FieldEnd end) {
        size_t k = 0;
        bool quoted = false;
        if (open_ && kBufferBytes - used_ >= kAnsiPieceBytes + 1 + 4) {
            uint8_t* out = buffer_.get() + used_;
            const ptrdiff_t length = NarrowShortField(text, out, k, quoted);
            if (length >= 0) {
                const int e = static_cast<int>(end);
                for (int i = 0; i < 4; ++i) out[length + i] = static_cast<uint8_t>(kFieldEnds[e][i]);
                used_ += length + kFieldEndLengths[e];
                return true;
            }
        }
        // The rest goes on from the units already narrowed here.
        return WriteAnyCsvField(text, end, k, quoted);
    }
    // The fields of one comma-delimited row, each as WriteCsvField writes it, then the
    // line end.
    bool WriteCsvRow(const wchar_t* const* texts, size_t count);
    // A NUL-terminated text and one more unit after it (a field and its delimiter).
    bool WriteTextThen(const wchar_t* text, wchar_t after) {
        // Written here, in the caller's loop, for the usual short text: up to 32 units
        // copied 8 at a time while each block can be read within its page.
        if (open_ && kBufferBytes - used_ >= (kDirectUnits + 1) * sizeof(wchar_t)) {
            wchar_t* out = reinterpret_cast<wchar_t*>(buffer_.get() + used_);
            const __m128i zero = _mm_setzero_si128();
            for (size_t k = 0; k < 32; k += 8) {
                if ((reinterpret_cast<uintptr_t>(text + k) & 4095) > 4096 - 16) break;
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + k));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), block);
                const int ends = _mm_movemask_epi8(_mm_cmpeq_epi16(block, zero));
                if (ends) {
                    const size_t length = k + (__builtin_ctz(ends) >> 1);
                    out[length] = after;
                    used_ += (length + 1) * sizeof(wchar_t);
                    return true;
                }
            }
        }
        return WriteLongTextThen(text, after);
    }
    // Where bytes can be written straight into the buffer: at least bytes free from the
    // pointer returned, flushed first when needed (ok becomes false when that flush
    // failed; its bytes are lost, as with every write). nullptr when the target takes
    // nothing. Keep(end) keeps what was written there up to end.
    uint8_t* Room(size_t bytes, bool& ok) {
        if (open_ && kBufferBytes - used_ < bytes) ok = Flush() && ok;
        return open_ ? buffer_.get() + used_ : nullptr;
    }
    void Keep(const uint8_t* end) { used_ = static_cast<size_t>(end - buffer_.get()); }
    // Completes a comma-delimited field that NarrowShortField began at end, in room of
    // at least kAnsiPieceBytes + 5 bytes, and stopped with plain and quoted: what it
    // narrowed is kept, the rest of the field and what ends it are written.
    bool CompleteCsvField(const uint8_t* end, const wchar_t* text, size_t plain, bool quoted, FieldEnd fieldEnd) {
        Keep(end);
        return WriteAnyCsvField(text, fieldEnd, plain, quoted);
    }
    // Bytes known to be ASCII (delimiters, line ends), one byte each or as UTF-16 units.
    bool WriteAsciiBytes(const char* text, size_t length);
    bool WriteAsciiUnits(const char* text, size_t length);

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
    // Flushes when fewer than bytes are free; false when that flush failed.
    bool MakeRoom(size_t bytes);
    bool WriteLongTextThen(const wchar_t* text, wchar_t after);
    // A field whose first plain units were already narrowed into the buffer, behind its
    // opening quote when quoted.
    bool WriteAnyCsvField(const wchar_t* text, FieldEnd end, size_t plain, bool quoted);
    bool WriteCsvFieldMeasured(const wchar_t* text, FieldEnd end);
    static constexpr char kFieldEnds[3][4] = {"", ",", "\r\n"};
    static constexpr size_t kFieldEndLengths[3] = {0, 1, 2};

    void* handle_ = nullptr;
    bool ownsHandle_ = false;
    bool open_ = false;
    BufferSink* sink_ = nullptr;
    std::unique_ptr<wchar_t[]> scratch_;  // the buffers, one after the other
    size_t scratchStride_ = 0;
    std::vector<wchar_t*> scratchBuffers_;
    std::vector<const wchar_t*> texts_;
    std::wstring line_;
    std::wstring lines_;
    std::unique_ptr<uint8_t[]> buffer_;
    size_t used_ = 0;
    bool failed_ = false;
    unsigned long error_ = 0;
    unsigned long lastFlushTick_ = 0;
    std::string ansi_;
    std::wstring quoted_;  // a quoted CSV field being built
    const uint8_t* ansiTable_ = nullptr;  // the single-byte code page's table, once read
    bool ansiTableRead_ = false;
    bool latinKept_ = false;  // the table maps U+00A0 to U+00FF to the same bytes
};
