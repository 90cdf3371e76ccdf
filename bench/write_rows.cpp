// Writing 1,000,000 file rows as CSV and as tab-delimited text through SaveAllRows
// against writing the same bytes, row by row, through one buffered stream.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "results/FileResultsList.h"
#include "settings/SearchOptions.h"

namespace {

using bench::Seconds;

std::string ReadAll(const std::wstring& path) {
    std::string bytes;
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f) return bytes;
    char buffer[1 << 16];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) bytes.append(buffer, n);
    fclose(f);
    return bytes;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int rows = argc > 1 ? _wtoi(argv[1]) : 1000000;
    // Which columns are shown: "text" (default: Filename, Folder, Extension, Attributes,
    // Short Filename, whose texts the rows hold or cost nothing to make), "files" (Filename,
    // Folder, Size, Modified Time, Attributes: sizes and times go through the system's
    // locale formatting) or "all" (the sixteen).
    const wchar_t* set = argc > 2 ? argv[2] : L"text";
    SearchOptions options;
    options.RetrieveFileOwner = 0;
    FileResultsList list;
    list.Construct(nullptr, 0);
    std::vector<int> shown = {0, 1, 8, 7, 13};
    if (std::wcscmp(set, L"files") == 0) shown = {0, 1, 2, 3, 7};
    if (set[0] >= L'0' && set[0] <= L'9') shown = {_wtoi(set)};
    if (std::wcscmp(set, L"all") != 0) {
        for (int id = 0; id < kFileColumnCount; ++id) list.ColumnWidths()[id] = 0;
        for (size_t p = 0; p < shown.size(); ++p) {
            list.ColumnWidths()[shown[p]] = 100;
            list.ColumnPositions()[shown[p]] = static_cast<int16_t>(p);
        }
    }

    // The rows. "hostile" (default): every name holds double quotes, a comma and an
    // accented letter and every folder a comma, so that every such field is quoted, and
    // every size has all ten digits. "usual": names as a search finds them (no double
    // quote, which file names cannot hold; a comma or an accented letter in one name of
    // eight), sizes spread over every magnitude, times that differ between the columns
    // for half the files, sizes on disk in clusters.
    const wchar_t* data = _wgetenv(L"BENCH_DATA");
    const bool usual = data && std::wcscmp(data, L"usual") == 0;
    std::mt19937_64 random(99);
    FileRecord row;
    std::memset(&row, 0, sizeof(row));
    row.OwnerIndex = -1;
    row.ContentIndex = -1;
    for (int f = 0; f < 100; ++f) {
        list.Folders.Append(((usual ? L"C:\\Users\\bench\\Documents\\Projects\\Folder " : L"C:\\Users\\bench\\Documents\\Folder, number ") +
                             std::to_wstring(f)).c_str());
    }
    const wchar_t* usualNames[] = {L"IMG_%04d.JPG", L"report %d final.docx", L"notes-%d.txt", L"Budget %d, draft.xlsx",
                                   L"setup_%d.exe", L"caf\u00E9 menu %d.pdf", L"track %02d.mp3", L"%d.dat"};
    for (int i = 0; i < rows; ++i) {
        uint64_t size;
        if (usual) {
            swprintf(row.Name, kPathCapacity, usualNames[random() % 8], static_cast<int>(random() % 10000));
            size = random() % (1ull << (random() % 33));
            row.LastWriteTime = 133000000000000000ull + random() % 10000000000000ull;
            row.CreationTime = random() % 2 ? row.LastWriteTime : row.LastWriteTime - random() % 1000000000000ull;
            row.LastAccessTime = random() % 2 ? row.LastWriteTime : row.LastWriteTime + random() % 1000000000000ull;
            row.SizeOnDisk = (size + 4095) / 4096 * 4096;
        } else {
            std::wstring name = L"file \"" + std::to_wstring(random() % 1000000) + L"\", caf\u00E9.txt";
            wcsncpy(row.Name, name.c_str(), kPathCapacity - 1);
            size = random() % (1ull << 32);
            row.LastWriteTime = 133000000000000000ull + random() % 10000000000000ull;
            row.CreationTime = row.LastAccessTime = row.LastWriteTime;
        }
        swprintf(row.ShortName, 14, L"FILE~%d.TXT", static_cast<int>(random() % 1000));
        row.SizeHigh = static_cast<uint32_t>(size >> 32);
        row.SizeLow = static_cast<uint32_t>(size);
        row.Attributes = 0x20 | (random() % 2);
        row.FolderIndex = static_cast<int32_t>(random() % 100);
        if (!list.AddRow(&row)) return 1;
    }

    // BENCH_DIR: where both sides write (default: the temporary folder), e.g. a folder on
    // a memory file system to leave the disk out of the figures.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    if (const wchar_t* dir = _wgetenv(L"BENCH_DIR")) swprintf(temp, MAX_PATH, L"%ls\\", dir);
    std::wstring ours = std::wstring(temp) + L"bench_rows_ours.txt";
    // "BENCH_OUT=NUL" (with BENCH_PROFILE): the writer's own work alone, the bytes thrown away.
    if (const wchar_t* out = _wgetenv(L"BENCH_OUT")) ours = out;
    std::wstring theirs = std::wstring(temp) + L"bench_rows_baseline.txt";

    // Each timed write starts on a quiet disk: the file written before is flushed (not
    // timed) and deleted, so no side pays for the other's write-back.
    auto quiet = [](const std::wstring& path) {
        if (FileHandle h{CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)})
            FlushFileBuffers(h.get());
        DeleteFileW(path.c_str());
    };
    // "BENCH_PROFILE=N": only the comma-delimited writer, N times, each timed (for a profiler).
    if (const wchar_t* repeat = _wgetenv(L"BENCH_PROFILE")) {
        for (int run = _wtoi(repeat); run > 0; --run) {
            quiet(ours);
            double s0 = Seconds();
            list.SaveAllRows(ours.c_str(), kFormatComma);
            std::printf("%.3f ", Seconds() - s0);
        }
        std::printf("\n");
        DeleteFileW(ours.c_str());
        return 0;
    }

    // The column texts alone, for reference: what any writer has to compute.
    const std::vector<int>& visible = list.VisibleColumns();
    wchar_t scratch[kScratchUnits];
    size_t units = 0;
    double t0 = Seconds();
    for (int i = 0; i < rows; ++i)
        for (int id : visible) units += std::wcslen(list.ColumnText(*list.StoredRow(i), id, scratch));
    double texts = Seconds() - t0;
    std::printf("%d rows, %ls columns (%zu): computing the column texts alone %.3f s (%zu units)\n", rows, set,
                visible.size(), texts, units);

    for (int id : visible) {
        size_t columnUnits = 0;
        double c0 = Seconds();
        for (int i = 0; i < rows; ++i) columnUnits += std::wcslen(list.ColumnText(*list.StoredRow(i), id, scratch));
        std::printf("  column %-16ls %.3f s\n", list.ColumnAt(id)->Caption, Seconds() - c0);
    }

    for (int format : {kFormatComma, kFormatTabDelimited}) {
        // The bytes the stream writes: the writer's, split at the line ends.
        quiet(ours);
        bool ok = list.SaveAllRows(ours.c_str(), format);
        std::string bytes = ReadAll(ours);
        std::vector<size_t> ends;
        size_t unit = format == kFormatComma ? 1 : 2;
        const char* lineEnd = format == kFormatComma ? "\r\n" : "\r\0\n\0";
        for (size_t at = 0; (at = bytes.find(std::string(lineEnd, 2 * unit), at)) != std::string::npos;) {
            at += 2 * unit;
            ends.push_back(at);
        }

        // Best of five for each side, the sides taking turns: the machine is shared.
        double writer = 1e9;
        double baseline = 1e9;
        for (int run = 0; run < 5; ++run) {
            quiet(ours);
            t0 = Seconds();
            ok = list.SaveAllRows(ours.c_str(), format) && ok;
            writer = std::min(writer, Seconds() - t0);

            // The same bytes written row by row through one buffered stream.
            quiet(theirs);
            t0 = Seconds();
            FILE* f = _wfopen(theirs.c_str(), L"wb");
            setvbuf(f, nullptr, _IOFBF, 1 << 20);
            size_t start = 0;
            for (size_t end : ends) {
                fwrite(bytes.data() + start, 1, end - start, f);
                start = end;
            }
            fwrite(bytes.data() + start, 1, bytes.size() - start, f);
            fclose(f);
            baseline = std::min(baseline, Seconds() - t0);
        }
        std::printf("%-13s %.1f MB: SaveAllRows %.3f s, buffered stream %.3f s, ratio %.2f; "
                    "against texts + stream %.2f%s\n",
                    format == kFormatComma ? "CSV" : "tab-delimited", bytes.size() / 1048576.0, writer, baseline,
                    writer / baseline, writer / (texts + baseline), ok ? "" : "  FAILED");
    }
    quiet(ours);
    quiet(theirs);
    return 0;
}
