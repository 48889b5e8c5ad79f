// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/mainwindow.h"
#include "app/window/mosaroapplication.h"
#include "app/window/qtdialogs.h"
#include "app/window/windowicon.h"

#include "platform/platform.h"
#include "settings/settingsstore.h"

#include <QApplication>

// Builds the program's objects, connects them and runs the event loop. The frame is a child of
// `root`, which deletes it, so the dialogs and the store it uses are declared before `root` and
// outlive both.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    installJapaneseQtTexts(app);
    QStringList arguments = QApplication::arguments();
    // Taking off the program's own path leaves only the files to add.
    const QString startedAs = arguments.takeFirst();

    QtDialogs dialogs;
    SettingsStore store;
    MainWindow root;
    dialogs.setParentWindow(&root);
    setProgramIcon(root, startedAs, platform::programFolder());

    auto* frame =
        new MosaroApplication(root, {dialogs, store, platform::programFolder()}, arguments);
    root.routeEvents(frame);
    root.show();
    return QApplication::exec();
}
