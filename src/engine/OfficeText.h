#pragma once
// The text of Word and Excel documents (Office Open XML packages): the character data
// of their XML parts, searched instead of the package's compressed bytes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/FoundFile.h"

// A package is untrusted input: these bounds keep a hostile or broken one (a part that
// inflates to gigabytes, thousands of parts sharing one name, a directory of millions of
// entries) within bounded memory and time. Real documents stay far below them.
constexpr uint64_t kMaxPartBytes = 64u << 20;        // one part, as its directory entry declares
constexpr uint64_t kMaxInflatedBytes = 256u << 20;   // all parts read for one search
constexpr size_t kMaxDocumentChars = 64u << 20;      // the collected text of one search
constexpr int kMaxPackageEntries = 100000;           // directory entries looked at

enum class OfficeResult { Found, NotFound, NoText };

// The bounds above that kept parts of a package from being read.
struct PackageCuts {
    bool PartTooLarge = false;  // a part larger than kMaxPartBytes
    bool TextTooLarge = false;  // parts past kMaxInflatedBytes inflated or kMaxDocumentChars of text
    bool EntriesCut = false;    // entries after the first kMaxPackageEntries
};

// Searches a collected text of byteLength bytes (2 per character).
using TextSearch = std::function<bool(const wchar_t* text, size_t byteLength)>;

// Appends the character data of every entry whose base name is partName (any letter
// case), in directory order; false when no such entry could be read. listedSize: the
// package's size as listed; cuts, when given, learns of the bounds that applied.
bool PartText(const wchar_t* path, const char* partName, std::wstring& text, uint64_t listedSize = kSizeUnknown,
              PackageCuts* cuts = nullptr);
// Appends the UTF-8 character data found between the tags of an XML part.
void AppendCharacterData(const uint8_t* data, size_t length, std::wstring& text);

// docx, docm: NoText when the package yields no document part (search the bytes instead).
OfficeResult WordSearch(const wchar_t* path, const TextSearch& search, uint64_t listedSize = kSizeUnknown,
                        PackageCuts* cuts = nullptr);
// xlsx, xlsm: the shared strings, then sheet1.xml, sheet2.xml, ... each on its own.
bool WorkbookSearch(const wchar_t* path, const TextSearch& search, uint64_t listedSize = kSizeUnknown,
                    PackageCuts* cuts = nullptr);
