// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/pixelbudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace {

using namespace std::chrono_literals;

// Long enough for a share that may start to have started on a loaded machine; a share that waits
// when it should not fails the test only after this long.
constexpr auto STARTS = 30s;
// How long a waiting share is watched not to start.
constexpr auto KEEPS_WAITING = 200ms;

// A thread's share, whose giving back is counted.
struct CountedShare {
    // The callback holds `this`, so a CountedShare must stay where it was made; the atomic member
    // already rules out copying and moving.
    explicit CountedShare(PixelBudget& budget)
        : share(budget, [this] { ++givenBack; })
    {
    }
    // Declared before `share`, so it exists before the callback can run and outlives it. Atomic,
    // because shares are used from several threads.
    std::atomic<int> givenBack = 0;
    PixelBudget::Share share;
};

// The future's destructor waits for the thread. A share that is never let in would therefore hang
// the test at the end instead of only failing it.
std::future<void> startOnAnotherThread(CountedShare& thread, qint64 bytes)
{
    return std::async(std::launch::async, [&thread, bytes] { thread.share.startWork(bytes); });
}

TEST(PixelBudget, letsPicturesThatFitTogetherBeWorkedOnTogether)
{
    PixelBudget budget(100);
    CountedShare first(budget);
    CountedShare second(budget);
    first.share.startWork(60);
    EXPECT_EQ(startOnAnotherThread(second, 40).wait_for(STARTS), std::future_status::ready);
    EXPECT_EQ(first.givenBack + second.givenBack, 0);
}

// 60 + 30 are at work, so 50 has to wait. endWork(0) keeps nothing: after the second ends, 110 is
// still too much; after the first, 50 fits.
TEST(PixelBudget, letsAPictureWaitUntilTheOthersAtWorkLeaveRoom)
{
    PixelBudget budget(100);
    CountedShare first(budget);
    CountedShare second(budget);
    CountedShare third(budget);
    first.share.startWork(60);
    second.share.startWork(30);
    auto started = startOnAnotherThread(third, 50);
    EXPECT_EQ(started.wait_for(KEEPS_WAITING), std::future_status::timeout);
    second.share.endWork(0);
    EXPECT_EQ(started.wait_for(KEEPS_WAITING), std::future_status::timeout)
        << "60 + 50 is still more than 100";
    first.share.endWork(0);
    EXPECT_EQ(started.wait_for(STARTS), std::future_status::ready);
}

// 500 can never fit into 100, so it waits only until nothing else is at work.
TEST(PixelBudget, letsAPictureLargerThanTheBudgetGoAheadAlone)
{
    PixelBudget budget(100);
    CountedShare first(budget);
    CountedShare second(budget);
    first.share.startWork(10);
    auto started = startOnAnotherThread(second, 500);
    EXPECT_EQ(started.wait_for(KEEPS_WAITING), std::future_status::timeout);
    first.share.endWork(0);
    EXPECT_EQ(started.wait_for(STARTS), std::future_status::ready);
}

// The idle shares keep 50 + 30, and 60 more would make 140. Both must give back, although 60 + 30
// alone would fit.
TEST(PixelBudget, hasIdleThreadsGiveBackWhatTheyKeepWhenAPictureNeedsIt)
{
    PixelBudget budget(100);
    CountedShare idle(budget);
    CountedShare small(budget);
    CountedShare large(budget);
    idle.share.startWork(50);
    idle.share.endWork(50);
    small.share.startWork(30);
    EXPECT_EQ(idle.givenBack, 0) << "50 + 30 fit";
    small.share.endWork(30);

    large.share.startWork(60);
    EXPECT_EQ(idle.givenBack, 1);
    EXPECT_EQ(small.givenBack, 1);
}

TEST(PixelBudget, hasAThreadThatEndsWorkGiveBackWhatItKeepsWhileAnotherWaits)
{
    PixelBudget budget(100);
    CountedShare first(budget);
    CountedShare second(budget);
    first.share.startWork(70);
    auto started = startOnAnotherThread(second, 70);
    EXPECT_EQ(started.wait_for(KEEPS_WAITING), std::future_status::timeout);
    // Would keep 70, but the waiting 70 does not fit beside it, so the share gives back at once.
    first.share.endWork(70);
    EXPECT_EQ(started.wait_for(STARTS), std::future_status::ready);
    EXPECT_EQ(first.givenBack, 1);
}

} // namespace
