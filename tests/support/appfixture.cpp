// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

// Drives a real window the way a person does: Qt mouse, key, drag and drop events go to its
// widgets, and what comes of them is read back. start() has to run before the helpers that use
// frame or root, since it creates both and then settles. The list helpers take any QListView and
// send their events to its viewport. The settings store and the scripted dialogs belong to the
// test, not to the window, so they carry over a restart().
std::unique_ptr<QMimeData> pickUpEntries(QListView* list, int row)
{
    QWidget* viewport = list->viewport();
    const QPoint start = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QTest::mouseMove(viewport, start + QPoint(1, 0));
    // With a start distance of 10 pixels the first move goes 1 pixel aside, too short for a drag,
    // and this one goes 12, past the limit.
    QTest::mouseMove(viewport, start + QPoint(QApplication::startDragDistance() + 2, 0));
    auto carried = std::make_unique<QMimeData>();
    const QList<QDrag*> drags = list->findChildren<QDrag*>();
    EXPECT_EQ(drags.size(), 1) << "the press and move start one drag";
    // A drag owns its mime data, so the bytes are copied out before the delete. Deleting it also
    // keeps a later call on the same list from counting it again.
    for (QDrag* drag : drags) {
        for (const QString& format : drag->mimeData()->formats())
            carried->setData(format, drag->mimeData()->data(format));
        delete drag;
    }
    return carried;
}

// The answer comes from the move event, not from the drop, which is sent even when the move was
// refused.
bool dropOnList(QListView* list, const QMimeData& carried, QPoint at)
{
    QWidget* viewport = list->viewport();
    QDragEnterEvent enter(at, Qt::MoveAction, &carried, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::MoveAction, &carried, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(at, Qt::MoveAction, &carried, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    return move.isAccepted();
}

QStringList pickFromListMenu(QListView* list, const QString& text)
{
    QStringList offered;
    // Set before the right click because the function relies on the menu running its own event
    // loop inside that click: the timer fires there, fills `offered`, and ends the menu so that
    // the click can return.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                offered.append(action->text());
        }
        for (QAction* action : menu->actions()) {
            // The text must match exactly, including any `&` that marks a shortcut letter. The
            // first match is clicked.
            if (action->text() != text)
                continue;
            const QPointF at = menu->actionGeometry(action).center();
            const QPointF global = menu->mapToGlobal(at);
            // The move makes the entry the menu's current one; a menu triggers an entry on release
            // only when it is current.
            QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, {}, {});
            QCoreApplication::sendEvent(menu, &move);
            QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                              {});
            QCoreApplication::sendEvent(menu, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, {}, {});
            QCoreApplication::sendEvent(menu, &release);
            return;
        }
        // No entry has this text: the menu is closed so that its loop ends, and the caller still
        // gets the texts offered.
        menu->close();
    });
    QWidget* viewport = list->viewport();
    const QPoint at(20, 5);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &rightClick);
    return offered;
}

// `home` belongs to the base class, so it exists before the variables are set from its path. The
// folders are made after that, in the body.
AppTest::AppTest()
    : homeVariable_("HOME", QFile::encodeName(home.path()))
    , tempVariable_("TMPDIR", QFile::encodeName(tempFolder()))
{
    QDir(home.path()).mkdir(QStringLiteral("Desktop"));
    QDir(home.path()).mkdir(QStringLiteral("tmp"));
    store.emplace(settingsFile());
}

// Members are destroyed in reverse order, and the two environment variables are declared after
// `root`. Without the reset here they would be put back before the window is gone.
AppTest::~AppTest()
{
    // The window goes while the home is still this process's.
    root.reset();
}

// The program folder, thumbnail makers and recovery folder are handed over here, so a test that
// wants others sets them before this call.
MosaroApplication& AppTest::start(const QStringList& arguments)
{
    root = std::make_unique<MainWindow>();
    frame = new MosaroApplication(
        *root, {dialogs, *store, programFolder, thumbnails, rowThumbnails, recoveryFolder},
        arguments);
    root->routeEvents(frame);
    settle();
    return *frame;
}

// Returns at once when nothing is pending. Running out of time records a failure but does not stop
// the test.
void AppTest::settle()
{
    QElapsedTimer waited;
    waited.start();
    while (frame->busy() && waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents() returns early when no event waits, so the short sleep keeps the loop
        // from taking a whole processor while other threads work.
        QThread::msleep(1);
    }
    EXPECT_FALSE(frame->busy()) << "the window's additions did not end";
}

MosaroApplication& AppTest::restart(const QStringList& arguments)
{
    // The old window has to go first: the assignment in start() alone would build the new one
    // while the old still existed.
    root.reset();
    return start(arguments);
}

MosaroApplication& AppTest::startShown(const QStringList& arguments)
{
    MosaroApplication& app = root ? restart(arguments) : start(arguments);
    root->show();
    root->activateWindow();
    // press() and typeText() need a focus widget, and Qt reports none while no window of the
    // program is active.
    EXPECT_TRUE(QTest::qWaitForWindowActive(root.get()));
    return app;
}

QString AppTest::desktopPath(const QString& name) const
{
    return home.filePath(QStringLiteral("Desktop/") + name);
}

QStringList AppTest::tempFiles() const
{
    return QDir(tempFolder()).entryList(QDir::Files | QDir::Hidden);
}

QStringList AppTest::takeMessages()
{
    QStringList messages;
    for (const ScriptedDialogs::Shown& box : dialogs.shown)
        messages.append(box.message);
    // Cleared so that the next call gives just the messages shown after this one.
    dialogs.shown.clear();
    return messages;
}

void AppTest::clickEntry(int row, Qt::KeyboardModifiers modifiers)
{
    QListView* list = frame->listbox_01;
    // Scrolled into view first, as a person brings an entry into sight before clicking it.
    list->scrollTo(list->model()->index(row, 0));
    const QRect entry = list->visualRect(list->model()->index(row, 0));
    // A row that does not exist has an empty rectangle. The assertion leaves this function alone;
    // the calling test runs on.
    ASSERT_TRUE(entry.isValid()) << row;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, entry.center());
}

void AppTest::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key, modifiers);
}

void typeText(const QString& text)
{
    for (const QChar character : text) {
        // Asked anew for each character, since a key may move the focus, as Enter can.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (character == u'\n')
            QTest::keyClick(focused, Qt::Key_Return);
        else if (character.unicode() < 128)
            QTest::keyClick(focused, char(character.unicode()));
        else // a key without a Qt name
            QTest::sendKeyEvent(QTest::Click, focused, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
    }
}

// The click into the field must move the focus there before typing starts, or the keys would go to
// another widget.
void AppTest::typeRemark(int row, const QString& text)
{
    clickEntry(row);
    QWidget* viewport = frame->remarkField->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), frame->remarkField);
    for (const QChar character : text)
        QTest::keyClick(frame->remarkField, char(character.unicode()));
}

void AppTest::dropFiles(const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    QWidget* target = frame->listbox_01->viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
    QCoreApplication::processEvents();
    // Called directly, so the test need not wait for a timer.
    frame->drop_check(); // the poll's turn
}
