// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// List files: plain text in the system's default code page, one path per line.

// Every line of the file, with trailing whitespace removed; lines end at CR LF, LF or CR.
// Throws when the file cannot be read or its bytes do not decode.
QStringList readListFile(const QString& path);

// Writes each path followed by CR LF, replacing the file whole: it appears complete or not at
// all. Throws when a path does not encode or a write fails; the old file then stays as it was.
void writeListFile(const QString& path, const QStringList& paths);
