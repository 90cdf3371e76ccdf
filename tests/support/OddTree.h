#pragma once
// A temporary folder for entries that a plain Win32 path misreads ("report.txt." opens
// "report.txt", "aux.txt" opens a device) and, under Wine, for Unix entries a search can
// meet in a tree: symbolic links (to a device, to a folder) and FIFOs.
//
// The folder is never emptied through Win32 calls under Wine: Wine's DeleteFileW on a
// Unix symbolic link deletes what the link points at, which for a link to /dev/zero
// would be the device itself. It is removed by the Unix "rm -rf", which unlinks links.
#include <windows.h>

#include <string>

namespace testsupport {

class OddTree {
public:
    OddTree();
    ~OddTree();
    OddTree(const OddTree&) = delete;
    OddTree& operator=(const OddTree&) = delete;

    const std::wstring& Root() const { return root_; }  // no trailing backslash
    std::wstring Path(const std::wstring& relative) const { return root_ + L"\\" + relative; }

    // A file with these bytes, or a folder for a name ending in "\", created by the
    // "\\?\" form of its path so that the name stays exactly as written.
    bool Add(const std::wstring& relative, const std::string& bytes = {});
    // A second name for an existing file of the tree (a hard link).
    bool AddHardLink(const std::wstring& relative, const std::wstring& existing);
    // Under Wine: a Unix symbolic link to target (a Unix path), or a FIFO. False where
    // they cannot be made (on Windows).
    bool AddUnixLink(const std::wstring& relative, const std::string& target);
    bool AddFifo(const std::wstring& relative);
    // Under Wine: a copy of an existing file of the tree under a name that differs from
    // it only in case, as a case-sensitive Linux folder can hold; false elsewhere.
    bool AddCaseTwin(const std::wstring& relative, const std::wstring& existing);

    // The Unix path of a path of this tree under Wine; empty elsewhere.
    std::string UnixPath(const std::wstring& relative) const;

    static bool UnderWine();

private:
    std::wstring root_;
    std::string unixRoot_;
};

// The tree the reading tests share. Under "data", files of five bytes each, so that every
// one meets every other in a duplicate search:
//   report.txt "alpha"   "report.txt." "bravo"   "report.txt " "charl"   copy.txt "bravo"
//   aux.txt "delta"      nul.txt "delta"         con.txt "echo1"
//   com1.txt "foxtr"     lpt1.txt "foxtr"        sub\twice.txt "golf1"   sub\copy.txt "zulu1"
// and the empty files sub\zero and sub\fifo; hard.txt "hotel" with a second name,
// sub\hard.txt. Under Wine also zero, a link to /dev/zero; fifo, a FIFO; and link, a link
// to the folder sub.
struct OddEntries {
    OddTree Tree;
    bool UnixEntries = false;  // zero, fifo and link were made
    bool Made = true;          // every file was made

    OddEntries();
    std::wstring Data() const { return Tree.Path(L"data"); }
};

}  // namespace testsupport
