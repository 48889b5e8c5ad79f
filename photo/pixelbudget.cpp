// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo/pixelbudget.h"

#include <algorithm>
#include <utility>

// Counts the bytes held by the registered shares against one limit, with every count changed under
// the budget's mutex. A share alternates startWork, which may wait, with endWork; endWork and the
// destructor update the total and wake the waiting shares to test again.
PixelBudget::PixelBudget(qint64 bytes)
    : limit_(bytes)
{
}

PixelBudget::Share::Share(PixelBudget& budget, std::function<void()> giveBack)
    : budget_(budget)
    , giveBack_(std::move(giveBack))
{
    const std::lock_guard lock(budget_.mutex_);
    budget_.shares_.push_back(this);
}

PixelBudget::Share::~Share()
{
    {
        const std::lock_guard lock(budget_.mutex_);
        budget_.shares_.erase(std::find(budget_.shares_.begin(), budget_.shares_.end(), this));
        budget_.held_ -= held_;
        if (atWork_)
            --budget_.atWork_;
    }
    budget_.changed_.notify_all();
}

void PixelBudget::Share::startWork(qint64 bytes)
{
    std::unique_lock lock(budget_.mutex_);
    const auto fits = [&] {
        // This share's kept bytes are replaced, not added: with limit 100, 80 held, 20 of them
        // here, a picture of 40 fits (80 - 20 + 40).
        return budget_.atWork_ == 0 || budget_.held_ - held_ + bytes <= budget_.limit_;
    };
    if (budget_.held_ - held_ + bytes > budget_.limit_) {
        for (Share* share : budget_.shares_) {
            if (share != this && !share->atWork_)
                share->giveBack();
        }
    }
    if (!fits()) {
        ++budget_.waiting_;
        budget_.changed_.wait(lock, fits);
        --budget_.waiting_;
    }
    budget_.held_ += bytes - held_;
    held_ = bytes;
    atWork_ = true;
    ++budget_.atWork_;
}

void PixelBudget::Share::endWork(qint64 kept)
{
    {
        const std::lock_guard lock(budget_.mutex_);
        atWork_ = false;
        --budget_.atWork_;
        budget_.held_ += kept - held_;
        held_ = kept;
        // Runs after `held_` is set, so that giveBack subtracts exactly `kept`.
        if (budget_.waiting_ > 0)
            giveBack();
    }
    budget_.changed_.notify_all();
}

void PixelBudget::Share::giveBack()
{
    if (held_ == 0)
        return;
    // Runs with the mutex held, so the callback must not call back into the budget.
    giveBack_();
    budget_.held_ -= held_;
    held_ = 0;
}
