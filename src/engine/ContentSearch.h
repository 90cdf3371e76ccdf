#pragma once
// The content test: values searched as text in three encodings, as raw bytes or as a
// wildcard pattern, in a file's main stream and its alternate streams.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/BlockScan.h"
#include "engine/EngineTypes.h"
#include "engine/FileDetails.h"
#include "engine/Notices.h"

class SearchEngine;

enum : int { kContainsNone = 0, kContainsText = 1, kContainsBinary = 2, kContainsWildcard = 3 };

constexpr size_t kScanWindowBytes = 10240;   // the window a file streams through
constexpr size_t kScanReadBytes = 8192;      // one read into it
constexpr size_t kScanCarryBytes = 2048;     // kept from one window for the next
constexpr size_t kContextBytes = 128;        // copied around a match
constexpr size_t kFormMaxBytes = 2046;       // ANSI, UTF-8 and binary forms
constexpr size_t kFormMaxUnits = 1023;       // UTF-16 form
// The wildcard search decodes a whole file in memory; only its first 64 MiB are read,
// so one huge file cannot take the memory of the machine (the bytes and their UTF-16
// decoding stay below 192 MiB together).
constexpr uint32_t kWildcardFileLimit = 64u << 20;

// Builds one search value from its text as the mode requires: Text and Wildcard give
// ANSI, UTF-16 and UTF-8 forms (Wildcard first makes the text a pattern that may start
// anywhere and end anywhere), Binary gives the bytes spelled in hex digits.
void BuildSearchValue(int mode, const wchar_t* text, SearchValue& value);

// Per-run state of the content search, prepared once by SearchEngine::PrepareValues.
struct ContentPlan {
    explicit ContentPlan(SearchEngine& engine);
    ~ContentPlan();

    // Prepares the finders for the engine's current search values and criteria.
    void Prepare();
    // One file or stream of the listed size: found or not, after the "doesn't contain"
    // inversion.
    bool ContentTest(const wchar_t* path, uint64_t listedSize = kSizeUnknown);
    // A decoded UTF-16 text of byteLength bytes; records the match in the engine.
    bool SearchText(const wchar_t* text, size_t byteLength);
    // Raw results of the two file searches.
    bool BlockScan(const wchar_t* path, uint64_t listedSize = kSizeUnknown);
    bool WholeFileWildcard(const wchar_t* path, uint64_t listedSize = kSizeUnknown);

    SearchEngine& Engine;
    bool MatchSet = false;  // a value was found since the entry's test began

private:
    void SetMatch(int64_t position, const ValueHit& hit, const uint8_t* context, size_t contextLength);
    bool AndMode() const;
    bool RawTest(const wchar_t* path, uint64_t listedSize);
    void Notify(const wchar_t* path, NoticeReason reason, uint64_t searched = 0);

    std::vector<ValueFinder> finders_;
    std::vector<WildcardFinder> patterns_;
    std::unique_ptr<uint8_t[]> window_;
    std::vector<char> foundBefore_;  // per value: found in the previous window
    StreamList streams_;
    bool wildcardCut_ = false;       // the last wildcard search left bytes of its file undecoded
    uint64_t wildcardSearched_ = 0;  // the bytes it decoded

    friend class SearchEngine;
};
