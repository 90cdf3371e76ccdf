#include "engine/OfficeText.h"

#include <windows.h>

// minizip's Win32 file functions need the unzip declarations first.
#include "unzip.h"
#include "iowin32.h"

#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr size_t kTextGrowStep = 16384;
constexpr unsigned kReadChunk = 1u << 20;

bool AsciiEqualNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a + 32) : *a;
        char y = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b + 32) : *b;
        if (x != y) return false;
        if (!x) return true;
    }
}

const char* BaseName(const char* name) {
    const char* slash = strrchr(name, '/');
    return slash ? slash + 1 : name;
}

// The sheet number of a base name "sheet%d.xml" (any letter case), 0 for other names.
uint32_t SheetNumber(const char* base) {
    size_t n = strlen(base);
    if (n < 10 || n > 18) return 0;
    char prefix[6] = {};
    memcpy(prefix, base, 5);
    if (!AsciiEqualNoCase(prefix, "sheet") || !AsciiEqualNoCase(base + n - 4, ".xml")) return 0;
    if (base[5] == '0') return 0;  // "%d" never writes a leading zero
    uint32_t k = 0;
    for (size_t i = 5; i < n - 4; ++i) {
        if (base[i] < '0' || base[i] > '9') return 0;
        k = k * 10 + static_cast<uint32_t>(base[i] - '0');
    }
    return k;
}

// minizip reads a package's directory a byte at a time (every header field is read
// byte by byte), and every read is a system call: a directory of thousands of entries
// then costs tens of thousands of calls. This layer over minizip's Win32 functions keeps
// a read-ahead buffer so that such reads come from memory.
class BufferedFile {
public:
    static void Fill(zlib_filefunc64_def& def, zlib_filefunc64_def& inner) {
        fill_win32_filefunc64W(&inner);
        def = inner;
        def.opaque = &inner;
        def.zopen64_file = Open;
        def.zread_file = Read;
        def.zwrite_file = nullptr;
        def.ztell64_file = Tell;
        def.zseek64_file = Seek;
        def.zclose_file = Close;
        def.zerror_file = Error;
    }

private:
    static constexpr size_t kBufferSize = 65536;

    zlib_filefunc64_def* inner_;
    voidpf stream_;
    uint64_t position_ = 0;   // where the next read starts
    uint64_t bufferAt_ = 0;   // file offset of buffer_[0]
    size_t buffered_ = 0;
    uint64_t end_ = UINT64_MAX;  // the file's end once a read has met it
    bool failed_ = false;
    uint8_t buffer_[kBufferSize];

    BufferedFile(zlib_filefunc64_def* inner, voidpf stream) : inner_(inner), stream_(stream) {}

    uLong ReadInner(uint64_t at, void* out, uLong size) {
        if (inner_->zseek64_file(inner_->opaque, stream_, at, ZLIB_FILEFUNC_SEEK_SET) != 0) {
            failed_ = true;
            return 0;
        }
        return inner_->zread_file(inner_->opaque, stream_, out, size);
    }

    static voidpf ZCALLBACK Open(voidpf opaque, const void* name, int mode) {
        auto* inner = static_cast<zlib_filefunc64_def*>(opaque);
        voidpf stream = inner->zopen64_file(inner->opaque, name, mode);
        if (!stream) return nullptr;
        auto* file = new (std::nothrow) BufferedFile(inner, stream);
        if (!file) inner->zclose_file(inner->opaque, stream);
        return file;
    }

    static uLong ZCALLBACK Read(voidpf, voidpf stream, void* out, uLong size) {
        auto* f = static_cast<BufferedFile*>(stream);
        uint8_t* to = static_cast<uint8_t*>(out);
        uLong done = 0;
        while (done < size) {
            // A damaged header can make minizip read past the end thousands of times
            // (an extra field length of 65,535 walked four bytes at a time).
            if (f->position_ >= f->end_) break;
            if (f->position_ >= f->bufferAt_ && f->position_ < f->bufferAt_ + f->buffered_) {
                size_t offset = static_cast<size_t>(f->position_ - f->bufferAt_);
                size_t n = f->buffered_ - offset;
                if (n > size - done) n = size - done;
                memcpy(to + done, f->buffer_ + offset, n);
                done += static_cast<uLong>(n);
                f->position_ += n;
                continue;
            }
            if (size - done >= kBufferSize) {
                uLong want = size - done;
                uLong n = f->ReadInner(f->position_, to + done, want);
                if (n < want) f->end_ = f->position_ + n;
                done += n;
                f->position_ += n;
                break;
            }
            f->bufferAt_ = f->position_;
            f->buffered_ = f->ReadInner(f->position_, f->buffer_, kBufferSize);
            if (f->buffered_ < kBufferSize) f->end_ = f->bufferAt_ + f->buffered_;
            if (f->buffered_ == 0) break;
        }
        return done;
    }

    static ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) { return static_cast<BufferedFile*>(stream)->position_; }

    static long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
        auto* f = static_cast<BufferedFile*>(stream);
        switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            f->position_ = offset;
            return 0;
        case ZLIB_FILEFUNC_SEEK_CUR:
            f->position_ += offset;
            return 0;
        case ZLIB_FILEFUNC_SEEK_END:
            if (f->inner_->zseek64_file(f->inner_->opaque, f->stream_, offset, ZLIB_FILEFUNC_SEEK_END) != 0) return -1;
            f->position_ = f->inner_->ztell64_file(f->inner_->opaque, f->stream_);
            return 0;
        default:
            return -1;
        }
    }

    static int ZCALLBACK Close(voidpf, voidpf stream) {
        auto* f = static_cast<BufferedFile*>(stream);
        int r = f->inner_->zclose_file(f->inner_->opaque, f->stream_);
        delete f;
        return r;
    }

    static int ZCALLBACK Error(voidpf, voidpf stream) {
        auto* f = static_cast<BufferedFile*>(stream);
        return f->failed_ ? 1 : f->inner_->zerror_file(f->inner_->opaque, f->stream_);
    }
};

bool IsAscii(const uint8_t* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull) return false;
    }
    for (; i < n; ++i) {
        if (p[i] & 0x80) return false;
    }
    return true;
}

enum class ReadResult { Read, NothingRead, GaveUp };

// One open package. minizip's Win32 functions open it by its UTF-16 path, so any name
// works, not only those the ANSI code page can spell.
class Package {
public:
    explicit Package(const wchar_t* path) {
        if (!path || !*path) return;
        BufferedFile::Fill(functions_, win32_);
        zip_ = unzOpen2_64(path, &functions_);
    }
    ~Package() {
        if (zip_) unzClose(zip_);
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    bool Open() const { return zip_ != nullptr; }

    // Calls visit(base name, position) for every entry in directory order.
    template <typename Visit>
    void ForEachEntry(Visit visit) {
        int visited = 0;
        for (int r = unzGoToFirstFile(zip_); r == UNZ_OK && visited < kMaxPackageEntries;
             r = unzGoToNextFile(zip_), ++visited) {
            unz_file_info64 info;
            char name[261];
            if (unzGetCurrentFileInfo64(zip_, &info, name, 260, nullptr, 0, nullptr, 0) != UNZ_OK) continue;
            // minizip terminates the name only when it fits; names are at most 260 bytes.
            name[info.size_filename < 260 ? info.size_filename : 260] = 0;
            unz64_file_pos position;
            if (unzGetFilePos64(zip_, &position) != UNZ_OK) continue;
            visit(BaseName(name), position);
        }
    }

    // Reads the parts at these positions and appends their character data.
    ReadResult ReadParts(const std::vector<unz64_file_pos>& parts, std::wstring& text) {
        bool read = false;
        for (const unz64_file_pos& position : parts) {
            ReadResult r = ReadPart(position, text);
            if (r == ReadResult::GaveUp) return r;
            if (r == ReadResult::Read) read = true;
        }
        return read ? ReadResult::Read : ReadResult::NothingRead;
    }

private:
    ReadResult ReadPart(const unz64_file_pos& position, std::wstring& text) {
        unz64_file_pos where = position;
        if (unzGoToFilePos64(zip_, &where) != UNZ_OK) return ReadResult::NothingRead;
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return ReadResult::NothingRead;
        // Built without decryption, minizip would hand out an encrypted entry's bytes as
        // they are, and would run inflate on an unset stream for an unknown method:
        // such entries count as entries that do not open.
        if ((info.flag & 1) != 0) return ReadResult::NothingRead;
        if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) return ReadResult::NothingRead;
        if (info.uncompressed_size > kMaxPartBytes) return ReadResult::NothingRead;
        uint64_t size = info.uncompressed_size;
        if (size > kMaxInflatedBytes - inflated_) return ReadResult::GaveUp;
        // The text grows by at most one character per byte of the part.
        if (size > kMaxDocumentChars - (text.size() < kMaxDocumentChars ? text.size() : kMaxDocumentChars))
            return ReadResult::GaveUp;
        if (unzOpenCurrentFile(zip_) != UNZ_OK) return ReadResult::NothingRead;
        inflated_ += size;

        // The part buffer: the declared size and four zero bytes. Never more is read than
        // declared, whatever the compressed data would inflate to.
        std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size + 5]);
        if (!buffer) {
            unzCloseCurrentFile(zip_);
            return ReadResult::NothingRead;
        }
        size_t got = 0;
        while (got < size) {
            uint64_t left = size - got;
            unsigned chunk = left < kReadChunk ? static_cast<unsigned>(left) : kReadChunk;
            int r = unzReadCurrentFile(zip_, buffer.get() + got, chunk);
            if (r <= 0) break;  // end of the data, or damage: what could not be read is not searched
            got += static_cast<size_t>(r);
        }
        memset(buffer.get() + got, 0, 4);
        unzCloseCurrentFile(zip_);

        size_t need = text.size() + got;
        if (need > text.capacity()) text.reserve((need + kTextGrowStep - 1) / kTextGrowStep * kTextGrowStep);
        AppendCharacterData(buffer.get(), got, text);
        return ReadResult::Read;
    }

    zlib_filefunc64_def win32_;      // minizip keeps a copy of functions_, whose
    zlib_filefunc64_def functions_;  // opaque points at win32_: both live as long as zip_
    unzFile zip_ = nullptr;
    uint64_t inflated_ = 0;
};

}  // namespace

void AppendCharacterData(const uint8_t* data, size_t length, std::wstring& text) {
    if (!data) return;
    const uint8_t* end = data + length;
    const uint8_t* open = static_cast<const uint8_t*>(memchr(data, '<', length));
    while (open) {
        const uint8_t* close = static_cast<const uint8_t*>(memchr(open, '>', static_cast<size_t>(end - open)));
        if (!close) return;
        const uint8_t* run = close + 1;
        const uint8_t* next = static_cast<const uint8_t*>(memchr(run, '<', static_cast<size_t>(end - run)));
        const uint8_t* runEnd = next ? next : end;
        size_t bytes = static_cast<size_t>(runEnd - run);
        if (bytes > 0 && IsAscii(run, bytes)) {
            // Most character data is ASCII, which converts unit for unit.
            size_t old = text.size();
            text.resize(old + bytes);
            for (size_t i = 0; i < bytes; ++i) text[old + i] = static_cast<wchar_t>(run[i]);
        } else if (bytes > 0 && bytes <= INT32_MAX) {
            // UTF-8 never yields more UTF-16 units than it has bytes.
            size_t old = text.size();
            text.resize(old + bytes);
            int n = MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(run), static_cast<int>(bytes),
                                        &text[old], static_cast<int>(bytes));
            text.resize(old + (n > 0 ? static_cast<size_t>(n) : 0));
        }
        open = next;
    }
}

bool PartText(const wchar_t* path, const char* partName, std::wstring& text) {
    Package package(path);
    if (!package.Open()) return false;
    std::vector<unz64_file_pos> parts;
    package.ForEachEntry([&](const char* base, const unz64_file_pos& position) {
        if (AsciiEqualNoCase(base, partName)) parts.push_back(position);
    });
    std::wstring collected;
    if (package.ReadParts(parts, collected) != ReadResult::Read) return false;
    text += collected;
    return true;
}

OfficeResult WordSearch(const wchar_t* path, const TextSearch& search) {
    std::wstring text;
    if (!PartText(path, "document.xml", text)) return OfficeResult::NoText;
    return search(text.c_str(), text.size() * 2) ? OfficeResult::Found : OfficeResult::NotFound;
}

// Each part is searched on its own: the shared strings first, then the worksheets in
// number order up to the first missing number. The package is read through one
// directory walk rather than one per sheet number: a workbook claiming thousands of
// sheets then costs one pass over its directory, not one per sheet.
bool WorkbookSearch(const wchar_t* path, const TextSearch& search) {
    Package package(path);
    if (!package.Open()) return false;
    std::vector<unz64_file_pos> shared;
    std::map<uint32_t, std::vector<unz64_file_pos>> sheets;
    package.ForEachEntry([&](const char* base, const unz64_file_pos& position) {
        if (AsciiEqualNoCase(base, "sharedStrings.xml")) {
            shared.push_back(position);
        } else if (uint32_t k = SheetNumber(base)) {
            sheets[k].push_back(position);
        }
    });

    std::wstring text;
    ReadResult r = package.ReadParts(shared, text);
    if (r == ReadResult::Read && search(text.c_str(), text.size() * 2)) return true;
    for (uint32_t k = 1;; ++k) {
        auto sheet = sheets.find(k);
        if (sheet == sheets.end()) return false;
        text.clear();
        if (package.ReadParts(sheet->second, text) != ReadResult::Read) return false;
        if (search(text.c_str(), text.size() * 2)) return true;
    }
}
