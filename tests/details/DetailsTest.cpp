#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "NullCallbacks.h"
#include "OddTree.h"
#include "TempTree.h"
#include "base/Handles.h"
#include "engine/Duplicates.h"
#include "engine/FileDetails.h"
#include "engine/SearchEngine.h"

using testsupport::NullCallbacks;
using testsupport::TempTree;

namespace {

DirEntry MakeEntry(const std::wstring& name, uint64_t size, uint32_t attributes = FILE_ATTRIBUTE_ARCHIVE) {
    DirEntry entry{};
    entry.Attributes = attributes;
    entry.SizeHigh = static_cast<uint32_t>(size >> 32);
    entry.SizeLow = static_cast<uint32_t>(size);
    wcsncpy(entry.Name, name.c_str(), kPathCapacity - 1);
    return entry;
}

constexpr uint64_t kMiB = 1048576;

// A real one-byte file whose path is 260 characters or more (Wine opens such paths, so
// only the program's own rule keeps the details unavailable). Returns folder and name.
std::pair<std::wstring, std::wstring> MakeLongFile(const TempTree& tree) {
    std::wstring folder = tree.Root() + L"\\" + std::wstring(200, L'f');
    std::wstring name = std::wstring(80, L'n') + L".txt";
    CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr);
    testsupport::WriteFileBytes(L"\\\\?\\" + folder + L"\\" + name, "x");
    return {folder, name};
}

}  // namespace

// --- Cluster size ---

TEST(ClusterSize, DefaultTableRowsAndBoundaries) {
    struct Case {
        uint64_t mib;
        uint32_t fat, fat32, ntfs;
    };
    const Case cases[] = {
        {0, 2048, 512, 512},        {15, 2048, 512, 512},       {16, 512, 512, 512},
        {31, 512, 512, 512},        {32, 1024, 512, 512},       {63, 1024, 512, 512},
        {64, 2048, 1024, 512},      {127, 2048, 1024, 512},     {128, 4096, 2048, 512},
        {255, 4096, 2048, 512},     {256, 8192, 4096, 512},     {511, 8192, 4096, 512},
        {512, 16384, 4096, 1024},   {1023, 16384, 4096, 1024},  {1024, 32768, 4096, 2048},
        {1500, 32768, 4096, 2048},  {2047, 32768, 4096, 2048},  {2048, 65536, 4096, 4096},
        {8191, 65536, 4096, 4096},  {8192, 65536, 8192, 4096},  {16383, 65536, 8192, 4096},
        {16384, 65536, 16384, 4096}, {32767, 65536, 16384, 4096}, {32768, 65536, 32768, 4096},
        {1u << 24, 65536, 32768, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mib);
        EXPECT_EQ(DefaultClusterSize(c.mib * kMiB, L"FAT"), c.fat);
        EXPECT_EQ(DefaultClusterSize(c.mib * kMiB, L"FAT32"), c.fat32);
        EXPECT_EQ(DefaultClusterSize(c.mib * kMiB, L"NTFS"), c.ntfs);
    }
    // Whole MiB count: one byte short of 16 MiB is still the first row.
    EXPECT_EQ(DefaultClusterSize(16 * kMiB - 1, L"FAT"), 2048u);
    EXPECT_EQ(DefaultClusterSize(16 * kMiB, L"FAT"), 512u);
    // Names compare without regard to case; other file systems have no default.
    EXPECT_EQ(DefaultClusterSize(1500 * kMiB, L"ntfs"), 2048u);
    EXPECT_EQ(DefaultClusterSize(1500 * kMiB, L"Fat32"), 4096u);
    EXPECT_EQ(DefaultClusterSize(1500 * kMiB, L"exFAT"), 0u);
    EXPECT_EQ(DefaultClusterSize(1500 * kMiB, L""), 0u);
    EXPECT_EQ(DefaultClusterSize(1500 * kMiB, nullptr), 0u);
}

TEST(ClusterSize, VolumeQueries) {
    // Wine reports 4,096-byte clusters for Z:.
    EXPECT_EQ(DetermineClusterSize(L"Z:\\"), 4096u);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring root(temp, 3);
    EXPECT_NE(DetermineClusterSize(root.c_str()), 0u);
    // A floppy drive is asked once and never probed further; a missing volume gives 0.
    EXPECT_EQ(DetermineClusterSize(L"A:\\"), 0u);
    EXPECT_EQ(DetermineClusterSize(L"\\\\nosuchserver-bl\\share\\"), 0u);
    EXPECT_EQ(DetermineClusterSize(nullptr), 0u);
}

// --- Size on disk ---

TEST(SizeOnDisk, RoundingToClusters) {
    struct Case {
        uint64_t size;
        uint32_t cluster;
        uint64_t onDisk, wasted;
    };
    const Case cases[] = {
        {1, 4096, 4096, 4095},   {8192, 4096, 8192, 0},      {0, 4096, 0, 0},
        {20000, 4096, 20480, 480}, {4097, 4096, 8192, 4095}, {12345, 0, 12345, 0},
        {(1ull << 32) + 1, 65536, (1ull << 32) + 65536, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        uint64_t wasted = 99;
        EXPECT_EQ(RoundToCluster(c.size, c.cluster, &wasted), c.onDisk);
        EXPECT_EQ(wasted, c.wasted);
    }
    EXPECT_EQ(RoundToCluster(1, 4096, nullptr), 4096u);
}

TEST(SizeOnDisk, AllocatedSizeFromTheFileSystem) {
    TempTree tree({{L"one.bin", "x"}, {L"empty.bin", ""}, {L"sub\\"}});
    NullCallbacks callbacks;
    SearchEngine engine(callbacks);
    engine.ClusterSize = 4096;
    std::wstring folder = tree.Root();
    uint64_t wasted = 0;

    // Entries marked compressed are measured by the file system: its answer (1 byte
    // here, the real file) wins over the size in the entry.
    constexpr uint32_t kCompressed = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_COMPRESSED;
    EXPECT_EQ(engine.ComputeSizeOnDisk(MakeEntry(L"one.bin", 10000, kCompressed), folder.c_str(), &wasted), 4096u);
    EXPECT_EQ(wasted, 4095u);
    // An answer of 0 keeps the entry's size; so does a failed query (missing file).
    EXPECT_EQ(engine.ComputeSizeOnDisk(MakeEntry(L"empty.bin", 0, kCompressed), folder.c_str(), &wasted), 0u);
    EXPECT_EQ(wasted, 0u);
    EXPECT_EQ(engine.ComputeSizeOnDisk(MakeEntry(L"missing.bin", 5000, kCompressed), folder.c_str(), &wasted), 8192u);
    EXPECT_EQ(wasted, 3192u);
    // A folder with a trailing backslash is not doubled.
    EXPECT_EQ(engine.ComputeSizeOnDisk(MakeEntry(L"one.bin", 10000, kCompressed), (folder + L"\\").c_str(), &wasted), 4096u);

    // A plain file's allocated size is its own size, so its entry is taken as it is.
    EXPECT_EQ(engine.ComputeSizeOnDisk(MakeEntry(L"one.bin", 10000), folder.c_str(), &wasted), 12288u);
    EXPECT_EQ(wasted, 2288u);

    // A full path of 260 characters or more is not queried: the entry's size is rounded.
    auto [longFolder, longName] = MakeLongFile(tree);
    EXPECT_EQ(engine.ComputeSizeOnDisk(MakeEntry(longName, 10000, kCompressed), longFolder.c_str(), &wasted), 12288u);
    EXPECT_EQ(wasted, 2288u);

    // Without a cluster size nothing is rounded.
    engine.ClusterSize = 0;
    EXPECT_EQ(engine.ComputeSizeOnDisk(MakeEntry(L"one.bin", 10000, kCompressed), folder.c_str(), &wasted), 1u);
    EXPECT_EQ(wasted, 0u);
}

// --- Owner ---

TEST(Owner, ResolvedOnceAndCached) {
    TempTree tree({{L"a.txt", "a"}, {L"b.txt", "b"}, {L"dir\\"}});
    int before = OwnerCacheCount();
    std::wstring owner = ReadFileOwner(tree.Path(L"a.txt").c_str());
    ASSERT_FALSE(owner.empty());
    size_t slash = owner.find(L'\\');
    ASSERT_NE(slash, std::wstring::npos) << testsupport::Narrow(owner);
    EXPECT_GT(owner.size(), slash + 1);
    EXPECT_LE(owner.size(), 127u);
    int after = OwnerCacheCount();
    EXPECT_LE(after, before + 1);
    EXPECT_GE(after, 1);

    // The same owner again comes from the cache: no new entry.
    EXPECT_EQ(ReadFileOwner(tree.Path(L"b.txt").c_str()), owner);
    EXPECT_EQ(ReadFileOwner(tree.Path(L"dir").c_str()), owner);
    EXPECT_EQ(OwnerCacheCount(), after);
}

TEST(Owner, UnavailableDetails) {
    TempTree tree;
    EXPECT_EQ(ReadFileOwner(tree.Path(L"missing.txt").c_str()), L"");
    EXPECT_EQ(ReadFileOwner(L""), L"");
    EXPECT_EQ(ReadFileOwner(nullptr), L"");
    auto [folder, name] = MakeLongFile(tree);
    EXPECT_EQ(ReadFileOwner((folder + L"\\" + name).c_str()), L"");
}

TEST(Owner, SystemNameOfNetworkPaths) {
    struct Case {
        const wchar_t* path;
        std::wstring system;
    };
    const Case cases[] = {
        {L"\\\\server\\share\\dir\\file.txt", L"\\\\server"},
        {L"\\\\server\\share", L"\\\\server"},
        {L"\\\\server", L"\\\\server"},
        {L"C:\\data\\file.txt", L""},
        {L"\\single", L""},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(OwnerSystemName(c.path), c.system) << testsupport::Narrow(c.path);
    std::wstring longServer = L"\\\\" + std::wstring(200, L's') + L"\\share";
    EXPECT_EQ(OwnerSystemName(longServer.c_str()), longServer.substr(0, 126));
}

// --- Entry-modified time ---

TEST(EntryModified, ChangeTimeOfFilesAndFolders) {
    TempTree tree({{L"a.txt", "a"}, {L"dir\\"}});
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    uint64_t nowValue = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    uint64_t fileTime = ReadEntryModifiedTime(tree.Path(L"a.txt").c_str());
    EXPECT_NE(fileTime, 0u);
    // Within a day of now: a real change time, not some other field.
    EXPECT_LT(fileTime > nowValue ? fileTime - nowValue : nowValue - fileTime, 864000000000ull);
    EXPECT_NE(ReadEntryModifiedTime(tree.Path(L"dir").c_str()), 0u);
    EXPECT_EQ(ReadEntryModifiedTime(tree.Path(L"missing").c_str()), 0u);
    auto [folder, name] = MakeLongFile(tree);
    EXPECT_EQ(ReadEntryModifiedTime((folder + L"\\" + name).c_str()), 0u);
    EXPECT_EQ(ReadEntryModifiedTime(L""), 0u);
}

// The entry-modified time is the change time of the entry: here read through an open handle.
uint64_t ChangeTimeThroughHandle(const std::wstring& path) {
    FileHandle h(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h) return 0;
    FILE_BASIC_INFO info{};
    return GetFileInformationByHandleEx(h.get(), FileBasicInfo, &info, sizeof info) ? info.ChangeTime.QuadPart : 0;
}

TEST(EntryModified, SameAsThroughAnOpenHandle) {
    TempTree tree({{L"a.txt", "a"}, {L"empty.bin", ""}, {L"dir\\"}, {L"dir\\sub\\"}, {L"dir\\\u00e9t\u00e9 \u4e2d.txt", "x"},
                   {L"held.txt", "h"}, {L"Mixed Case.TXT", "m"}});
    // A handle that shares neither deletion nor anything but reading and writing.
    FileHandle held(CreateFileW(tree.Path(L"held.txt").c_str(), GENERIC_READ | DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    const std::wstring paths[] = {
        tree.Path(L"a.txt"), tree.Path(L"empty.bin"), tree.Path(L"dir"), tree.Path(L"dir\\sub"),
        tree.Path(L"dir\\\u00e9t\u00e9 \u4e2d.txt"), tree.Path(L"held.txt"), tree.Path(L"mixed case.txt"),
        tree.Root(), tree.Root() + L"\\", tree.Path(L"missing.txt"), tree.Path(L"missing\\a.txt"),
    };
    for (const std::wstring& path : paths) {
        SCOPED_TRACE(testsupport::Narrow(path));
        EXPECT_EQ(ReadEntryModifiedTime(path.c_str()), ChangeTimeThroughHandle(path));
    }
    held.reset();

    // After a change to the file's times the two reads still agree.
    std::wstring a = tree.Path(L"a.txt");
    FILETIME old = {1, 1};  // far in the past
    FileHandle h(CreateFileW(a.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(h);
    SetFileTime(h.get(), &old, &old, &old);
    h.reset();
    EXPECT_EQ(ReadEntryModifiedTime(a.c_str()), ChangeTimeThroughHandle(a));
}

// --- Alternate streams ---

namespace {

// Builds a stream-information record chain the way the file system returns it.
class ChainBuilder {
public:
    // Adds a record; next = 0 links it to the following record automatically.
    ChainBuilder& Add(const std::wstring& name, uint64_t size, uint64_t allocation, int64_t next = -1,
                      int64_t nameBytes = -1) {
        size_t start = bytes_.size();
        uint32_t nameLength = nameBytes >= 0 ? static_cast<uint32_t>(nameBytes) : static_cast<uint32_t>(name.size() * 2);
        size_t recordSize = (24 + name.size() * 2 + 7) / 8 * 8;
        bytes_.resize(start + recordSize, 0);
        uint32_t link = next >= 0 ? static_cast<uint32_t>(next) : static_cast<uint32_t>(recordSize);
        memcpy(&bytes_[start], &link, 4);
        memcpy(&bytes_[start + 4], &nameLength, 4);
        memcpy(&bytes_[start + 8], &size, 8);
        memcpy(&bytes_[start + 16], &allocation, 8);
        memcpy(&bytes_[start + 24], name.data(), name.size() * 2);
        lastStart_ = start;
        return *this;
    }
    // Marks the last record as the end of the chain.
    ChainBuilder& End() {
        uint32_t zero = 0;
        memcpy(&bytes_[lastStart_], &zero, 4);
        return *this;
    }
    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    size_t lastStart_ = 0;
};

std::vector<std::wstring> Names(const StreamList& list) {
    std::vector<std::wstring> names;
    for (const StreamItem& item : list) names.push_back(item.Name);
    return names;
}

}  // namespace

TEST(Streams, ChainParsing) {
    ChainBuilder chain;
    chain.Add(L"::$DATA", 100, 4096).Add(L":Zone.Identifier:$DATA", 26, 32).Add(L":extra:$DATA", 5, 8).End();
    std::vector<uint8_t> buffer = chain.Bytes();
    buffer.resize(kStreamBufferSize, 0);
    StreamList list;
    ParseStreamChain(buffer.data(), buffer.size(), L"C:\\a.txt", list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_STREQ(list.At(0)->Name, L":Zone.Identifier:$DATA");
    EXPECT_STREQ(list.At(0)->FilePath, L"C:\\a.txt");
    EXPECT_EQ(list.At(0)->Size, 26u);
    EXPECT_EQ(list.At(0)->AllocationSize, 32u);
    EXPECT_STREQ(list.At(1)->Name, L":extra:$DATA");
    EXPECT_EQ(list.At(1)->Size, 5u);

    // A zeroed buffer (the query failed or found nothing) holds no streams.
    StreamList none;
    std::vector<uint8_t> zero(kStreamBufferSize, 0);
    ParseStreamChain(zero.data(), zero.size(), L"C:\\a.txt", none);
    EXPECT_EQ(none.Count(), 0);
    ParseStreamChain(nullptr, 0, L"C:\\a.txt", none);
    EXPECT_EQ(none.Count(), 0);
}

TEST(Streams, HostileChainsStayInsideTheBuffer) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::wstring> names;
    };
    std::vector<Case> cases;
    {
        ChainBuilder c;  // the second record's link points far past the end
        c.Add(L":a:$DATA", 1, 1).Add(L":b:$DATA", 1, 1, 0x7FFFFFF0);
        cases.push_back({"link past the end", c.Bytes(), {L":a:$DATA", L":b:$DATA"}});
    }
    {
        ChainBuilder c;  // a name length larger than the buffer
        c.Add(L":a:$DATA", 1, 1).Add(L":b:$DATA", 1, 1, 0, 0x7FFFFFFF);
        cases.push_back({"name past the end", c.Bytes(), {L":a:$DATA"}});
    }
    {
        ChainBuilder c;  // the largest link: 32-bit arithmetic would wrap around
        c.Add(L":a:$DATA", 1, 1, 0xFFFFFFFF);
        cases.push_back({"wrapping link", c.Bytes(), {L":a:$DATA"}});
    }
    {
        ChainBuilder c;  // records overlapping by a 1-byte link still end
        c.Add(L":a:$DATA", 1, 1, 1);
        cases.push_back({"1-byte link", c.Bytes(), {L":a:$DATA"}});
    }
    {
        ChainBuilder c;  // odd name length: the half unit is dropped
        c.Add(L":ab", 1, 1, 0, 5).End();
        cases.push_back({"odd name length", c.Bytes(), {L":a"}});
    }
    {
        ChainBuilder c;  // a header cut off by the end of the buffer
        c.Add(L":a:$DATA", 1, 1);
        std::vector<uint8_t> b = c.Bytes();
        b.resize(b.size() + 10, 0xFF);
        cases.push_back({"truncated header", b, {L":a:$DATA"}});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        StreamList list;
        ParseStreamChain(c.bytes.data(), c.bytes.size(), L"C:\\f", list);
        EXPECT_EQ(Names(list), c.names);
    }

    // A name of more than 259 characters is cut to 259.
    ChainBuilder longName;
    longName.Add(L":" + std::wstring(400, L'n') + L":$DATA", 1, 1).End();
    StreamList list;
    ParseStreamChain(longName.Bytes().data(), longName.Bytes().size(), L"C:\\f", list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(wcslen(list.At(0)->Name), 259u);
}

TEST(Streams, StreamPaths) {
    StreamItem item{};
    wcscpy(item.FilePath, L"C:\\a.txt");
    wcscpy(item.Name, L":Zone.Identifier:$DATA");
    EXPECT_EQ(StreamPath(item), L"C:\\a.txt:Zone.Identifier");
    // The type is recognised by its ":" and "$" alone.
    wcscpy(item.Name, L":odd:$DATX");
    EXPECT_EQ(StreamPath(item), L"C:\\a.txt:odd");
    wcscpy(item.Name, L":odd$DATA");
    EXPECT_EQ(StreamPath(item), L"C:\\a.txt:odd$DATA");
    wcscpy(item.Name, L":s");
    EXPECT_EQ(StreamPath(item), L"C:\\a.txt:s");
    // A stream path of 260 characters or more is unavailable.
    std::wstring longFile = L"C:\\" + std::wstring(240, L'f');
    wcscpy(item.FilePath, longFile.c_str());
    wcscpy(item.Name, L":twenty-characters:$DATA");
    EXPECT_EQ(StreamPath(item), L"");
    wcscpy(item.Name, L":short:$DATA");
    EXPECT_EQ(StreamPath(item), longFile + L":short");
}

TEST(Streams, ListingUnderThisSystem) {
    // Wine has no alternate streams: the query is made and a file simply has none. A
    // folder does not open without backup semantics and yields none either.
    TempTree tree({{L"a.txt", "a"}, {L"dir\\"}});
    StreamList list;
    ListAlternateStreams(tree.Path(L"a.txt").c_str(), list);
    ListAlternateStreams(tree.Path(L"dir").c_str(), list);
    ListAlternateStreams(tree.Path(L"missing").c_str(), list);
    ListAlternateStreams(L"", list);
    for (const StreamItem& item : list) EXPECT_NE(std::wstring(item.Name), L"::$DATA");
    EXPECT_EQ(list.Count(), 0);
}

// --- Names a plain path misreads ---

TEST(OddNames, EveryDetailIsTheEntrysOwn) {
    // A plain path would drop a trailing dot or blank (reaching report.txt) or reach a
    // device. Sizes differ, so that a detail of the wrong file shows.
    testsupport::OddTree tree;
    const struct {
        const wchar_t* Name;
        size_t Size;
        uint64_t OnDisk;
    } files[] = {{L"report.txt", 5000, 8192}, {L"report.txt.", 10, 4096}, {L"report.txt ", 20, 4096},
                 {L"aux.txt", 30, 4096},      {L"nul.txt", 40, 4096},      {L"con.txt", 9000, 12288},
                 {L"com1.txt", 60, 4096},     {L"lpt1.txt", 70, 4096}};
    for (const auto& f : files) ASSERT_TRUE(tree.Add(f.Name, std::string(f.Size, 'x')));
    NullCallbacks callbacks;
    SearchEngine engine(callbacks);
    engine.ClusterSize = 4096;
    const std::wstring owner = ReadFileOwner(tree.Path(L"report.txt").c_str());
    for (const auto& f : files) {
        SCOPED_TRACE(testsupport::Narrow(f.Name));
        const std::wstring path = tree.Path(f.Name);
        PathAttributes attributes{};
        ASSERT_TRUE(QueryPathAttributes(path.c_str(), attributes));
        EXPECT_EQ(attributes.Size, f.Size);
        DirEntry entry{};
        FetchDirEntry(path.c_str(), entry);
        EXPECT_STREQ(entry.Name, f.Name);
        EXPECT_EQ(entry.Size(), f.Size);
        EXPECT_EQ(ReadEntryModifiedTime(path.c_str()), attributes.ChangeTime);
        EXPECT_EQ(ReadFileOwner(path.c_str()), owner);
        // Marked sparse, the entry is measured by the file system; its own size is 0.
        DirEntry sparse = MakeEntry(f.Name, 0, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SPARSE_FILE);
        EXPECT_EQ(engine.ComputeSizeOnDisk(sparse, tree.Root().c_str(), nullptr), f.OnDisk);
        StreamList streams;
        ListAlternateStreams(path.c_str(), streams);
        EXPECT_EQ(streams.Count(), 0);
    }
}
