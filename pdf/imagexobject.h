// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace pdf {

// A picture as a PDF image XObject: the entries of its stream dictionary, less /Length, and the
// stream's data.
struct ImageXObject {
    QByteArray entries;
    QByteArray data;
    bool keptAsJpeg = false; // the file's own bytes, as a DCT-encoded stream
};

// The picture in `file`. A JPEG that every PDF reader decodes (8-bit grey or colour, not
// hierarchical) is embedded as its own bytes, never encoded again; any other picture is decoded
// and kept losslessly in a Flate stream, transparency painted over white, as on paper. Throws
// Error when the file cannot be read or decoded.
ImageXObject imageXObject(const QString& file);

} // namespace pdf
