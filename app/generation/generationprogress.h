// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/dialogs.h"
#include "generation/generation.h"

#include <QObject>
#include <QProgressDialog>

// Shows how far a generation is, "n / N" with the file being placed, and lets the user cancel
// it. The window keeps repainting meanwhile, and only this box takes input.
class WindowProgress : public GenerationProgress {
public:
    explicit WindowProgress(QWidget* window);

    bool placing(qsizetype index, qsizetype total, const QString& path) override;

    // Takes the box off the screen, and keeps it from appearing by itself later.
    void close();

private:
    QProgressDialog dialog_;
};

// The boxes of a generation: each one closes the progress box first, so that it is never hidden
// behind the progress box and the keyboard answers it.
class BoxesOverProgress : public Dialogs {
public:
    BoxesOverProgress(Dialogs& boxes, WindowProgress& progress);

    void information(const QString& title, const QString& message) override;
    void error(const QString& title, const QString& message) override;
    Answer question(const QString& title, const QString& message) override;
    QString saveFileName(const QString& title, const QString& initialFolder,
                         const QList<FileType>& types, const QString& defaultSuffix) override;

private:
    Dialogs& boxes_;
    WindowProgress& progress_;
};

// While it lives, no click, key, wheel turn or drop reaches `window` or its controls: the
// generation lets events through to keep the screen alive, and nothing of the window may run
// inside it. Other windows (the progress box, message boxes) take input as usual.
class WindowInputBlock : public QObject {
public:
    explicit WindowInputBlock(QWidget& window);
    ~WindowInputBlock() override;
    WindowInputBlock(const WindowInputBlock&) = delete;
    WindowInputBlock& operator=(const WindowInputBlock&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
};
