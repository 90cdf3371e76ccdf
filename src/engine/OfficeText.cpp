#include "engine/OfficeText.h"

#include <windows.h>

#include "unzip.h"

#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "engine/FoundFile.h"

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
// then costs tens of thousands of calls. These file functions keep a read-ahead buffer so
// that such reads come from memory. They open the package as every found file is opened
// (FoundFile): by the "\\?\" form of its path, only when it is a disk file, and never
// reading past the size its listing reported. The sharing is read only, as minizip's own
// Win32 functions open a package.
class PackageFile {
public:
    // What unzOpen2_64 hands on as the "path" of the package.
    struct OpenRequest {
        const wchar_t* Path;
        uint64_t Size;
    };

    static void Fill(zlib_filefunc64_def& def) {
        def = {};
        def.zopen64_file = Open;
        def.zread_file = Read;
        def.zwrite_file = nullptr;
        def.ztell64_file = Tell;
        def.zseek64_file = Seek;
        def.zclose_file = Close;
        def.zerror_file = Error;
        def.opaque = nullptr;
    }

private:
    static constexpr size_t kBufferSize = 65536;

    FoundFile file_;
    uint64_t position_ = 0;   // where the next read starts
    uint64_t bufferAt_ = 0;   // file offset of buffer_[0]
    size_t buffered_ = 0;
    uint64_t end_;            // the file's end as far as it may be read
    bool failed_ = false;
    uint8_t buffer_[kBufferSize];

    explicit PackageFile(const OpenRequest& request)
        : file_(request.Path, request.Size, FILE_SHARE_READ), end_(file_.Size()) {}

    size_t ReadAt(uint64_t at, void* out, size_t size) {
        if (file_.Position() != at && !file_.Seek(at)) {
            failed_ = true;
            return 0;
        }
        long got = file_.Read(out, static_cast<DWORD>(size));
        if (got < 0) {
            failed_ = true;
            return 0;
        }
        return static_cast<size_t>(got);
    }

    static voidpf ZCALLBACK Open(voidpf, const void* name, int mode) {
        if (!name || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
        auto* file = new (std::nothrow) PackageFile(*static_cast<const OpenRequest*>(name));
        if (file && !file->file_.IsOpen()) {
            delete file;
            file = nullptr;
        }
        return file;
    }

    static uLong ZCALLBACK Read(voidpf, voidpf stream, void* out, uLong size) {
        auto* f = static_cast<PackageFile*>(stream);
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
                uLong n = static_cast<uLong>(f->ReadAt(f->position_, to + done, want));
                if (n < want) f->end_ = f->position_ + n;
                done += n;
                f->position_ += n;
                break;
            }
            f->bufferAt_ = f->position_;
            f->buffered_ = f->ReadAt(f->position_, f->buffer_, kBufferSize);
            if (f->buffered_ < kBufferSize) f->end_ = f->bufferAt_ + f->buffered_;
            if (f->buffered_ == 0) break;
        }
        return done;
    }

    static ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) { return static_cast<PackageFile*>(stream)->position_; }

    static long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
        auto* f = static_cast<PackageFile*>(stream);
        switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            f->position_ = offset;
            return 0;
        case ZLIB_FILEFUNC_SEEK_CUR:
            f->position_ += offset;
            return 0;
        case ZLIB_FILEFUNC_SEEK_END:
            f->position_ = f->file_.Size() + offset;
            return 0;
        default:
            return -1;
        }
    }

    static int ZCALLBACK Close(voidpf, voidpf stream) {
        delete static_cast<PackageFile*>(stream);
        return 0;
    }

    static int ZCALLBACK Error(voidpf, voidpf stream) { return static_cast<PackageFile*>(stream)->failed_ ? 1 : 0; }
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

// One open package, opened by its UTF-16 path, so any name works, not only those the
// ANSI code page can spell. Cuts notes every bound that kept a part from being read.
class Package {
public:
    Package(const wchar_t* path, uint64_t listedSize, PackageCuts& cuts) : request_{path, listedSize}, cuts_(cuts) {
        if (!path || !*path) return;
        PackageFile::Fill(functions_);
        zip_ = unzOpen2_64(&request_, &functions_);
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
        int r = unzGoToFirstFile(zip_);
        for (; r == UNZ_OK && visited < kMaxPackageEntries; r = unzGoToNextFile(zip_), ++visited) {
            unz_file_info64 info;
            char name[261];
            if (unzGetCurrentFileInfo64(zip_, &info, name, 260, nullptr, 0, nullptr, 0) != UNZ_OK) continue;
            // minizip terminates the name only when it fits; names are at most 260 bytes.
            name[info.size_filename < 260 ? info.size_filename : 260] = 0;
            unz64_file_pos position;
            if (unzGetFilePos64(zip_, &position) != UNZ_OK) continue;
            visit(BaseName(name), position);
        }
        if (r == UNZ_OK) cuts_.EntriesCut = true;  // entries are left that were not looked at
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
        if (info.uncompressed_size > kMaxPartBytes) {
            cuts_.PartTooLarge = true;
            return ReadResult::NothingRead;
        }
        uint64_t size = info.uncompressed_size;
        // The text grows by at most one character per byte of the part.
        if (size > kMaxInflatedBytes - inflated_ ||
            size > kMaxDocumentChars - (text.size() < kMaxDocumentChars ? text.size() : kMaxDocumentChars)) {
            cuts_.TextTooLarge = true;
            return ReadResult::GaveUp;
        }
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

    PackageFile::OpenRequest request_;
    PackageCuts& cuts_;
    zlib_filefunc64_def functions_;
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

bool PartText(const wchar_t* path, const char* partName, std::wstring& text, uint64_t listedSize,
              PackageCuts* cuts) {
    PackageCuts ignored;
    Package package(path, listedSize, cuts ? *cuts : ignored);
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

OfficeResult WordSearch(const wchar_t* path, const TextSearch& search, uint64_t listedSize, PackageCuts* cuts) {
    std::wstring text;
    if (!PartText(path, "document.xml", text, listedSize, cuts)) return OfficeResult::NoText;
    return search(text.c_str(), text.size() * 2) ? OfficeResult::Found : OfficeResult::NotFound;
}

// Each part is searched on its own: the shared strings first, then the worksheets in
// number order up to the first missing number. The package is read through one
// directory walk rather than one per sheet number: a workbook claiming thousands of
// sheets then costs one pass over its directory, not one per sheet.
bool WorkbookSearch(const wchar_t* path, const TextSearch& search, uint64_t listedSize, PackageCuts* cuts) {
    PackageCuts ignored;
    Package package(path, listedSize, cuts ? *cuts : ignored);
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
