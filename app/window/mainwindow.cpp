// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/mainwindow.h"

#include "app/window/guarded.h"
#include "app/window/windowhandlers.h"

#include "core/version.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QVBoxLayout>

namespace {

QString programTitle()
{
    return QStringLiteral("モサロ (ミロスタ) Ver.%1 by ブレンウィク")
        .arg(QLatin1StringView(release::shortVersion));
}

} // namespace

MainWindow::MainWindow()
{
    setWindowTitle(programTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window is exactly as large as its frame needs, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

MainWindow::~MainWindow()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void MainWindow::routeEvents(WindowHandlers* handlers)
{
    handlers_ = handlers;
    // Ctrl+V belongs to the whole window, so it is caught before the focused control, which may
    // still paste text of its own.
    qApp->installEventFilter(this);
}

void MainWindow::showProject(const QString& name)
{
    // Qt puts the mark where "[*]" stands while the window is modified; a literal "[*]" in the
    // name is doubled so that it stays text.
    QString shown = name;
    shown.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(QStringLiteral("%1[*] - %2").arg(shown, programTitle()));
}

void MainWindow::destroyWindow()
{
    destroyed_ = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (destroyed_ || !handlers_) {
        event->accept();
        return;
    }
    // The close steps end in destroyWindow(), whose own close() is refused while this close is
    // under way: this close is the one that ends the window, whichever way it was asked for.
    if (handlers_->isGenerating())
        event->ignore();
    else {
        runGuarded([this] { handlers_->on_closing(); });
        event->setAccepted(destroyed_);
    }
}

namespace {

// Images and copied files go to the list; text is left to the typing field with the focus.
bool isForTheList(const QMimeData* content)
{
    return content && (content->hasImage() || content->hasUrls());
}

} // namespace

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (!handlers_ || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        // A key press that the focused control ignores is delivered again to each of its parents;
        // only the first delivery, to the control with the focus, is the press itself.
        QWidget* focused = focusWidget();
        if (watched != (focused ? focused : this))
            break;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_V || key->modifiers() != Qt::ControlModifier ||
            key->isAutoRepeat() || !isForTheList(QGuiApplication::clipboard()->mimeData()))
            break;
        // The list's paste: a typing field would replace its selection with the empty text.
        runGuarded([this] { handlers_->on_ctrl_v(); });
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Files belong to the list wherever they are dropped: a typing field would otherwise
        // take the text that file managers offer alongside them.
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData() || !drop->mimeData()->hasUrls())
            break;
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop)
            runGuarded([&] { handlers_->dnd_drop(drop->mimeData()->urls()); });
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
