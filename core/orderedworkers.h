// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

// Makes the results for items 0 .. count - 1 on worker threads while its owner takes them one by
// one in item order. At most `threads` + 2 items are ahead of the one taken last, whether in work
// or done, so the memory they hold stays bounded whatever the count. Each worker keeps a `State`
// of its own from item to item (reusable buffers, say). With fewer than two threads nothing runs
// in the background: each result is made on the owner's thread when it is taken.
//
// `make` must not throw: a failure belongs in the result, to be raised where it is taken.
// Destroying the workers lets the items in work finish and drops every result not taken.
template <typename Result, typename State = std::monostate> class OrderedWorkers {
public:
    using Make = std::function<Result(qsizetype index, State& state)>;

    OrderedWorkers(qsizetype count, int threads, Make make)
        : count_(count)
        , window_(qsizetype(std::max(threads, 1)) + 2)
        , make_(std::move(make))
        , slots_(std::size_t(window_))
    {
        if (threads <= 1)
            return;
        const qsizetype workers = std::min(qsizetype(threads), count_);
        workers_.reserve(std::size_t(workers));
        for (qsizetype i = 0; i < workers; ++i)
            workers_.emplace_back([this](std::stop_token stop) { work(stop); });
    }

    ~OrderedWorkers()
    {
        for (std::jthread& worker : workers_)
            worker.request_stop();
        workers_.clear();
    }

    OrderedWorkers(const OrderedWorkers&) = delete;
    OrderedWorkers& operator=(const OrderedWorkers&) = delete;

    // How many results have been taken: the index of the next one.
    qsizetype taken() const
    {
        std::scoped_lock lock(mutex_);
        return taken_;
    }

    // The next result in item order, waiting while it is in work. Throws std::logic_error once
    // every result has been taken.
    Result take()
    {
        std::unique_lock lock(mutex_);
        if (taken_ >= count_)
            throw std::logic_error("every result has been taken");
        if (workers_.empty())
            return make_(taken_++, ownState_);
        std::optional<Result>& slot = slotOf(taken_);
        changed_.wait(lock, [&] { return slot.has_value(); });
        Result result = std::move(*slot);
        slot.reset();
        ++taken_;
        changed_.notify_all();
        return result;
    }

private:
    std::optional<Result>& slotOf(qsizetype index) { return slots_[std::size_t(index % window_)]; }

    // Claims the items in order, never more than the window ahead of the owner, and files each
    // result in its slot. An item in work is finished even when a stop is asked for.
    void work(std::stop_token stop)
    {
        State state;
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, stop,
                          [&] { return claimed_ == count_ || claimed_ < taken_ + window_; });
            if (stop.stop_requested() || claimed_ == count_)
                return;
            const qsizetype index = claimed_++;
            lock.unlock();
            Result result = make_(index, state);
            lock.lock();
            slotOf(index).emplace(std::move(result));
            changed_.notify_all();
        }
    }

    const qsizetype count_;
    const qsizetype window_;
    const Make make_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    // Results done and not yet taken, each at its index modulo the window.
    std::vector<std::optional<Result>> slots_;
    qsizetype claimed_ = 0; // items handed to a worker so far
    qsizetype taken_ = 0;   // results handed to the owner so far
    State ownState_;        // for the results made when taken
    // Last, so that the workers are stopped and joined before anything they use goes.
    std::vector<std::jthread> workers_;
};
