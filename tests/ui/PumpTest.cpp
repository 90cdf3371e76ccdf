// The window layer's pieces that the core reaches through its own interfaces.
#include <gtest/gtest.h>
#include <windows.h>

#include "../results/ResultsFixtures.h"
#include "results/FileResultsList.h"
#include "settings/SearchOptions.h"
#include "ui/CommonControls.h"
#include "ui/MessagePump.h"

TEST(CommonControls, ClassesRegister) { EXPECT_TRUE(InitCommonControlClasses()); }

// `PostQuitMessage(3)` queues a `WM_QUIT` that `PumpMessages` meets through the
// `ThreadMessagePump`: it sets `Engine.StopFlag` and leaves a `WM_QUIT` with exit code 3 in the
// queue, so the outer loop still ends.
TEST(MessagePump, KeepsTheQuitMessageForTheLoopAndStopsTheSearch) {
    SearchOptions options;
    resultstest::FakeView view(kFileColumnCount);
    FileResultsList list;
    list.Construct(&view, 1);
    ThreadMessagePump pump;
    list.SetMessagePump(&pump);
    PostQuitMessage(3);
    list.PumpMessages();
    EXPECT_EQ(list.Engine.StopFlag, 1);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST(PumpThrottle, LetsThroughOncePerPeriodAlsoWhenTheTickCountWraps) {
    const DWORD start = GetTickCount();
    PumpThrottle throttle(50);
    // 0x10 follows 0xFFFFFFF0 by an unsigned difference of 0x20, 32 ticks, under the period of 50,
    // so it is not due; 0x22 is 0x32, exactly 50, after it, so it is due again.
    struct Step {
        DWORD now;
        bool due;
    } steps[] = {
        {start, true},        {start + 49, false}, {start + 50, true},  {start + 99, false},
        {start + 100, true},  {0xFFFFFFF0u, true}, {0x10, false},       {0x22, true},
    };
    for (const Step& step : steps) EXPECT_EQ(throttle.Due(step.now), step.due) << step.now;
}

TEST(MessagePump, AListWithoutPumpLeavesTheQueueAlone) {
    SearchOptions options;
    resultstest::FakeView view(kFileColumnCount);
    FileResultsList list;
    list.Construct(&view, 1);
    PostQuitMessage(4);
    // Without `SetMessagePump`, `PumpMessages` takes nothing from the queue: the stop flag stays 0
    // and the `WM_QUIT` of `PostQuitMessage(4)` is still the next message.
    list.PumpMessages();
    EXPECT_EQ(list.Engine.StopFlag, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}
