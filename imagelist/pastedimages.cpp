// SPDX-License-Identifier: GPL-3.0-or-later
#include "pastedimages.h"

#include "core/log.h"
#include "platform/platform.h"

#include <QFile>
#include <QImage>

#include <stdexcept>
#include <utility>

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
        throw std::runtime_error("the clipboard's image is empty");
    const QString folder = folder_();
    for (;; ++number_) {
        const QString path =
            platform::joinPath(folder, QStringLiteral("Image-%1.png").arg(number_));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (image.save(&file, "PNG") && file.flush()) {
                written_.push_back(path);
                return path;
            }
            file.close();
            QFile::remove(path);
            throw std::runtime_error("cannot save the pasted image as " + path.toStdString());
        }
        if (!QFile::exists(path))
            throw std::runtime_error("cannot create " + path.toStdString() + ": " +
                                     file.errorString().toStdString());
    }
}

void PastedImages::deleteWritten()
{
    for (const QString& path : std::exchange(written_, {})) {
        if (!QFile::remove(path))
            qCWarning(lcMosaro, "pasted image %s not deleted", qUtf8Printable(path));
    }
    number_ = -1;
}
