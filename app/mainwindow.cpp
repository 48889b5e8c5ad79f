// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow.h"

#include "guarded.h"
#include "mosaroapplication.h"

#include "core/failurereport.h"
#include "core/version.h"
#include "platform/platform.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QVBoxLayout>

MainWindow::MainWindow()
{
    setWindowTitle(QStringLiteral("モサロ (ミロスタ) Ver.%1 by ブレンウィク")
                       .arg(QLatin1StringView(release::shortVersion)));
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

void MainWindow::routeEvents(MosaroApplication* frame)
{
    frame_ = frame;
    iImage = 0;
    // Ctrl+V belongs to the whole window, so it is caught before the focused control, which may
    // still paste text of its own.
    qApp->installEventFilter(this);
}

void MainWindow::destroyWindow()
{
    destroyed_ = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (destroyed_ || !frame_) {
        event->accept();
        return;
    }
    // The close steps end in destroyWindow(), whose own close() is refused while this close is
    // under way: this close is the one that ends the window, whichever way it was asked for.
    if (frame_->isGenerating())
        event->ignore();
    else {
        runGuarded([this] { on_closing(); });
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
    if (!frame_ || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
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
        runGuarded([this] { on_ctrl_v(); });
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
            runGuarded([&] { frame_->dnd_drop(drop->mimeData()->urls()); });
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QString MainWindow::pastedImagePath(int number) const
{
    return platform::joinPath(platform::pastedImagesFolder(),
                              QStringLiteral("Image-%1.png").arg(number));
}

void MainWindow::on_ctrl_v()
{
    try {
        const QMimeData* content = QGuiApplication::clipboard()->mimeData();
        if (!content || (!content->hasImage() && !content->hasUrls()))
            return;
        ++iImage;
        // Copied files come as names, not as an image: the number is used up, nothing is added.
        if (!content->hasImage())
            return;
        const auto image = qvariant_cast<QImage>(content->imageData());
        if (image.isNull())
            throw MosaroError::technical(QStringLiteral("the clipboard's image is empty"));
        const QString path = writeNewPastedImage(image);
        pastedFiles_.push_back(path);
        frame_->insert(path);
    } catch (...) {
        // A paste that fails does nothing further.
        logFailure("paste not added");
    }
}

QString MainWindow::writeNewPastedImage(const QImage& image)
{
    // The file is created exclusively, so a user's own Image-N.png or one written by a second
    // running copy is never overwritten: its number is skipped.
    for (;; ++iImage) {
        const QString path = pastedImagePath(iImage);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (image.save(&file, "PNG") && file.flush())
                return path;
            file.close();
            QFile::remove(path);
            throw MosaroError::technical(
                QStringLiteral("cannot save the pasted image as %1").arg(path), path);
        }
        if (!QFile::exists(path))
            throw MosaroError::technical(QStringLiteral("cannot create %1").arg(path), path);
    }
}

void MainWindow::on_closing()
{
    // Only the files this run wrote go; whatever else carries the same names stays.
    for (const QString& path : pastedFiles_) {
        QFile file(path);
        if (!file.remove()) // a pasted image that cannot be deleted stays
            logFailure("pasted image kept", MosaroError::technical(file.errorString(), path));
    }
    pastedFiles_.clear();
    iImage = -1;
    frame_->commandExit();
}
