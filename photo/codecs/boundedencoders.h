// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

// PNG and JPEG writers over libpng and libjpeg that make exactly the bytes of Qt's writers with
// their default settings (PNG: libpng's default compression; JPEG: quality 75, baseline, not
// optimised), and give up quietly at the first byte past a bound. Qt's writers stop at a refused
// write too, but print a message on standard error when they do; these print nothing. The only
// place that talks to libpng and libjpeg.
enum class BoundedEncoding {
    Fits,     // the whole encoding is in the bytes
    TooLarge, // it would take more than the bound; the bytes hold nothing of use
    LeftToQt, // a picture format these writers do not make Qt's bytes for, or a library error
};

// Encodes `picture` into `bytes`, whose capacity is kept from one call to the next.
BoundedEncoding encodePngWithin(const QImage& picture, qint64 bound, QByteArray& bytes);
BoundedEncoding encodeJpegWithin(const QImage& picture, qint64 bound, QByteArray& bytes);
