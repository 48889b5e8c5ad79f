// SPDX-License-Identifier: GPL-3.0-or-later
#include "pastedimages.h"

#include "core/failurereport.h"
#include "platform/platform.h"

#include <QFile>
#include <QImage>

#include <utility>

// Numbers the pasted images and writes each as a PNG into the folder asked for at that paste,
// remembering the paths it created. add() and skipNumber() advance one shared counter, so copied
// files use up numbers too. deleteWritten() touches remembered paths only, forgets them all and
// restarts the numbering.
PastedImages::PastedImages(std::function<QString()> folder)
    : folder_(std::move(folder))
{
}

void PastedImages::skipNumber()
{
    ++number_;
}

QString PastedImages::add(const QImage& image)
{
    ++number_;
    if (image.isNull())
        throw MosaroError::technical(QStringLiteral("the clipboard's image is empty"));
    const QString folder = folder_();
    for (;; ++number_) {
        const QString path =
            platform::joinPath(folder, QStringLiteral("Image-%1.png").arg(number_));
        QFile file(path);
        // NewOnly makes the open fail on an existing name: with Image-1.png there, the paste goes
        // to Image-2.png.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (image.save(&file, "PNG") && file.flush()) {
                written_.push_back(path);
                return path;
            }
            file.close();
            QFile::remove(path);
            throw MosaroError::technical(
                QStringLiteral("cannot save the pasted image as %1").arg(path), path);
        }
        // Only a taken name leads to the next number; a missing folder would fail for each one and
        // keep the loop running.
        if (!QFile::exists(path))
            throw MosaroError::technical(
                QStringLiteral("cannot create %1: %2").arg(path, file.errorString()), path);
    }
}

void PastedImages::deleteWritten(const QStringList& kept)
{
    for (const QString& path : std::exchange(written_, {})) {
        if (kept.contains(path))
            continue;
        QFile file(path);
        if (!file.remove())
            logFailure("pasted image not deleted",
                       MosaroError::technical(file.errorString(), path));
    }
    number_ = -1;
}
