// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIODevice>
#include <QImage>

#include <vector>

// Writes `image` to `device` as a single-frame GIF through giflib, the only place that talks to
// it. A picture of at most 256 colours keeps them exactly; one of more colours is quantised to a
// palette of 256 by giflib's median cut, without dithering. Pixels that are less than half opaque
// become the one transparent colour. Throws MosaroError with giflib's reason when the
// picture cannot be stored (a side above 65535 pixels) or the device refuses the bytes.
void writeGif(const QImage& image, QIODevice& device);

// Memory that writing one GIF after another reuses: the palette index of every pixel and the
// colour planes that quantising takes, each as large as the largest picture written so far.
// Not for two threads at once.
struct GifScratch {
    std::vector<unsigned char> indices;
    std::vector<unsigned char> red;
    std::vector<unsigned char> green;
    std::vector<unsigned char> blue;
    std::vector<unsigned char> quantised;
};

// The same GIF, written with `scratch`.
void writeGif(const QImage& image, QIODevice& device, GifScratch& scratch);
