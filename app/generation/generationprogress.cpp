// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/generation/generationprogress.h"

#include "core/paths.h"
#include "core/usermessages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

// Keeps the user informed during a generation that runs on the GUI thread. The generation calls
// placing() for a file, which updates the box, lets events through and returns false once the user
// has cancelled. Because events run inside the generation, WindowInputBlock filters input to the
// main window for its lifetime, and BoxesOverProgress closes the progress box before it passes a
// message on.
WindowProgress::WindowProgress(QWidget* window)
    : dialog_(window)
{
    dialog_.setWindowTitle(BOX_TITLE);
    dialog_.setCancelButtonText(QStringLiteral("キャンセル"));
    dialog_.setWindowModality(Qt::ApplicationModal);
    // With both off, the box does not reset or hide itself when its value reaches the maximum;
    // close() does that.
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    // Short generations finish before the box would be worth showing.
    dialog_.setMinimumDuration(500);
}

bool WindowProgress::placing(qsizetype index, qsizetype total, const QString& path)
{
    dialog_.setMaximum(int(total));
    // The arguments go in together in one pass, so a file name that contains "%1" stays as it is.
    // Index 0 of 12 shows "1 / 12".
    dialog_.setLabelText(
        QStringLiteral("%1 / %2\n%3")
            .arg(QString::number(index + 1), QString::number(total), paths::baseName(path)));
    // The value counts the files already done: 11 while the last of 12 is placed.
    dialog_.setValue(int(index));
    // Lets a click on the cancel button arrive before wasCanceled() is read.
    QCoreApplication::processEvents();
    return !dialog_.wasCanceled();
}

void WindowProgress::close()
{
    // reset() also stops the timer that would show a box not yet shown.
    dialog_.reset();
    // Needed besides reset(), which leaves a visible box on the screen when auto close is off.
    dialog_.hide();
}

BoxesOverProgress::BoxesOverProgress(Dialogs& boxes, WindowProgress& progress)
    : boxes_(boxes)
    , progress_(progress)
{
}

void BoxesOverProgress::information(const QString& title, const QString& message)
{
    progress_.close();
    boxes_.information(title, message);
}

void BoxesOverProgress::error(const QString& title, const QString& message)
{
    progress_.close();
    boxes_.error(title, message);
}

Dialogs::Answer BoxesOverProgress::question(const QString& title, const QString& message)
{
    progress_.close();
    return boxes_.question(title, message);
}

QString BoxesOverProgress::saveFileName(const QString& title, const QString& initialFolder,
                                        const QList<FileType>& types, const QString& defaultSuffix)
{
    progress_.close();
    return boxes_.saveFileName(title, initialFolder, types, defaultSuffix);
}

WindowInputBlock::WindowInputBlock(QWidget& window)
    : window_(window)
{
    // A filter on the application object sees an event before its receiver does.
    QCoreApplication::instance()->installEventFilter(this);
}

WindowInputBlock::~WindowInputBlock()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool WindowInputBlock::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        // True stops the event here. The type test must come before the cast, which holds for
        // widgets alone. Paint and timer events take the default branch, so the window still
        // redraws.
        return watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == &window_;
    default:
        return false;
    }
}
