// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "docx/zippackage.h"

#include <QString>

#include <vector>

// The parts of the Word document at `document` in the package's order, each as written but for
// the times of writing in its core properties: what two generations of the same document share
// byte for byte.
std::vector<docx::ZipEntry> partsWithoutWritingTimes(const QString& document);
