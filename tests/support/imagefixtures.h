// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scopedenvironment.h"

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// Test images made on the spot, and a private temporary folder that stands in for the system's.
namespace imagefixtures {

// Points TMPDIR, and with it QDir::tempPath(), at an empty folder of its own for its lifetime,
// so that a test sees every file that the code under test leaves in the temporary folder. Source
// images go beside it, in sourcePath().
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    QString sourcePath(const QString& name) const;
    QString tempFolder() const;
    // The names of the files in the temporary folder.
    QStringList leftovers() const;
    // Makes TMPDIR name `path` instead, a folder or not.
    void pointTempAt(const QString& path);

private:
    QTemporaryDir root_;
    std::optional<ScopedEnvironment> tmpDir_;
};

// A picture of `size` in blue whose top-left third is red: where the red corner ends up shows how
// the picture was turned.
QImage markedPicture(QSize size);

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight, None };
// The one corner that is red, or None when that is not exactly one.
Corner redCorner(const QImage& picture);
const char* cornerName(Corner corner);

// Random colours from a fixed seed: a picture that no encoder can make much smaller.
QImage noise(QSize size, unsigned seed = 1);

// The bytes that Qt's encoder for `format` makes of `picture`, stored with the turn
// `transformation` for a viewer to apply where the format can say so.
QByteArray
encoded(const QImage& picture, const char* format,
        QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone);

void writeFile(const QString& path, const QByteArray& bytes);

// Stores the EXIF tag Orientation with `value` in the JPEG at `path`.
void setOrientation(const QString& path, int value);

// A well-formed PNG whose header claims 100000 x 100000 pixels, followed by a few compressed bytes.
QByteArray hugePng();
// A one-strip 8-bit gray TIFF whose header claims `width` x `height` pixels, with one row's data.
QByteArray tiffClaiming(quint32 width, quint32 height);

// An MNG signature followed by zero bytes: Qt's MNG decoder reports reading it successfully but
// gives no picture.
QByteArray hollowMng();

} // namespace imagefixtures
