// SPDX-License-Identifier: GPL-3.0-or-later
#include "exiffixture.h"

#include <QFile>
#include <QImage>
#include <exiv2/exiv2.hpp>
#include <stdexcept>

namespace exiffixture {

// Saves a 16 x 12 JPEG through Qt, then lets exiv2 reopen the file and write the entries into it;
// without entries the file stays as Qt wrote it.
void writeJpeg(const QString& path, const std::vector<Entry>& entries)
{
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (!image.save(path, "JPEG"))
        throw std::runtime_error("cannot write the test image " + path.toStdString());
    if (entries.empty())
        return;
    Exiv2::ExifData exif;
    for (const Entry& entry : entries) {
        // The text is parsed as `type` says, whatever type the tag normally has; a non-zero result
        // means it did not parse.
        auto value = Exiv2::Value::create(Exiv2::TypeInfo::typeId(entry.type));
        if (value->read(entry.value) != 0)
            throw std::runtime_error("cannot make the EXIF value " + entry.value);
        exif.add(Exiv2::ExifKey(entry.key), value.get());
    }
    auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    file->readMetadata();
    file->setExifData(exif);
    file->writeMetadata();
}

} // namespace exiffixture
