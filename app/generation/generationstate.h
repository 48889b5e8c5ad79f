// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QScopedValueRollback>

// Whether a generation runs, the Word document's or the preview's PDF: the window then takes no
// input, keeps dropped files waiting and refuses to close.
class GenerationState {
public:
    bool running() const { return running_; }

    // Marks a generation as running for as long as it lives.
    class Running {
    public:
        explicit Running(GenerationState& state)
            : running_(state.running_, true)
        {
        }

    private:
        QScopedValueRollback<bool> running_;
    };

private:
    bool running_ = false;
};
