// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/orderedworkers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Long enough for any worker on a loaded machine; only a fault ever waits this long.
constexpr auto PATIENCE = 30s;

// What the workers did, seen from the test's thread.
class Record {
public:
    void made(qsizetype index, std::thread::id thread, const void* state)
    {
        std::scoped_lock lock(mutex_);
        indices_.push_back(index);
        threads_.insert(thread);
        statesOf_[thread].insert(state);
        changed_.notify_all();
    }

    // Waits until `count` results have been made; false when they never are.
    bool waitForMade(qsizetype count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, PATIENCE,
                                 [&] { return qsizetype(indices_.size()) >= count; });
    }

    qsizetype madeCount() const
    {
        std::scoped_lock lock(mutex_);
        return qsizetype(indices_.size());
    }

    qsizetype highestMade() const
    {
        std::scoped_lock lock(mutex_);
        return indices_.empty() ? -1 : *std::max_element(indices_.begin(), indices_.end());
    }

    std::vector<qsizetype> indices() const
    {
        std::scoped_lock lock(mutex_);
        return indices_;
    }

    std::set<std::thread::id> threads() const
    {
        std::scoped_lock lock(mutex_);
        return threads_;
    }

    // Whether every thread kept one state of its own from item to item.
    bool oneStatePerThread() const
    {
        std::scoped_lock lock(mutex_);
        std::set<const void*> all;
        for (const auto& [thread, states] : statesOf_) {
            if (states.size() != 1)
                return false;
            all.insert(*states.begin());
        }
        return all.size() == statesOf_.size();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<qsizetype> indices_;
    std::set<std::thread::id> threads_;
    std::map<std::thread::id, std::set<const void*>> statesOf_;
};

// A gate that holds the workers inside `make` until it is opened.
class Gate {
public:
    void pass()
    {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }

    bool waitForWaiting(int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, PATIENCE, [&] { return waiting_ >= count; });
    }

    void open()
    {
        std::scoped_lock lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool open_ = false;
};

struct Counter {
    int items = 0;
};

using Workers = OrderedWorkers<qsizetype, Counter>;

Workers::Make recording(Record& record)
{
    return [&record](qsizetype index, Counter& state) {
        // Later items finish first now and then, so that the order taken is the pool's doing.
        if (index % 3 == 0)
            std::this_thread::sleep_for(2ms);
        ++state.items;
        record.made(index, std::this_thread::get_id(), &state);
        return index;
    };
}

class OrderedWorkersByThreads : public testing::TestWithParam<int> {};

TEST_P(OrderedWorkersByThreads, givesEveryResultOnceInItemOrder)
{
    constexpr qsizetype COUNT = 40;
    Record record;
    Workers workers(COUNT, GetParam(), recording(record));
    for (qsizetype index = 0; index < COUNT; ++index) {
        EXPECT_EQ(workers.taken(), index);
        EXPECT_EQ(workers.take(), index);
    }
    EXPECT_THROW(workers.take(), std::logic_error);
    std::vector<qsizetype> made = record.indices();
    std::sort(made.begin(), made.end());
    std::vector<qsizetype> once(COUNT);
    for (qsizetype index = 0; index < COUNT; ++index)
        once[std::size_t(index)] = index;
    EXPECT_EQ(made, once);
    EXPECT_TRUE(record.oneStatePerThread());
}

INSTANTIATE_TEST_SUITE_P(Threads, OrderedWorkersByThreads, testing::Values(1, 2, 3, 5),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Threads";
                         });

class OrderedWorkersAhead : public testing::TestWithParam<int> {};

// After each take the workers fill the window ahead of it, and go no further.
TEST_P(OrderedWorkersAhead, makesAtMostTwoMoreThanItsWorkersAheadOfTheOneTakenLast)
{
    const int threads = GetParam();
    const qsizetype window = threads + 2;
    constexpr qsizetype COUNT = 12;
    Record record;
    Workers workers(COUNT, threads, recording(record));
    for (qsizetype taken = 0; taken < COUNT; ++taken) {
        const qsizetype ahead = std::min(COUNT, taken + window);
        ASSERT_TRUE(record.waitForMade(ahead)) << "nothing made ahead of item " << taken;
        // A worker that would overstep the window has had time to.
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(record.highestMade(), ahead - 1) << "with " << taken << " taken";
        EXPECT_EQ(workers.take(), taken);
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, OrderedWorkersAhead, testing::Values(2, 3, 5),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Threads";
                         });

TEST(OrderedWorkers, makesEachResultOnTheOwnersThreadWhenTakenWithOneThread)
{
    Record record;
    Workers workers(5, 1, recording(record));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(record.madeCount(), 0) << "made before it was taken";
    for (qsizetype index = 0; index < 5; ++index) {
        EXPECT_EQ(workers.take(), index);
        EXPECT_EQ(record.madeCount(), index + 1);
    }
    EXPECT_EQ(record.threads(), std::set{std::this_thread::get_id()});
}

TEST(OrderedWorkers, startsNoMoreWorkersThanItems)
{
    Gate gate;
    Record record;
    Workers workers(2, 8, [&](qsizetype index, Counter& state) {
        gate.pass();
        record.made(index, std::this_thread::get_id(), &state);
        return index;
    });
    // Both items are in work at once, each on a thread of its own.
    ASSERT_TRUE(gate.waitForWaiting(2));
    gate.open();
    EXPECT_EQ(workers.take(), 0);
    EXPECT_EQ(workers.take(), 1);
    EXPECT_THROW(workers.take(), std::logic_error);
    EXPECT_EQ(record.threads().size(), 2u);
    EXPECT_EQ(record.indices().size(), 2u);

    Workers none(0, 4, recording(record));
    EXPECT_THROW(none.take(), std::logic_error);
}

// The owner may go at any point: the items in work finish, nothing starts beyond the window, and
// every result not taken goes with the workers.
TEST(OrderedWorkers, finishesTheItemsInWorkAndDropsTheRestWhenDestroyed)
{
    constexpr int THREADS = 3;
    Gate gate;
    std::atomic<int> started = 0;
    std::mutex resultsMutex;
    std::vector<std::weak_ptr<qsizetype>> results;
    {
        std::jthread opener; // joined after the workers have gone
        OrderedWorkers<std::shared_ptr<qsizetype>> workers(
            100, THREADS, [&](qsizetype index, std::monostate&) {
                ++started;
                if (index > 0)
                    gate.pass();
                auto result = std::make_shared<qsizetype>(index);
                std::scoped_lock lock(resultsMutex);
                results.push_back(result);
                return result;
            });
        EXPECT_EQ(*workers.take(), 0);
        ASSERT_TRUE(gate.waitForWaiting(THREADS));
        // Opened while the workers are being destroyed, with every worker inside an item.
        opener = std::jthread([&] {
            std::this_thread::sleep_for(100ms);
            gate.open();
        });
    }
    EXPECT_GE(started, THREADS + 1);
    EXPECT_LE(started, THREADS + 3) << "an item beyond the window started";
    std::scoped_lock lock(resultsMutex);
    EXPECT_EQ(results.size(), std::size_t(started)) << "an item in work was not finished";
    for (const std::weak_ptr<qsizetype>& result : results)
        EXPECT_TRUE(result.expired()) << "a result outlived its pool";
}

} // namespace
