// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class MosaroApplication;
class QImage;

// The main window `root`: fixed in size, following what its frame needs. Its close request runs
// on_closing, Ctrl+V, pressed over any of its controls, runs on_ctrl_v once, and files dropped on
// any of its controls go to the frame's list.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    // Routes the close request and Ctrl+V to their handlers; from then on the window's frame is
    // `frame`. Sets the paste counter to 0.
    void routeEvents(MosaroApplication* frame);

    // Ends the window for good: the event loop then ends with it.
    void destroyWindow();
    bool isDestroyed() const { return destroyed_; }

    // Saves an image from the clipboard as the next pasted image and adds it to the list.
    void on_ctrl_v();
    // Deletes the pasted images, then runs the exit command.
    void on_closing();

    // The number of the last pasted image: 0 before the first paste, -1 after the close request.
    int iImage = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString pastedImagePath(int number) const;
    // Writes `image` under the first free Image-N.png from iImage on, leaving iImage at that N.
    QString writeNewPastedImage(const QImage& image);

    MosaroApplication* frame_ = nullptr;
    // The pasted images this run wrote: the only files the close deletes.
    std::vector<QString> pastedFiles_;
    bool destroyed_ = false;
};
