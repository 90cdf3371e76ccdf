#pragma once
// Drives the duplicate pass on candidates collected from real folders and records every
// callback the pass makes, so two passes can be compared event by event.
#include <windows.h>

#include <string>
#include <vector>

#include "TempTree.h"
#include "base/Handles.h"
#include "engine/Duplicates.h"
#include "engine/SearchEngine.h"

namespace dups {

struct Recorder : EngineCallbacks {
    std::vector<std::string> Events;
    std::vector<std::wstring> Paths;   // reported full paths, in order
    std::vector<int> Groups;           // their groups
    SearchEngine* StopEngine = nullptr;
    int StopAfterPumps = -1;           // set StopFlag at this pump call
    int Pumps = 0;

    void PumpMessages() override {
        if (StopEngine && Pumps++ == StopAfterPumps) StopEngine->StopFlag = 1;
    }
    void FolderStarted(const wchar_t*) override {}
    void DuplicateCheckStarted() override { Events.push_back("started"); }
    void DuplicateCheckProgress(int index, int count) override {
        Events.push_back("progress " + std::to_string(index) + "/" + std::to_string(count));
    }
    void AddEntry(const FoundEntry& e) override {
        std::wstring path = std::wstring(e.Folder) + L"|" + e.Name;
        char detail[200];
        snprintf(detail, sizeof detail, " g=%d a=%lx size=%llu w=%llu sod=%llu match=%d short=%s", e.DuplicateGroup,
                 static_cast<unsigned long>(e.Attributes), static_cast<unsigned long long>(e.Size()),
                 static_cast<unsigned long long>(e.LastWriteTime), static_cast<unsigned long long>(e.SizeOnDisk),
                 e.Match != nullptr, testsupport::Narrow(e.ShortName).c_str());
        Events.push_back("entry " + testsupport::Narrow(path) + detail);
        Paths.push_back(path);
        Groups.push_back(e.DuplicateGroup);
    }
    void AddFolderSummary(const FolderSummaryInput&) override {}
};

// One engine set to a duplicate mode, with its recorder.
struct PassRun {
    Recorder Calls;
    SearchEngine Engine{Calls};

    PassRun(int mode, int namesMode = 1, int compareMode = 1) {
        Engine.Criteria.SearchMode = mode;
        Engine.Criteria.DuplicateNamesMode = namesMode;
        Engine.Criteria.DuplicateNamesCompareMode = compareMode;
    }
    // Collects the entry at folder\name as the walk would hand it over; the folder text
    // handed over may differ from where the entry is (shownAs).
    void Collect(const std::wstring& folder, const std::wstring& name, const std::wstring& shownAs = {}) {
        wchar_t path[kPathCapacity];
        JoinFullPath(folder.c_str(), name.c_str(), path);
        DirEntry entry;
        FetchDirEntry(path, entry);
        Engine.Collect(entry, (shownAs.empty() ? folder : shownAs).c_str());
    }
    // Every entry under folder, files first then subfolders, depth first.
    void CollectTree(const std::wstring& folder, const std::wstring& shownAs) {
        std::vector<std::wstring> files, folders;
        WIN32_FIND_DATAW fd;
        FindHandle h(FindFirstFileW((folder + L"\\*").c_str(), &fd));
        if (!h) return;
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? folders : files).push_back(name);
        } while (FindNextFileW(h.get(), &fd));
        h.reset();
        for (const auto& f : files) Collect(folder, f, shownAs);
        for (const auto& f : folders) {
            Collect(folder, f, shownAs);
            CollectTree(folder + L"\\" + f, shownAs + L"\\" + f);
        }
    }
    // Full paths reported with group g, in report order.
    std::vector<std::wstring> Group(int g) const {
        std::vector<std::wstring> out;
        for (size_t i = 0; i < Calls.Paths.size(); ++i)
            if (Calls.Groups[i] == g) out.push_back(Calls.Paths[i]);
        return out;
    }
};

}  // namespace dups
