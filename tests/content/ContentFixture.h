/*
 * ContentTest owns a temporary tree, the test callbacks and an engine built on those callbacks,
 * and its constructor points the callbacks back at the engine so a pump can raise the stop flag.
 * Use copies a Criteria into the engine and prepares the values, so it runs before Test, which
 * passes a tree path to ContentFilter. Context then reads the last match's context bytes.
 */
#pragma once
// An engine set up for content tests, and the encodings the tests write files in.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "NullCallbacks.h"
#include "TempTree.h"
#include "engine/ContentSearch.h"
#include "engine/SearchEngine.h"

class TestCallbacks : public testsupport::NullCallbacks {
public:
    SearchEngine* Engine = nullptr;
    int Pumps = 0;
    int StopAfterPumps = -1;  // sets the stop flag at this pump
    void PumpMessages() override {
        ++Pumps;
        // A negative StopAfterPumps never stops; with 2, the flag is set on the second pump and on
        // every pump after it.
        if (Engine && StopAfterPumps >= 0 && Pumps >= StopAfterPumps) Engine->StopFlag = 1;
    }
};

struct Criteria {
    int mode = kContainsText;
    std::wstring text;
    int flag = 1;            // 1 contains, 2 doesn't contain
    bool multi = false;
    int andOr = 1;           // 1 Or, 2 And
    bool caseSensitive = false;
    int streams = 1;
};

class ContentTest : public ::testing::Test {
protected:
    ContentTest() { callbacks.Engine = &engine; }

    void Use(const Criteria& c) {
        SearchCriteria& k = engine.Criteria;
        k.FileContains = c.mode;
        // wcsncpy leaves no terminator when the text fills the buffer, so the last slot is zeroed
        // by hand.
        wcsncpy(k.FileContainsText, c.text.c_str(), kTextCapacity - 1);
        k.FileContainsText[kTextCapacity - 1] = 0;
        k.FileContainsFlag = c.flag;
        k.FileContainsMultiValues = c.multi ? 1 : 0;
        k.FileContainsMultiValuesAndOr = c.andOr;
        k.FileContainsCaseSensitive = c.caseSensitive ? 1 : 0;
        k.FileContainsStreamsMode = c.streams;
        // Runs after every field is set, so the values are built from the whole criteria.
        engine.PrepareValues();
    }

    bool Test(const std::wstring& relative) { return engine.ContentFilter(tree.Path(relative).c_str()); }

    std::string Context() const {
        // Copies the whole array, trailing zeros included, so it compares byte for byte with
        // Padded.
        return std::string(reinterpret_cast<const char*>(engine.LastMatch.Context), sizeof engine.LastMatch.Context);
    }

    testsupport::TempTree tree;
    TestCallbacks callbacks;
    // Declared after callbacks, so the callbacks are constructed before the engine that takes
    // them.
    SearchEngine engine{callbacks};
};

inline std::string Cp1252(const std::wstring& text) {
    // The first call, with no buffer, returns the needed length and the second fills the string;
    // an empty text gives an empty string.
    int n = WideCharToMultiByte(1252, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(1252, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

inline std::string Utf8(const std::wstring& text, bool bom = false) {
    return (bom ? std::string("\xEF\xBB\xBF") : std::string()) + testsupport::Narrow(text);
}

inline std::string Utf16(const std::wstring& text, bool bom = false) { return testsupport::Utf16Bytes(text, bom); }

// The 138-byte context as it should be: these bytes, then zeros.
inline std::string Padded(const std::string& bytes) {
    // Padded("x") is "x" followed by 137 zeros.
    std::string out = bytes.substr(0, kContextBytes);
    out.resize(138, '\0');
    return out;
}
