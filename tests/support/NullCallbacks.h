#pragma once
// Engine callbacks that take every call and keep nothing; a test overrides the calls it
// records.
#include "engine/EngineTypes.h"

namespace testsupport {

class NullCallbacks : public EngineCallbacks {
public:
    void PumpMessages() override {}
    void FolderStarted(const wchar_t*) override {}
    void DuplicateCheckStarted() override {}
    void DuplicateCheckProgress(int, int) override {}
    void AddEntry(const FoundEntry&) override {}
    void AddFolderSummary(const FolderSummaryInput&) override {}
};

}  // namespace testsupport
