/*
 * Builds and removes an OddTree folder through "\\?\" paths, so that names such as "report.txt."
 * or "aux.txt" reach the file system exactly as written. Under Wine it also adds Unix links, FIFOs
 * and case twins by starting the Unix programs ln, mkfifo and cp. The constructor makes the root
 * and, under Wine, records its Unix name once. AddUnixLink, AddFifo and AddCaseTwin build on that
 * name through UnixPath and return false while it is empty. A started Unix program gives no usable
 * result, so RunUnix polls a check made from the Win32 side until the entry appears or disappears.
 * OddEntries fills the shared tree and records in Made and UnixEntries whether every step worked.
 */
#include "OddTree.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <vector>

#include "TempTree.h"
#include "base/Handles.h"

namespace testsupport {
namespace {

// The prefix turns off Win32 name normalization, so a trailing dot or space and a device name stay
// part of the name. The path must already be absolute.
std::wstring Verbatim(const std::wstring& path) { return L"\\\\?\\" + path; }

// Wine's own export: the Unix file name of a Windows path, allocated on the process heap.
std::string WineUnixName(const std::wstring& path) {
    using UnixNameFn = char*(CDECL*)(LPCWSTR);
    // The export is looked up only once per process. It is null outside Wine, which makes the
    // function return an empty string there.
    static UnixNameFn fn = reinterpret_cast<UnixNameFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!fn) return {};
    char* name = fn(path.c_str());
    if (!name) return {};
    std::string out = name;
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

// True when a search for the path itself finds an entry. The match ignores case.
bool Listed(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    return static_cast<bool>(FindHandle(FindFirstFileW(Verbatim(path).c_str(), &data)));
}

// The folder lists an entry of exactly this name, in this case.
bool ListedExactly(const std::wstring& path) {
    // The folder is listed and each name is compared with == because a search for the path itself
    // would also match "Report.txt" when asked for "report.txt".
    const size_t cut = path.find_last_of(L'\\');
    const std::wstring name = path.substr(cut + 1);
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW(Verbatim(path.substr(0, cut) + L"\\*").c_str(), &data));
    if (!find) return false;
    do {
        if (name == data.cFileName) return true;
    } while (FindNextFileW(find.get(), &data));
    return false;
}

// Wine starts a Unix program given by its Windows path. Its process handle tells
// nothing useful, so the effect is waited for (at most 10 s).
bool RunUnix(const char* program, const std::vector<std::string>& arguments, const std::function<bool()>& done) {
    std::wstring application = L"Z:" + Widen(program);
    for (wchar_t& c : application)
        if (c == L'/') c = L'\\';
    std::wstring commandLine = Widen(program);
    for (const std::string& a : arguments) commandLine += L" \"" + Widen(a) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    // The handles only need closing. The wrappers close them when the function returns.
    KernelHandle thread(process.hThread), child(process.hProcess);
    // Polls up to 200 times at 50 ms intervals, which is the 10 s limit. The last call to done()
    // decides the result, so an effect that lands during the final sleep still counts.
    for (int i = 0; i < 200 && !done(); ++i) Sleep(50);
    return done();
}

// Removes a folder and everything in it, passing each path through Verbatim so that odd names can
// still be deleted.
void RemoveVerbatim(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW(Verbatim(folder + L"\\*").c_str(), &data));
    if (find) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring full = folder + L"\\" + name;
            // Clears read-only and other attributes that would make the delete fail.
            SetFileAttributesW(Verbatim(full).c_str(), FILE_ATTRIBUTE_NORMAL);
            const DWORD attributes = data.dwFileAttributes;
            // A folder that is a reparse point is removed as an entry and is not entered, so the
            // folder it points to is not emptied.
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveVerbatim(full);
            else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryW(Verbatim(full).c_str());
            else
                DeleteFileW(Verbatim(full).c_str());
        } while (FindNextFileW(find.get(), &data));
        // The search handle is closed before the folder itself is removed, so no open handle on
        // the folder remains.
        find.reset();
    }
    RemoveDirectoryW(Verbatim(folder).c_str());
}

}  // namespace

bool OddTree::UnderWine() {
    // Detection rests only on ntdll exporting wine_get_version.
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

OddTree::OddTree() {
    // The counter is shared by every OddTree in the process, and the process id keeps names from
    // different test processes apart, e.g. "odd4120_0", "odd4120_1".
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring base = temp;
    if (!base.empty() && base.back() == L'\\') base.pop_back();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        root_ = base + L"\\odd" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(counter++);
        if (CreateDirectoryW(root_.c_str(), nullptr)) break;
    }
    if (UnderWine()) unixRoot_ = WineUnixName(root_);
}

OddTree::~OddTree() {
    if (!UnderWine()) {
        RemoveVerbatim(root_);
        return;
    }
    // RunUnix waits until Win32 no longer sees the root. If there is no Unix name or rm times out,
    // the folder is kept and only a note is printed.
    if (unixRoot_.empty() || !RunUnix("/usr/bin/rm", {"-rf", "--", unixRoot_}, [&] {
            return GetFileAttributesW(root_.c_str()) == INVALID_FILE_ATTRIBUTES;
        }))
        std::fprintf(stderr, "note: %s left in place (it may hold Unix links)\n", Narrow(root_).c_str());
}

// Each folder on the way is created first; a failure for a folder that already exists is ignored.
// For "data\sub\zero" this creates root\data, then root\data\sub.
bool OddTree::Add(const std::wstring& relative, const std::string& bytes) {
    std::wstring full = Path(relative);
    for (size_t i = root_.size() + 1; i < full.size(); ++i) {
        if (full[i] == L'\\') CreateDirectoryW(Verbatim(full.substr(0, i)).c_str(), nullptr);
    }
    // For a name ending in "\", the loop above has already created the folder, so the only
    // remaining step is to check that it is there.
    if (!relative.empty() && relative.back() == L'\\') return Listed(full.substr(0, full.size() - 1));
    FileHandle file(CreateFileW(Verbatim(full).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file) return false;
    DWORD written = 0;
    // Empty bytes skip WriteFile and leave an empty file, which still counts as success.
    return bytes.empty() || WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

bool OddTree::AddHardLink(const std::wstring& relative, const std::wstring& existing) {
    return CreateHardLinkW(Verbatim(Path(relative)).c_str(), Verbatim(Path(existing)).c_str(), nullptr) != 0;
}

std::string OddTree::UnixPath(const std::wstring& relative) const {
    if (unixRoot_.empty()) return {};
    // The relative path becomes UTF-8 with slashes, so "data\sub" gives unixRoot_ + "/data/sub".
    std::string path = unixRoot_ + "/" + Narrow(relative);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

bool OddTree::AddUnixLink(const std::wstring& relative, const std::string& target) {
    std::string link = UnixPath(relative);
    if (link.empty()) return false;
    // The "--" stops a name that begins with "-" from being read as an option. Success means Win32
    // can list the new link.
    return RunUnix("/usr/bin/ln", {"-s", "--", target, link}, [&] { return Listed(Path(relative)); });
}

bool OddTree::AddFifo(const std::wstring& relative) {
    std::string fifo = UnixPath(relative);
    if (fifo.empty()) return false;
    return RunUnix("/usr/bin/mkfifo", {"--", fifo}, [&] { return Listed(Path(relative)); });
}

bool OddTree::AddCaseTwin(const std::wstring& relative, const std::wstring& existing) {
    std::string twin = UnixPath(relative), original = UnixPath(existing);
    if (twin.empty() || original.empty()) return false;
    // Waits with ListedExactly: Listed would already succeed through the original, whose name
    // matches the twin when case is ignored.
    return RunUnix("/usr/bin/cp", {"--", original, twin}, [&] { return ListedExactly(Path(relative)); });
}

OddEntries::OddEntries() {
    const struct {
        const wchar_t* Name;
        const char* Bytes;
    } files[] = {
        {L"report.txt", "alpha"}, {L"report.txt.", "bravo"}, {L"report.txt ", "charl"}, {L"copy.txt", "bravo"},
        {L"aux.txt", "delta"},    {L"nul.txt", "delta"},     {L"con.txt", "echo1"},     {L"com1.txt", "foxtr"},
        {L"lpt1.txt", "foxtr"},   {L"sub\\twice.txt", "golf1"}, {L"sub\\zero", ""},     {L"sub\\fifo", ""},
        {L"sub\\copy.txt", "zulu1"}, {L"hard.txt", "hotel"},
    };
    // Made turns false if any single file fails, but every remaining file is still attempted.
    for (const auto& f : files) Made &= Tree.Add(std::wstring(L"data\\") + f.Name, f.Bytes);
    Made &= Tree.AddHardLink(L"data\\sub\\hard.txt", L"data\\hard.txt");
    if (OddTree::UnderWine()) {
        // The && chain stops at the first Unix entry that cannot be made, leaving UnixEntries
        // false. The folder link targets the Unix path of data\sub.
        UnixEntries = Tree.AddUnixLink(L"data\\zero", "/dev/zero") && Tree.AddFifo(L"data\\fifo") &&
                      Tree.AddUnixLink(L"data\\link", Tree.UnixPath(L"data\\sub"));
    }
}

}  // namespace testsupport
