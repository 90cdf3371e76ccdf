#pragma once
// Splits a list of files of one size into classes of byte-identical content.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/EngineTypes.h"

class FoundFile;

class SameContentSorter {
public:
    // keepGoing runs before every file operation (the message pump); when it returns
    // false the sort ends at once and reports that it was stopped.
    explicit SameContentSorter(std::function<bool()> keepGoing);
    ~SameContentSorter();

    // paths[i] is a full path; an empty path is a file that cannot be read. size: the
    // size every file was listed with, which no read goes past. On return classOf[i] is
    // a class number shared by the files whose contents are identical (numbers taken
    // from nextClass on), or -1 for a file that has no identical partner in the list or
    // cannot be read. With fileIndexes, (*fileIndexes)[i] is the file index of every
    // file that was read (FileIndexOf), 0 for the others. Returns false when stopped.
    bool Sort(const std::vector<const wchar_t*>& paths, std::vector<int>& classOf, int& nextClass,
              uint64_t size = kSizeUnknown, std::vector<uint64_t>* fileIndexes = nullptr);

    // Byte-for-byte comparison of two whole files.
    enum class Outcome { Equal, Different, FirstFailed, SecondFailed, Stopped };
    Outcome Compare(const wchar_t* first, const wchar_t* second);

    uint64_t FilesOpened() const { return opened_; }
    // Files opened by every sorter of this process so far (for measurements).
    static uint64_t TotalFilesOpened();

private:
    struct Member;
    struct Class;
    struct FirstGroup;

    int NewClass(int member);
    void Keep(Member& m, long count, bool whole);
    bool HashRest(FoundFile& file, Member& m);
    Outcome CompareMembers(int earlier, FoundFile& file, int newcomer, long count, bool whole, bool hashEarlier);

    std::function<bool()> keepGoing_;
    std::unique_ptr<uint8_t[]> first_;   // the newcomer's first block
    std::unique_ptr<uint8_t[]> second_;  // the newcomer's later blocks
    std::unique_ptr<uint8_t[]> third_;   // the earlier file's blocks
    const std::vector<const wchar_t*>* paths_ = nullptr;
    std::vector<Member> members_;
    std::vector<Class> classes_;
    size_t keptBytes_ = 0;
    uint64_t opened_ = 0;
    uint64_t size_ = kSizeUnknown;
};
