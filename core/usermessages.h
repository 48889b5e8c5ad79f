// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The texts the user is shown that more than one part of the program puts together, each made
// here once.

// The title of every box and progress window the program shows.
inline const QString BOX_TITLE = QStringLiteral("モサロ");

// A file that cannot be read: "ファイル「<name>」の読み込みに失敗しました。", the file named as
// `name` gives it (the caller decides whether with native separators or as the user gave it).
QString unreadableFileMessage(const QString& name);
