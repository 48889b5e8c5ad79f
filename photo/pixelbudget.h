// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

// Memory that threads working on pictures at the same time may take together. Each thread holds a
// Share: while it works on a picture, what that picture takes; between pictures, what it keeps
// for the next one. A share that starts work waits while its picture does not fit beside what the
// others hold, and has the idle ones give back what they keep; a share alone at work always goes
// ahead, however large its picture, so that no thread waits for ever. Safe to use from several
// threads at once; each share from its own thread.
class PixelBudget {
public:
    explicit PixelBudget(qint64 bytes);
    PixelBudget(const PixelBudget&) = delete;
    PixelBudget& operator=(const PixelBudget&) = delete;

    class Share;

private:
    const qint64 limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Share*> shares_;
    qint64 held_ = 0; // by all shares
    int atWork_ = 0;
    int waiting_ = 0;
};

class PixelBudget::Share {
public:
    // `giveBack` frees what the thread keeps between pictures. The budget calls it, from any
    // thread, only while the share is not at work.
    Share(PixelBudget& budget, std::function<void()> giveBack);
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;
    ~Share();

    // Holds `bytes` for a picture, once they fit beside what the other shares hold or no other
    // share is at work.
    void startWork(qint64 bytes);
    // Holds `kept` bytes from now until the next picture; nothing, having given them back, when
    // another share is waiting.
    void endWork(qint64 kept);

private:
    void giveBack(); // with the budget's mutex held

    PixelBudget& budget_;
    const std::function<void()> giveBack_;
    qint64 held_ = 0;
    bool atWork_ = false;
};
