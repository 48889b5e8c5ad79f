// SPDX-License-Identifier: GPL-3.0-or-later
#include "appfixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

QStringList pickFromListMenu(QListView* list, const QString& text)
{
    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                offered.append(action->text());
        }
        for (QAction* action : menu->actions()) {
            if (action->text() != text)
                continue;
            const QPointF at = menu->actionGeometry(action).center();
            const QPointF global = menu->mapToGlobal(at);
            QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, {}, {});
            QCoreApplication::sendEvent(menu, &move);
            QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                              {});
            QCoreApplication::sendEvent(menu, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, {}, {});
            QCoreApplication::sendEvent(menu, &release);
            return;
        }
        menu->close();
    });
    QWidget* viewport = list->viewport();
    const QPoint at(20, 5);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &rightClick);
    return offered;
}

AppTest::AppTest()
    : homeVariable_("HOME", QFile::encodeName(home.path()))
    , tempVariable_("TMPDIR", QFile::encodeName(tempFolder()))
{
    QDir(home.path()).mkdir(QStringLiteral("Desktop"));
    QDir(home.path()).mkdir(QStringLiteral("tmp"));
    store.emplace(settingsFile());
}

AppTest::~AppTest()
{
    // The window goes while the home is still this process's.
    root.reset();
}

MosaroApplication& AppTest::start(const QStringList& arguments)
{
    root = std::make_unique<MainWindow>();
    frame = new MosaroApplication(*root, {dialogs, *store, programFolder, thumbnails}, arguments);
    root->routeEvents(frame);
    settle();
    return *frame;
}

void AppTest::settle()
{
    QElapsedTimer waited;
    waited.start();
    while (frame->busy() && waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    EXPECT_FALSE(frame->busy()) << "the window's additions did not end";
}

MosaroApplication& AppTest::restart(const QStringList& arguments)
{
    root.reset();
    return start(arguments);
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
    dialogs.shown.clear();
    return messages;
}
