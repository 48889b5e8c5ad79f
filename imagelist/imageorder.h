// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <vector>

// The orders that the image list can be sorted in. Both read no picture; equal entries keep their
// order. Each is given as the positions of `paths` in their new order, so that whatever belongs to
// an entry beside its path can follow it, and as the paths themselves.

// By shooting time as TimeSource::Taken finds it (EXIF DateTimeOriginal, else the file's
// creation time), oldest first. A file whose time cannot be read goes after all the others. The
// times are read on a few threads, and what a file's EXIF says is kept while the file does not
// change, so a list sorted again opens none of them again.
std::vector<int> shootingTimeOrder(const QStringList& paths);
QStringList sortedByShootingTime(const QStringList& paths);

// By file name without folder, in natural order: runs of digits compare by their value (IMG_2
// before IMG_10) and letter case is ignored. Equal names go by their full paths.
std::vector<int> fileNameOrder(const QStringList& paths);
QStringList sortedByFileName(const QStringList& paths);

// The natural order of two names, as sortedByFileName compares them: below, at or above zero.
int compareNaturally(const QString& left, const QString& right);
