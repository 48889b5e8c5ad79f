// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// Gives the window the program's icon: a file beside the program (as started, then as installed)
// wins over one in the working folder; without any, the toolkit's default icon stays.
// `startedAs` is the path by which the program was started, `executableFolder` its real folder.
void setProgramIcon(QWidget& window, const QString& startedAs, const QString& executableFolder);
