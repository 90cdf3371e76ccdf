// Sorting 1,000,000 file rows by "Filename" and by "Size" against std::sort over the
// same texts and numbers with the same comparison, measured in the same run.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "results/FileResultsList.h"
#include "results/TextCompare.h"
#include "settings/SearchOptions.h"

using bench::Seconds;

int wmain(int argc, wchar_t** argv) {
    // A non-numeric argument makes _wtoi return 0, leaving no rows to sort.
    const int rows = argc > 1 ? _wtoi(argv[1]) : 1000000;
    SearchOptions options;
    FileResultsList list;
    list.Construct(nullptr, 0);

    // A fixed seed gives every run the same names and sizes.
    std::mt19937_64 random(12345);
    // The stems mix case and include non-ASCII letters, so the folded comparison has real work.
    const wchar_t* stems[] = {L"Report", L"report", L"IMG_", L"setup", L"Document", L"a", L"zz", L"\u00E9t\u00E9"};
    FileRecord row;
    // The row is zeroed once and reused; only its name and size change per iteration.
    std::memset(&row, 0, sizeof(row));
    row.FolderIndex = list.Folders.Append(L"C:\\Bench");
    row.OwnerIndex = -1;
    row.ContentIndex = -1;
    std::vector<std::wstring> names;
    std::vector<uint64_t> sizes;
    names.reserve(rows);
    sizes.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        std::wstring name = stems[random() % 8] + std::to_wstring(random() % 1000000) + L".dat";
        // Sizes stay below 2^34, so SizeHigh is 0 to 3: 5,000,000,000 splits into high 1 and low
        // 705,032,704.
        uint64_t size = random() % (1ull << 34);
        wcsncpy(row.Name, name.c_str(), kPathCapacity - 1);
        row.SizeHigh = static_cast<uint32_t>(size >> 32);
        row.SizeLow = static_cast<uint32_t>(size);
        if (!list.AddRow(&row)) {
            std::printf("out of memory after %d rows\n", i);
            return 1;
        }
        names.push_back(name);
        sizes.push_back(size);
    }

    struct Case {
        const char* caption;
        int key;
    };
    // "Size" first: its sort also pays for touching the fresh sort workspace.
    for (Case c : {Case{"Size", 2}, Case{"Filename", 0}}) {
        // Baseline: the same values, the same comparison, one std::sort.
        double baseline;
        // The copy is made before the clock starts, so only the sort is timed.
        if (c.key == 0) {
            std::vector<std::wstring> copy = names;
            double t0 = Seconds();
            std::sort(copy.begin(), copy.end(),
                      [](const std::wstring& a, const std::wstring& b) { return CompareFolded(a.c_str(), b.c_str()) < 0; });
            baseline = Seconds() - t0;
        } else {
            std::vector<uint64_t> copy = sizes;
            double t0 = Seconds();
            std::sort(copy.begin(), copy.end());
            baseline = Seconds() - t0;
        }
        list.SetPrimaryKey(c.key);
        double t0 = Seconds();
        list.SortStoredRows();
        double ours = Seconds() - t0;

        // The result must be ordered.
        bool ordered = true;
        // The check uses the list's own row comparison on neighbours and stops at the first pair
        // out of order.
        for (int i = 1; i < rows && ordered; ++i)
            ordered = list.CompareRows(c.key, *list.StoredRow(i - 1), *list.StoredRow(i)) <= 0;
        // The ratio divides the list's time by the std::sort time.
        std::printf("sort %-8s %d rows: SortStoredRows %.3f s, std::sort %.3f s, ratio %.2f (target <= 3)%s\n",
                    c.caption, rows, ours, baseline, ours / baseline, ordered ? "" : "  NOT ORDERED");
    }
    return 0;
}
