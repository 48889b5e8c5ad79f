// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

// Whether the INI text holds a value that QSettings would decode with QDataStream
// ("@Variant(...)" or "@DateTime(...)"). Such a value claims its own lengths, and QSettings
// decodes every value of a section as soon as one is read, so a hand-edited or damaged file
// could make it allocate gigabytes before any value is checked. The escapes and quotes are undone
// as QSettings undoes them; "@@Variant(", the way QSettings writes a text that starts with "@",
// is a plain text.
bool holdsStreamedValue(QByteArrayView iniText);
