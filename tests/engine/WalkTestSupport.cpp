/*
 * Records each engine callback as a short log line, with paths under the tree root written from
 * "R", and runs one search over a temporary tree to return that log. Search hands the engine a
 * Recorder and sets BaseFolder to the tree root before the caller's setup runs. It exposes the
 * engine through Recorder::Engine only while Run executes. The folder-link helpers try the Windows
 * call first; under Wine they start the Unix ln or rm and poll until the link appears or
 * disappears.
 */
#include "WalkTestSupport.h"
#include "base/Handles.h"

#include <cwchar>
#include <memory>

// Replaces a leading root with "R": with root "C:\t", "C:\t\a" becomes "R\a". A null path logs as
// "(null)".
std::wstring Recorder::Rel(const wchar_t* path) const {
    std::wstring p = path ? path : L"(null)";
    if (p.compare(0, root_.size(), root_) == 0) p = L"R" + p.substr(root_.size());
    return p;
}

void Recorder::PumpMessages() {
    ++Pumps;
    if (OnPump) OnPump();
}

void Recorder::FolderStarted(const wchar_t* folder) {
    Log.push_back(L"S " + Rel(folder));
    if (OnFolder) OnFolder(folder);
}

void Recorder::AddEntry(const FoundEntry& entry) {
    // A folder entry gets a trailing backslash, as in "E R\sub|docs\"; Entries and EntryFolders
    // grow together, so one index pairs an entry with its folder.
    Log.push_back(L"E " + Rel(entry.Folder) + L"|" + entry.Name + (entry.IsDirectory() ? L"\\" : L""));
    Entries.push_back(entry);
    EntryFolders.push_back(entry.Folder);
    if (OnEntry) OnEntry(entry);
}

void Recorder::AddFolderSummary(const FolderSummaryInput& input) {
    Log.push_back(L"Y " + Rel(input.Folder));
    // The row holds the pointed-to totals and entry as values, so it stays usable after the
    // callback returns.
    Rows.push_back({Rel(input.Folder), *input.Own, *input.Subtree, *input.Entry, input.Depth});
}

void SetText(wchar_t* field, const std::wstring& text) {
    // Copies at most kTextCapacity - 1 characters and writes the terminator itself, so longer text
    // is cut instead of overrunning the field.
    wcsncpy(field, text.c_str(), kTextCapacity - 1);
    field[kTextCapacity - 1] = 0;
}

std::vector<std::wstring> Search(const testsupport::TempTree& tree, const std::function<void(SearchCriteria&)>& setup,
                                 Recorder* recorder, int* stopFlagAfter) {
    Recorder local(tree.Root());
    Recorder& rec = recorder ? *recorder : local;
    static std::unique_ptr<SearchOptions> live;  // the engine's live preferences
    if (!live) live = std::make_unique<SearchOptions>();
    SearchEngine engine(rec);
    // Set before setup, so setup may point the search elsewhere.
    SetText(engine.Criteria.BaseFolder, tree.Root());
    if (setup) setup(engine.Criteria);
    rec.Engine = &engine;
    engine.Run();
    // Cleared because engine is a local that ends with this call.
    rec.Engine = nullptr;
    if (stopFlagAfter) *stopFlagAfter = engine.StopFlag;
    return rec.Log;
}

namespace {

using UnixNameFn = char*(CDECL*)(const wchar_t*);

// Null when kernel32 has no such export, and callers then give up on the Unix route.
UnixNameFn WineUnixName() {
    return reinterpret_cast<UnixNameFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
}

std::wstring UnixPath(UnixNameFn toUnix, const std::wstring& path) {
    char* unix = toUnix(path.c_str());
    if (!unix) return {};
    std::wstring wide = testsupport::Widen(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return wide;
}

// Runs a Unix program from a Wine process (Wine starts such a file natively).
bool RunUnix(const wchar_t* program, const std::wstring& arguments) {
    std::wstring application;
    // Tries /usr/bin, then /bin; if neither exists, the last candidate is still passed on.
    for (const wchar_t* folder : {L"Z:\\usr\\bin\\", L"Z:\\bin\\"}) {
        application = std::wstring(folder) + program;
        if (GetFileAttributesW(application.c_str()) != INVALID_FILE_ATTRIBUTES) break;
    }
    std::wstring line = std::wstring(program) + L" " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    // The handle of a Unix process cannot be waited for: the caller polls for the outcome.
    KernelHandle thread(pi.hThread), process(pi.hProcess);
    return true;
}

bool IsFolderLink(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool WaitUntil(bool wanted, const std::wstring& link) {
    // Polls up to 500 times at 10 ms, about five seconds, for the link to reach the wanted state.
    for (int i = 0; i < 500; ++i) {
        if (IsFolderLink(link) == wanted) return true;
        Sleep(10);
    }
    return false;
}

}  // namespace

bool MakeFolderLink(const std::wstring& link, const std::wstring& target) {
    // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE: developer mode needs no privilege.
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2) && IsFolderLink(link))
        return true;
    UnixNameFn toUnix = WineUnixName();
    if (!toUnix) return false;
    std::wstring unixLink = UnixPath(toUnix, link), unixTarget = UnixPath(toUnix, target);
    if (unixLink.empty() || unixTarget.empty()) return false;
    // Wine hands the words to the Unix program as they are, quotes included.
    if (unixLink.find(L' ') != std::wstring::npos || unixTarget.find(L' ') != std::wstring::npos) return false;
    // ln -s takes the target first; the wait is needed because RunUnix returns without waiting.
    return RunUnix(L"ln", L"-s " + unixTarget + L" " + unixLink) && WaitUntil(true, link);
}

void RemoveFolderLink(const std::wstring& link) {
    // Done if the directory removal works or no folder link remains; only a surviving link goes to
    // rm.
    if (RemoveDirectoryW(link.c_str()) || !IsFolderLink(link)) return;
    if (UnixNameFn toUnix = WineUnixName()) {
        std::wstring unixLink = UnixPath(toUnix, link);
        if (!unixLink.empty() && unixLink.find(L' ') == std::wstring::npos && RunUnix(L"rm", unixLink))
            WaitUntil(false, link);
    }
}
