#pragma once
// Splits a list of files of one size into classes of byte-identical content.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class SameContentSorter {
public:
    // keepGoing runs before every file operation (the message pump); when it returns
    // false the sort ends at once and reports that it was stopped.
    explicit SameContentSorter(std::function<bool()> keepGoing);
    ~SameContentSorter();

    // paths[i] is a full path; an empty path is a file that cannot be read. On return
    // classOf[i] is a class number shared by the files whose contents are identical
    // (numbers taken from nextClass on), or -1 for a file that has no identical partner
    // in the list or cannot be read. Returns false when stopped.
    bool Sort(const std::vector<const wchar_t*>& paths, std::vector<int>& classOf, int& nextClass);

    // Byte-for-byte comparison of two whole files.
    enum class Outcome { Equal, Different, FirstFailed, SecondFailed, Stopped };
    Outcome Compare(const wchar_t* first, const wchar_t* second);

    uint64_t FilesOpened() const { return opened_; }

private:
    struct Probe;
    bool HashFirstBlocks(const std::vector<const wchar_t*>& paths, std::vector<Probe>& probes);
    bool HashRest(const wchar_t* path, Probe& probe);
    bool Confirm(const std::vector<const wchar_t*>& paths, std::vector<int> members, std::vector<int>& classOf,
                 int& nextClass);

    std::function<bool()> keepGoing_;
    std::unique_ptr<uint8_t[]> first_;
    std::unique_ptr<uint8_t[]> second_;
    uint64_t opened_ = 0;
};
