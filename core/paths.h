// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Path operations on paths as the user gave them: both "\" and "/" separate folders,
// whatever the platform, and a drive ("C:") ends the folder part too.
namespace paths {

// The text after the last separator or drive colon.
QString baseName(const QString& path);

// From the last dot of the base name, dot included. Empty when the base name has no dot, or when
// every character before its last dot is a dot (".jpg" alone has no extension).
QString extension(const QString& path);

// The base name without its extension.
QString stem(const QString& path);

// The text before the last separator; empty when there is none.
QString parentFolder(const QString& path);

} // namespace paths
