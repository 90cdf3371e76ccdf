// Times saving and loading a full settings file (every key, both lists' columns, seven
// full history sections, ten recent files) against a plain write and read of the same
// bytes, and against the Win32 profile service doing the same value by value.
//   bench_settings [FOLDER]
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "results/FileResultsList.h"
#include "results/SummaryResultsList.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

namespace {

// PerCall makes one untimed call so first-time costs such as creating a file stay out of the
// figure, then returns the mean in milliseconds of the timed calls; with runs of 200 and 50 ms
// elapsed it returns 0.25.
template <typename F>
double PerCall(int runs, F f) {
    f();  // warm-up
    double a = bench::NowMs();
    for (int i = 0; i < runs; ++i) f();
    return (bench::NowMs() - a) / runs;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = argc > 1 ? argv[1] : temp;
    // A trailing backslash is added so that the names below join cleanly: "D:\bench" gives
    // "D:\bench\bench_settings.cfg". An empty folder stays empty, leaving the names relative.
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    std::wstring path = folder + L"bench_settings.cfg";
    std::wstring plain = folder + L"bench_settings_plain.cfg";
    std::wstring profile = folder + L"bench_settings_profile.ini";

    auto options = std::make_unique<SearchOptions>();
    auto files = std::make_unique<FileResultsList>();
    auto summary = std::make_unique<SummaryResultsList>();
    files->Construct(nullptr, 0);
    summary->Construct(nullptr, 0);
    SettingsOwner owner(*options, files.get(), summary.get());
    owner.SettingsPath = path;
    wcscpy(options->BaseFolder, L"\"C:\\Program Files\";D:\\Projects\\burrowlantern");
    // Each of the seven history lists gets ten entries, and the recent-files list below gets ten
    // more.
    StringList* lists[] = {&options->History.BaseFolderMRU,       &options->History.WildcardMRU,
                           &options->History.FolderWildcardMRU,   &options->History.ExecludedFoldersMRU,
                           &options->History.FileContainsTextMRU, &options->History.FileContainsBinaryMRU,
                           &options->History.ExecludeExtensions};
    for (StringList* list : lists) {
        for (int i = 0; i < 10; ++i) list->Append((L"D:\\Some\\Longer\\Folder Name\\entry " + std::to_wstring(i)).c_str());
    }
    for (int i = 0; i < 10; ++i) owner.RecentConfigFiles.Append((L"C:\\Users\\me\\cfg" + std::to_wstring(i) + L".cfg").c_str());

    // One save before any timing writes the file whose bytes then serve as the payload for the
    // plain write and read and as the source of the profile keys.
    SaveSettings(owner);
    std::string bytes;
    ReadWholeFile(path.c_str(), bytes, 1 << 30);
    const int runs = 200;

    double save = PerCall(runs, [&] { SaveSettings(owner); });
    double load = PerCall(runs, [&] { LoadSettings(owner); });
    double plainWrite = PerCall(runs, [&] {
        // The handle closes when the lambda ends, and CREATE_ALWAYS truncates, so each call pays
        // for open, write and close.
        FileHandle h(
            CreateFileW(plain.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        WriteFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    });
    // The same bytes through the temporary-file-and-move replacement the saver uses.
    double safeWrite = PerCall(runs, [&] { ReplaceFileContents(plain.c_str(), bytes.data(), bytes.size()); });
    double plainRead = PerCall(runs, [&] {
        std::string back;
        ReadWholeFile(plain.c_str(), back, 1 << 30);
    });

    // The profile service, value by value, over the same keys.
    IniDocument doc;
    // The saved bytes are parsed only to list their sections and keys, which drive the profile
    // runs and give the value count.
    doc.ParseBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    int values = 0;
    for (const auto& s : doc.Sections()) values += static_cast<int>(s.Entries.size());
    // Every value is its own profile call, so these runs stay few, and PerCall adds one untimed
    // call.
    const int profileRuns = 3;
    double profileWrite = PerCall(profileRuns, [&] {
        // Deleting first makes each run build a fresh profile file rather than overwrite existing
        // values.
        DeleteFileW(profile.c_str());
        for (const auto& s : doc.Sections())
            for (const auto& e : s.Entries)
                WritePrivateProfileStringW(s.Name.c_str(), e.Key.c_str(), e.Value.c_str(), profile.c_str());
    });
    double profileRead = PerCall(profileRuns, [&] {
        // Values longer than 4096 characters come back cut short, which leaves the timing
        // unaffected.
        wchar_t value[4096];
        for (const auto& s : doc.Sections())
            for (const auto& e : s.Entries)
                GetPrivateProfileStringW(s.Name.c_str(), e.Key.c_str(), L"", value, 4096, profile.c_str());
    });

    printf("settings file: %zu bytes, %d values\n", bytes.size(), values);
    // The ratios divide the save time by each baseline: a save of 0.6 ms over a plain write of 0.2
    // ms prints 3.00.
    printf("save %.3f ms, plain write %.3f ms (ratio %.2f), same bytes replaced safely %.3f ms (ratio %.2f); "
           "profile service %.1f ms\n",
           save, plainWrite, save / plainWrite, safeWrite, save / safeWrite, profileWrite);
    printf("load %.3f ms, plain read %.3f ms, ratio %.2f; profile service %.1f ms\n", load, plainRead,
           load / plainRead, profileRead);
    // The three files are removed at the end.
    DeleteFileW(path.c_str());
    DeleteFileW(plain.c_str());
    DeleteFileW(profile.c_str());
    return 0;
}
