// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class WindowHandlers;

// The main window `root`: fixed in size, following what its frame needs. Its close request,
// Ctrl+V pressed over any of its controls (once) and files dropped on any of its controls go to
// the handlers of the program inside it.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    // Routes the close request, Ctrl+V and drops to `handlers` from now on.
    void routeEvents(WindowHandlers* handlers);

    // Names the project `name` in the title, with the mark of unsaved changes (windowModified).
    void showProject(const QString& name);

    // Ends the window for good: the event loop then ends with it.
    void destroyWindow();
    bool isDestroyed() const { return destroyed_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowHandlers* handlers_ = nullptr;
    bool destroyed_ = false;
};
