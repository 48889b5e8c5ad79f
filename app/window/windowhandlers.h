// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QUrl>

// What the main window hands to the program inside it: the events that belong to the whole
// window rather than to the control they reach. The window runs the handlers of its events
// guarded.
class WindowHandlers {
public:
    // Whether a generation runs: the window then refuses to close.
    virtual bool isGenerating() const = 0;
    // Ctrl+V with an image or files on the clipboard, pressed over any control.
    virtual void on_ctrl_v() = 0;
    // Addresses dropped on any control.
    virtual void dnd_drop(const QList<QUrl>& urls) = 0;
    // The close request: the close steps, which end the window when they succeed.
    virtual void on_closing() = 0;

protected:
    ~WindowHandlers() = default;
};
