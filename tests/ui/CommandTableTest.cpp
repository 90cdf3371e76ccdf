// The command table as data: every rule, every mark's binding, the commands a running
// search lets through, and the Recent Config Files item texts.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "i18n/Strings.h"
#include "resources/resource.h"
#include "ui/CommandTable.h"
#include "ui/SearchRun.h"

namespace {

struct RuleCase {
    EnableRule Rule;
    CommandContext Context;
    bool Allowed;
};

const RuleCase kRuleCases[] = {
    {EnableRule::OneSelected, {1, 5, false}, true},
    {EnableRule::OneSelected, {1, 5, true}, true},
    {EnableRule::OneSelected, {2, 5, false}, false},
    {EnableRule::OneSelected, {0, 5, false}, false},
    {EnableRule::OneSelectedFile, {1, 5, false}, true},
    {EnableRule::OneSelectedFile, {1, 5, true}, false},
    {EnableRule::AnySelected, {0, 5, false}, false},
    {EnableRule::AnySelected, {3, 5, true}, true},
    {EnableRule::AnySelectedFile, {3, 5, false}, true},
    {EnableRule::AnySelectedFile, {3, 5, true}, false},
    {EnableRule::AnyRows, {0, 0, false}, false},
    {EnableRule::AnyRows, {0, 1, true}, true},
    {EnableRule::Always, {0, 0, true}, true},
};

}  // namespace

TEST(CommandTable, RulesFollowSelectionRowsModeAndSystem) {
    for (const RuleCase& c : kRuleCases)
        EXPECT_EQ(RuleAllows(c.Rule, c.Context), c.Allowed)
            << "rule " << static_cast<int>(c.Rule) << " with " << c.Context.Selected << " selected, "
            << c.Context.Rows << " rows, summary " << c.Context.Summary;
}

TEST(CommandTable, EachCommandHasOneEntryAndTheMenusCommandsAllHaveOne) {
    std::set<int> seen;
    for (const CommandDef& def : CommandTable()) {
        EXPECT_LE(def.First, def.Last);
        EXPECT_NE(def.Handler, nullptr) << def.First;
        for (int id = def.First; id <= def.Last; ++id) EXPECT_TRUE(seen.insert(id).second) << "twice: " << id;
        // A mark needs its preference; a radio group its base.
        if (def.Mark != MenuMark::None) {
            EXPECT_NE(def.Bound, nullptr) << def.First;
        }
        if (def.Mark == MenuMark::Radio) {
            EXPECT_EQ(def.Base + 1, def.First) << def.First;
        }
    }
    // Stop is the one command of a running search's menu bar; the placeholder does nothing.
    ASSERT_NE(FindCommand(IDM_STOP), nullptr);
    EXPECT_TRUE(CommandMayRun(*FindCommand(IDM_STOP), CommandContext{}, true));
    EXPECT_EQ(FindCommand(IDM_RECENT_PLACEHOLDER), nullptr);
    EXPECT_EQ(FindCommand(IDM_RECENT_FILE_FIRST + 10)->First, IDM_RECENT_FILE_FIRST);
    EXPECT_EQ(FindCommand(IDM_RECENT_FILE_FIRST + 11), nullptr);
}

TEST(CommandTable, RulesAreCheckedAgainWhenACommandArrives) {
    // A posted Delete in Summary Mode (the hidden file list may keep a selection) and any
    // file command while a search fills the list are refused.
    const CommandContext summary{2, 4, true}, files{2, 4, false};
    for (int id : {IDM_DELETE, IDM_RECYCLE, IDM_EXPLORER_CUT, IDM_OPEN_SELECTED_FILE, IDM_RENAME}) {
        ASSERT_NE(FindCommand(id), nullptr);
        EXPECT_FALSE(CommandMayRun(*FindCommand(id), summary, false)) << id;
        EXPECT_FALSE(CommandMayRun(*FindCommand(id), files, true)) << id;
    }
    EXPECT_TRUE(CommandMayRun(*FindCommand(IDM_DELETE), files, false));
    // Refresh (a restart) and the Search Options dialog may come during a search.
    EXPECT_TRUE(CommandMayRun(*FindCommand(IDM_REFRESH), files, true));
    EXPECT_TRUE(CommandMayRun(*FindCommand(IDM_SEARCH_OPTIONS), files, true));
    EXPECT_FALSE(CommandMayRun(*FindCommand(IDM_SHOW_TIME_IN_GMT), files, true));
    EXPECT_FALSE(CommandMayRun(*FindCommand(IDM_SAVE_FILES_INFO), {0, 4, false}, false));
}

TEST(CommandTable, RecentItemsShowTheirAgeAndEveryAmpersand) {
    EXPECT_EQ(RecentMenuText(0, L"C:\\cfg\\a.cfg"), L"&0   C:\\cfg\\a.cfg");
    EXPECT_EQ(RecentMenuText(9, L"C:\\R&D\\a&&b.cfg"), L"&9   C:\\R&&D\\a&&&&b.cfg");
    EXPECT_EQ(RecentMenuText(10, L"C:\\x&y.cfg"), L"C:\\x&&y.cfg");
    std::wstring longPath(2000, L'&');
    EXPECT_EQ(RecentMenuText(0, longPath.c_str()).size(), 1023u);
}

TEST(CommandTable, TheMissingRecentFileQuestionIsANumberedTextWithThePathOnALineOfItsOwn) {
    EXPECT_STREQ(GetText(30),
                 L"The configuration file does not exist:\r\n%s\r\n\r\nDo you want to remove it from the recent files "
                 L"list ?");
}

// What was asked while a search ran decides what follows its return; the window's going
// away wins over a close, a close over a restart, and the dialog's criteria over a plain
// repeat. Stop only ever reaches a running engine.
TEST(SearchRun, RequestsWhileASearchRunsDecideWhatFollowsIt) {
    using A = SearchRun::After;
    struct Case {
        const char* name;
        std::vector<char> requests;  // r restart, d restart from the dialog, c close, x release
        A after;
    } cases[] = {
        {"nothing", {}, A::Finish},
        {"restart", {'r'}, A::Restart},
        {"dialog then repeat", {'d', 'r'}, A::RestartFromDialog},
        {"repeat then dialog", {'r', 'd'}, A::RestartFromDialog},
        {"restart then close", {'r', 'c'}, A::Close},
        {"close then restart", {'c', 'r'}, A::Close},
        {"close then release", {'c', 'x'}, A::Release},
        {"release then restart", {'x', 'd'}, A::Release},
    };
    for (const Case& c : cases) {
        int stops = 0;
        SearchRun run([&] { ++stops; });
        run.Stop();
        run.RequestRestart(false);
        EXPECT_EQ(stops, 0) << c.name << ": nothing runs yet";
        ASSERT_TRUE(run.Begin()) << c.name;
        EXPECT_FALSE(run.Begin()) << c.name << ": never inside a running search";
        for (char r : c.requests) {
            if (r == 'r') run.RequestRestart(false);
            if (r == 'd') run.RequestRestart(true);
            if (r == 'c') run.RequestClose();
            if (r == 'x') run.RequestRelease();
        }
        EXPECT_EQ(stops > 0, !c.requests.empty()) << c.name << ": every request stops the engine";
        EXPECT_TRUE(run.Active()) << c.name;
        EXPECT_EQ(run.End(), c.after) << c.name;
        EXPECT_FALSE(run.Active()) << c.name;
        // The next search starts afresh.
        ASSERT_TRUE(run.Begin());
        EXPECT_EQ(run.End(), A::Finish) << c.name;
    }
}
