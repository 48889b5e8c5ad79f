// SPDX-License-Identifier: GPL-3.0-or-later
#include "privatehome.h"

#include <QFile>
#include <QImage>

// Puts test files into the temporary home folder; a failed save or open is reported through
// EXPECT_TRUE, which does not stop the test, so the path is returned even then.
QString PrivateHomeTest::makeImage(const QString& name, QSize size, QColor color) const
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString path = homePath(name);
    // QImage::save picks the format from the suffix of `name`.
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

QString PrivateHomeTest::makeFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = homePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}
