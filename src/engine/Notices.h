#pragma once
// Files a search could not search whole. The engine keeps its bounds on hostile or huge
// input (how much of a file a wildcard search decodes, how much of a document package it
// inflates) and, apart from its callbacks, tells its owner through an optional sink
// whenever a bound kept a file from being searched whole and the file was not found.
#include <cstdint>
#include <string>

enum class NoticeReason {
    WildcardFileCut,       // a wildcard search decoded only the first Searched bytes
    DocumentPartTooLarge,  // a part of the package larger than 64 MiB was not read
    DocumentTextTooLarge,  // parts past 256 MiB inflated or 64 Mi characters were not read
    PackageEntriesCut,     // the package entries after the first 100,000 were not looked at
};

struct Notice {
    const wchar_t* Path;  // the file or stream as the search met it
    NoticeReason Reason;
    uint64_t Searched;    // bytes searched, for WildcardFileCut
};

class NoticeSink {
public:
    virtual ~NoticeSink() = default;
    virtual void FileNotSearchedWhole(const Notice& notice) = 0;
};

// One line of text: the path, then why it was not searched whole.
std::wstring NoticeText(const Notice& notice);

// Writes every notice as one line to the standard error of the process (UTF-8, or the
// console's own text when it is a console); nothing when there is none.
class StandardErrorNotices : public NoticeSink {
public:
    void FileNotSearchedWhole(const Notice& notice) override;
};
