#include "WalkTestSupport.h"

#include <cwchar>
#include <memory>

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
    Log.push_back(L"E " + Rel(entry.Folder) + L"|" + entry.Name + (entry.IsDirectory() ? L"\\" : L""));
    Entries.push_back(entry);
    EntryFolders.push_back(entry.Folder);
    if (OnEntry) OnEntry(entry);
}

void Recorder::AddFolderSummary(const FolderSummaryInput& input) {
    Log.push_back(L"Y " + Rel(input.Folder));
    Rows.push_back({Rel(input.Folder), *input.Own, *input.Subtree, *input.Entry, input.Depth});
}

void SetText(wchar_t* field, const std::wstring& text) {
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
    SetText(engine.Criteria.BaseFolder, tree.Root());
    if (setup) setup(engine.Criteria);
    rec.Engine = &engine;
    engine.Run();
    rec.Engine = nullptr;
    if (stopFlagAfter) *stopFlagAfter = engine.StopFlag;
    return rec.Log;
}
