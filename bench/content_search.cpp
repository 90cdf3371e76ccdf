// Content search against plain reading of the same files. Prints "files=N bytes=B ms=T".
//   content_search generate FOLDER MIB   writes a tree of text files (MIB megabytes)
//   content_search read FOLDER           walks the tree and reads every file in 8,192-byte blocks
//   content_search search FOLDER WORD    a Standard search for files containing WORD (Text mode)
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "NullCallbacks.h"
#include "engine/ContentSearch.h"
#include "engine/SearchEngine.h"

namespace {

// Only the count of reported entries is kept; every other callback behaves as in NullCallbacks.
// The search mode prints this count as files=.
class Counter : public testsupport::NullCallbacks {
public:
    uint64_t Files = 0;
    void AddEntry(const FoundEntry&) override { ++Files; }
};

// English-like text: a fixed vocabulary in a pseudo-random order, with line breaks.
void Generate(const std::wstring& root, int mib) {
    // Several of these words begin with "q" or "qui", as the planted word does, so partial matches
    // of its first letters run all through the text. "quixotic" itself is not in the list, so it
    // appears only where it is planted.
    static const char* const kWords[] = {
        "the", "of", "and", "to", "in", "is", "that", "for", "it", "as", "was", "with", "be", "by", "on",
        "not", "he", "this", "are", "or", "his", "from", "at", "which", "but", "have", "an", "had", "they",
        "you", "were", "their", "one", "all", "we", "can", "her", "has", "there", "been", "if", "more",
        "when", "will", "would", "who", "so", "no", "Search", "File", "Folder", "Window", "Error", "value",
        "system", "number", "between", "through", "question", "quick", "quiet", "require", "Queue"};
    const int nWords = sizeof kWords / sizeof kWords[0];
    // A fixed seed means the same MIB always produces the same tree, byte for byte.
    uint32_t state = 12345;
    // A linear congruential step modulo 2^32 through unsigned wraparound. The low 8 bits are
    // dropped, leaving a value below 2^24 for the word choice and the insertion point.
    auto next = [&] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    // Each file is exactly 1 MiB, so MIB is also the file count. For example, MIB 300 gives f0.txt
    // to f299.txt spread over folders d0 to d5.
    const size_t fileBytes = 1 << 20;
    CreateDirectoryW(root.c_str(), nullptr);
    std::string text;
    for (int f = 0; f < mib; ++f) {
        // Fifty files per folder: files 0 to 49 go to d0 and files 50 to 99 to d1.
        std::wstring folder = root + L"\\d" + std::to_wstring(f / 50);
        CreateDirectoryW(folder.c_str(), nullptr);
        text.clear();
        int column = 0;
        while (text.size() < fileBytes) {
            const char* w = kWords[next() % nWords];
            text += w;
            // The column counts each word plus its separator. A line breaks once it passes 70, so
            // a line can run a word past that.
            column += static_cast<int>(strlen(w)) + 1;
            if (column > 70) {
                text += "\r\n";
                column = 0;
            } else {
                text += ' ';
            }
        }
        // The loop overshoots by up to one word and separator, and this cuts the file back to
        // exactly fileBytes, possibly in the middle of a word.
        text.resize(fileBytes);
        // This selects files 3, 13, 23 and so on, so a search should find one file per ten below
        // MIB. MIB 300 gives 30 files. The offset stays below fileBytes - 16, so all 8 bytes fit,
        // though they may overwrite parts of neighbouring words.
        if (f % 10 == 3) {  // one file in ten holds the word, somewhere
            size_t at = next() % (fileBytes - 16);
            memcpy(&text[at], "quixotic", 8);
        }
        std::wstring path = folder + L"\\f" + std::to_wstring(f) + L".txt";
        // CREATE_ALWAYS truncates a file left by an earlier run. FileHandle closes the handle when
        // it leaves scope at the end of each iteration.
        FileHandle h(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        WriteFile(h.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}

// Recurses into every directory entry, reparse points included. Only files that open are counted,
// and every read lands in the one shared block.
void ReadTree(const std::wstring& folder, std::vector<char>& block, uint64_t& files, uint64_t& bytes) {
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find) return;
    do {
        if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L"..")) continue;
        std::wstring path = folder + L"\\" + data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            ReadTree(path, block, files, bytes);
            continue;
        }
        FileHandle h(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        // A file that cannot be opened adds nothing to files or bytes.
        if (!h) continue;
        DWORD got = 0;
        while (ReadFile(h.get(), block.data(), 8192, &got, nullptr) && got > 0) bytes += got;
        ++files;
    } while (FindNextFileW(find.get(), &data));
}

}  // namespace

// Any first argument other than generate or read runs the search.
int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        fwprintf(stderr, L"usage: content_search generate|read|search FOLDER [MIB|WORD]\n");
        return 2;
    }
    std::wstring mode = argv[1];
    std::wstring root = argv[2];
    if (mode == L"generate") {
        // With no MIB the default is 300. A non-numeric MIB gives 0, which creates only the root
        // folder.
        Generate(root, argc > 3 ? _wtoi(argv[3]) : 300);
        return 0;
    }
    if (mode == L"read") {
        std::vector<char> block(8192);
        uint64_t files = 0, bytes = 0;
        double start = bench::NowMs();
        ReadTree(root, block, files, bytes);
        printf("files=%llu bytes=%llu ms=%.1f\n", static_cast<unsigned long long>(files),
               static_cast<unsigned long long>(bytes), bench::NowMs() - start);
        return 0;
    }
    Counter counter;
    SearchEngine engine(counter);
    SearchCriteria& c = engine.Criteria;
    wcsncpy(c.BaseFolder, root.c_str(), kTextMaxChars);
    c.UseMaxNumOfFiles = 0;
    c.FileContains = kContainsText;
    wcsncpy(c.FileContainsText, argc > 3 ? argv[3] : L"quixotic", kTextMaxChars);
    double start = bench::NowMs();
    engine.Run();
    // bytes=0 keeps the line in the same shape as the read mode, so the two outputs line up column
    // by column.
    printf("files=%llu bytes=0 ms=%.1f\n", static_cast<unsigned long long>(counter.Files), bench::NowMs() - start);
    return 0;
}
