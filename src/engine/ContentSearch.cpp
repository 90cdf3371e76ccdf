#include "engine/ContentSearch.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <new>
#include <string>

#include "base/ListTokenizer.h"
#include "engine/FoundFile.h"
#include "engine/OfficeText.h"
#include "engine/SearchEngine.h"

// --- Values ---

namespace {

// Converts to a multi-byte code page and keeps at most kFormMaxBytes bytes, never
// cutting a character in two.
uint32_t ToMultiByte(UINT codePage, const wchar_t* text, size_t units, uint8_t* out) {
    if (units == 0) return 0;
    int need = WideCharToMultiByte(codePage, 0, text, static_cast<int>(units), nullptr, 0, nullptr, nullptr);
    if (need <= 0) return 0;
    std::string bytes(static_cast<size_t>(need), '\0');
    int got = WideCharToMultiByte(codePage, 0, text, static_cast<int>(units), bytes.data(), need, nullptr, nullptr);
    if (got <= 0) return 0;
    size_t length = static_cast<size_t>(got);
    if (length > kFormMaxBytes) {
        if (codePage == CP_UTF8) {
            length = kFormMaxBytes;
            while (length > 0 && (static_cast<uint8_t>(bytes[length]) & 0xC0) == 0x80) --length;
        } else {
            size_t i = 0;
            while (i < kFormMaxBytes) {
                size_t step = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(bytes[i])) ? 2 : 1;
                if (i + step > kFormMaxBytes) break;
                i += step;
            }
            length = i;
        }
    }
    memcpy(out, bytes.data(), length);
    return static_cast<uint32_t>(length);
}

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return -1;
}

void BuildTextForms(const wchar_t* text, size_t units, SearchValue& value) {
    value.AnsiLength = ToMultiByte(CP_ACP, text, units, value.Ansi);
    size_t wide = units < kFormMaxUnits ? units : kFormMaxUnits;
    wmemcpy(value.Utf16, text, wide);
    value.Utf16Length = static_cast<uint32_t>(wide * 2);
    value.Utf8Length = ToMultiByte(CP_UTF8, text, units, value.Utf8);
}

}  // namespace

void BuildSearchValue(int mode, const wchar_t* text, SearchValue& value) {
    memset(&value, 0, sizeof value);
    if (!text) text = L"";
    switch (mode) {
    case kContainsText:
        BuildTextForms(text, wcslen(text), value);
        break;
    case kContainsBinary: {
        // Every hex digit counts, whatever stands between them; a lone last digit is dropped.
        int high = -1;
        for (const wchar_t* p = text; *p && value.AnsiLength < kFormMaxBytes; ++p) {
            int digit = HexDigit(*p);
            if (digit < 0) continue;
            if (high < 0) {
                high = digit;
            } else {
                value.Ansi[value.AnsiLength++] = static_cast<uint8_t>(high << 4 | digit);
                high = -1;
            }
        }
        break;
    }
    case kContainsWildcard: {
        // The pattern may begin anywhere in the text and ends with whatever follows.
        while (*text == L'*') ++text;
        std::wstring pattern(text);
        pattern += L'*';
        BuildTextForms(pattern.c_str(), pattern.size(), value);
        break;
    }
    default:
        break;
    }
}

void SearchEngine::PrepareValues() {
    SearchValues.Clear();
    SearchValues.SetGrowStep(32);
    if (!contentPlan_) contentPlan_ = std::make_unique<ContentPlan>(*this);
    int mode = Criteria.FileContains;
    if (mode == kContainsText || mode == kContainsBinary || mode == kContainsWildcard) {
        std::unique_ptr<SearchValue> value(new SearchValue);
        if (!Criteria.FileContainsMultiValues) {
            BuildSearchValue(mode, Criteria.FileContainsText, *value);
            SearchValues.Append(*value);
        } else {
            // Empty tokens become values too (values that are never found).
            ListTokenizer tokens(Criteria.FileContainsText, L",");
            std::unique_ptr<wchar_t[]> token(new wchar_t[kTextCapacity]);
            while (tokens.Next(token.get(), kTextCapacity)) {
                BuildSearchValue(mode, token.get(), *value);
                SearchValues.Append(*value);
            }
        }
    }
    contentPlan_->Prepare();
}

// --- The plan ---

ContentPlan::ContentPlan(SearchEngine& engine) : Engine(engine), window_(new uint8_t[kScanWindowBytes]) {}

ContentPlan::~ContentPlan() = default;

void ContentPlan::Prepare() {
    const SearchCriteria& criteria = Engine.Criteria;
    bool caseSensitive = criteria.FileContainsCaseSensitive != 0;
    int count = Engine.SearchValues.Count();
    finders_.assign(static_cast<size_t>(count), ValueFinder{});
    patterns_.assign(static_cast<size_t>(count), WildcardFinder{});
    for (int i = 0; i < count; ++i) {
        const SearchValue& value = *Engine.SearchValues.At(i);
        finders_[i].Prepare(value, caseSensitive);
        if (criteria.FileContains == kContainsWildcard) patterns_[i].Prepare(value.Utf16, value.Utf16Length / 2);
    }
}

bool ContentPlan::AndMode() const { return Engine.Criteria.FileContainsMultiValuesAndOr == 2; }

void ContentPlan::SetMatch(int64_t position, const ValueHit& hit, const uint8_t* context, size_t contextLength) {
    ContentMatch& match = Engine.LastMatch;
    match.Position = position;
    memset(match.Context, 0, sizeof match.Context);
    if (context && contextLength) memcpy(match.Context, context, contextLength < kContextBytes ? contextLength : kContextBytes);
    match.Utf16Flag = hit.Utf16Flag;
    match.Utf8Flag = hit.Utf8Flag;
    MatchSet = true;
}

bool ContentPlan::ContentTest(const wchar_t* path, uint64_t listedSize) {
    const SearchCriteria& criteria = Engine.Criteria;
    if (criteria.FileContains == kContainsNone || criteria.FileContainsText[0] == 0) return true;

    // A path of 260 characters or more is a file that cannot be opened, whether or not
    // the system would open it.
    if (!path || wcslen(path) >= kPathCapacity) path = L"";
    bool raw = RawTest(path, listedSize);
    return criteria.FileContainsFlag == 2 ? !raw : raw;
}

bool ContentPlan::RawTest(const wchar_t* path, uint64_t listedSize) {
    // An empty file holds nothing to find, and neither does what only lists as one: a
    // folder, or under Wine a Unix device or FIFO. None of them is opened.
    if (listedSize == 0) return false;
    const wchar_t* dot = wcsrchr(path, L'.');
    const wchar_t* ext = dot ? dot + 1 : L"";
    auto search = [this](const wchar_t* text, size_t bytes) { return SearchText(text, bytes); };
    PackageCuts cuts;
    wildcardCut_ = false;
    bool raw;
    bool searched = false;
    if (_wcsicmp(ext, L"docx") == 0 || _wcsicmp(ext, L"docm") == 0) {
        OfficeResult result = WordSearch(path, search, listedSize, &cuts);
        if (result != OfficeResult::NoText) {
            raw = result == OfficeResult::Found;
            searched = true;
        }
    } else if (_wcsicmp(ext, L"xlsx") == 0 || _wcsicmp(ext, L"xlsm") == 0) {
        // A workbook that is not a package is not found, and never searched as bytes.
        raw = WorkbookSearch(path, search, listedSize, &cuts);
        searched = true;
    }
    if (!searched) {
        raw = Engine.Criteria.FileContains == kContainsWildcard ? WholeFileWildcard(path, listedSize)
                                                                 : BlockScan(path, listedSize);
    }
    // A bound that left part of the file unsearched matters only when nothing was found.
    if (!raw && Engine.Notices) {
        if (cuts.PartTooLarge) Notify(path, NoticeReason::DocumentPartTooLarge);
        if (cuts.TextTooLarge) Notify(path, NoticeReason::DocumentTextTooLarge);
        if (cuts.EntriesCut) Notify(path, NoticeReason::PackageEntriesCut);
        if (wildcardCut_) Notify(path, NoticeReason::WildcardFileCut, wildcardSearched_);
    }
    return raw;
}

void ContentPlan::Notify(const wchar_t* path, NoticeReason reason, uint64_t searched) {
    Engine.Notices->FileNotSearchedWhole(Notice{path, reason, searched});
}

bool SearchEngine::ContentFilter(const wchar_t* fullPath, uint64_t listedSize) {
    LastMatchFromEntry = false;
    if (Criteria.FileContains == kContainsNone) return true;
    if (!contentPlan_) PrepareValues();
    ContentPlan& plan = *contentPlan_;
    plan.MatchSet = false;
    if (!fullPath) fullPath = L"";

    bool pass = false;
    int streamsMode = Criteria.FileContainsStreamsMode;
    if (streamsMode == 2 || streamsMode == 3) {
        // The inversion for "doesn't contain" is per stream: one stream without the
        // values is enough to pass.
        plan.streams_.Clear();
        ListAlternateStreams(fullPath, plan.streams_);
        for (const StreamItem& item : plan.streams_) {
            std::wstring path = StreamPath(item);
            if (plan.ContentTest(path.c_str(), item.Size)) {
                pass = true;
                break;
            }
        }
        if (!pass && streamsMode == 2) pass = plan.ContentTest(fullPath, listedSize);
    } else {
        pass = plan.ContentTest(fullPath, listedSize);
    }
    // The last match belongs to this entry only when this entry's test found a value.
    LastMatchFromEntry = pass && plan.MatchSet && Criteria.FileContainsFlag != 2 && Criteria.FileContainsText[0] != 0;
    return pass;
}

// --- Searching a decoded text ---

bool ContentPlan::SearchText(const wchar_t* text, size_t byteLength) {
    if (!text || finders_.empty()) return false;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    size_t characters = byteLength / 2;
    bool wildcard = Engine.Criteria.FileContains == kContainsWildcard;
    bool andMode = AndMode();
    size_t foundCount = 0;
    for (size_t i = 0; i < finders_.size(); ++i) {
        ValueHit hit{false, -1, 0, 0};
        int64_t byteOffset = -1;
        if (wildcard) {
            if (patterns_[i].Empty()) continue;
            int64_t j = patterns_[i].Find(text, characters);
            if (j >= 0) {
                hit = ValueHit{true, j, 1, 0};
                byteOffset = j * 2;
            }
        } else {
            hit = FindValue(finders_[i], bytes, byteLength);
            byteOffset = hit.Offset;
        }
        if (!hit.Found) continue;
        size_t available = byteLength - static_cast<size_t>(byteOffset);
        SetMatch(hit.Offset, hit, bytes + byteOffset, available < kContextBytes ? available : kContextBytes);
        if (!andMode) return true;
        ++foundCount;
    }
    return andMode && foundCount == finders_.size();
}

// --- Streaming a file through the window ---

namespace {

// Reads up to kContextBytes from the file at offset and puts the file position back to
// resume, so the scan goes on with its next block undisturbed.
size_t ReadContext(FoundFile& file, int64_t offset, int64_t resume, uint8_t* out) {
    long got = file.Seek(static_cast<uint64_t>(offset)) ? file.Read(out, kContextBytes) : -1;
    file.Seek(static_cast<uint64_t>(resume));
    return got > 0 ? static_cast<size_t>(got) : 0;
}

}  // namespace

// The file streams through one window: each read of 8,192 bytes lands after the last
// 2,048 bytes of the previous window, so a form (at most 2,046 bytes) that straddles two
// reads is whole in the second window. Positions are file offsets.
bool ContentPlan::BlockScan(const wchar_t* path, uint64_t listedSize) {
    FoundFile file(path, listedSize);
    if (!file.IsOpen() || finders_.empty()) return false;
    uint8_t* window = window_.get();
    memset(window, 0, kScanWindowBytes);
    bool andMode = AndMode();
    size_t readOffset = 0;       // where the next read lands in the window
    size_t validStart = 0;       // window bytes before this hold no file data
    int64_t consumed = 0;        // file bytes read before the current read
    // Values not found in the previous window cannot have an occurrence wholly inside
    // the bytes carried over from it: their search skips those.
    foundBefore_.assign(finders_.size(), 1);
    for (;;) {
        Engine.Callbacks.PumpMessages();
        if (Engine.StopFlag) return false;
        long got = file.Read(window + readOffset, kScanReadBytes);
        if (got <= 0) return false;
        size_t searched = readOffset + got;
        int64_t windowAt = consumed - static_cast<int64_t>(readOffset);  // file offset of window[0]
        int64_t nextRead = consumed + got;

        size_t foundCount = 0;
        for (size_t v = 0; v < finders_.size(); ++v) {
            size_t known = foundBefore_[v] ? 0 : readOffset;
            ValueHit hit = FindValue(finders_[v], window, searched, validStart, known);
            foundBefore_[v] = hit.Found;
            if (!hit.Found) continue;
            int64_t position = hit.Offset + windowAt;
            int64_t backOff = hit.Utf8Flag ? 0 : hit.Utf16Flag ? 60 : 30;
            int64_t contextAt = position > backOff ? position - backOff : position;
            uint8_t context[kContextBytes];
            size_t contextLength;
            int64_t inWindow = contextAt - windowAt;
            if (inWindow >= static_cast<int64_t>(validStart) &&
                inWindow + static_cast<int64_t>(kContextBytes) <= static_cast<int64_t>(searched)) {
                contextLength = kContextBytes;
                memcpy(context, window + inWindow, kContextBytes);
            } else {
                contextLength = ReadContext(file, contextAt, nextRead, context);
            }
            SetMatch(position, hit, context, contextLength);
            if (!andMode) return true;
            ++foundCount;
        }
        if (andMode && foundCount == finders_.size()) return true;

        // Carry the last 2,048 bytes of data to the front for the next window.
        size_t keep = searched < kScanCarryBytes ? searched : kScanCarryBytes;
        size_t dropped = searched - keep;
        size_t stillInvalid = validStart > dropped ? validStart - dropped : 0;
        memmove(window + kScanCarryBytes - keep, window + searched - keep, keep);
        memset(window, 0, kScanCarryBytes - keep);
        validStart = kScanCarryBytes - keep + stillInvalid;
        consumed = nextRead;
        readOffset = kScanCarryBytes;
    }
}

// --- Whole-file wildcard search ---

bool ContentPlan::WholeFileWildcard(const wchar_t* path, uint64_t listedSize) {
    wildcardCut_ = false;
    FoundFile file(path, listedSize);
    if (!file.IsOpen() || finders_.empty()) return false;
    // Only the low 32 bits of the size count, and at most kWildcardFileLimit bytes.
    const uint32_t low = static_cast<uint32_t>(file.Size());
    uint32_t want = low < kWildcardFileLimit ? low : kWildcardFileLimit;
    wildcardCut_ = want < file.Size();
    wildcardSearched_ = want;
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[static_cast<size_t>(want) + 10]);
    if (!data) return false;
    size_t got = 0;
    while (got < want) {
        DWORD ask = want - got < (1u << 20) ? static_cast<DWORD>(want - got) : (1u << 20);
        long n = file.Read(data.get() + got, ask);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    memset(data.get() + got, 0, 10);
    file.Close();

    const uint8_t* b = data.get();
    const wchar_t* text;
    std::unique_ptr<wchar_t[]> decoded;
    if (b[0] == 0xFF && b[1] == 0xFE) {
        text = reinterpret_cast<const wchar_t*>(b + 2);
    } else if (b[0] != 0 && b[1] == 0) {
        text = reinterpret_cast<const wchar_t*>(b);
    } else {
        bool utf8 = b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
        const char* source = reinterpret_cast<const char*>(utf8 ? b + 3 : b);
        UINT codePage = utf8 ? CP_UTF8 : CP_ACP;
        // The conversion stops at the first zero byte.
        int bytes = static_cast<int>(strlen(source));
        int units = bytes ? MultiByteToWideChar(codePage, 0, source, bytes, nullptr, 0) : 0;
        decoded.reset(new (std::nothrow) wchar_t[static_cast<size_t>(units) + 1]);
        if (!decoded) return false;
        if (units) units = MultiByteToWideChar(codePage, 0, source, bytes, decoded.get(), units);
        decoded[units > 0 ? units : 0] = 0;
        data.reset();
        text = decoded.get();
    }
    // The text ends at its first zero character.
    size_t characters = wcslen(text);
    return SearchText(text, characters * 2);
}
