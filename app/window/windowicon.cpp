// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/windowicon.h"

#include "core/paths.h"
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QWidget>

namespace {

bool trySetIcon(QWidget& window, const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    const QIcon icon(path);
    if (icon.availableSizes().isEmpty())
        return false;
    window.setWindowIcon(icon);
    return true;
}

} // namespace

void setProgramIcon(QWidget& window, const QString& startedAs, const QString& executableFolder)
{
    const QString separator = platform::pathSeparator();
    const QString data = QStringLiteral("data") + separator;
    const QString icon = QStringLiteral("icon.ico");

    for (const QString& path : {QStringLiteral("./data/icon.ico"), QStringLiteral("./icon.ico")}) {
        if (trySetIcon(window, path))
            break;
    }

    // The folder of the program as started is taken as the text that joins the working folder
    // and the start path, so an absolute start path names no folder and is passed over.
    const QString startedFolder = paths::parentFolder(QDir::currentPath() + u'/' + startedAs);
    const QString candidates[] = {
        startedFolder + separator + icon,
        startedFolder + separator + data + icon,
        executableFolder + separator + data + icon,
    };
    for (const QString& path : candidates) {
        if (trySetIcon(window, path))
            return;
    }
}
