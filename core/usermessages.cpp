// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/usermessages.h"

QString unreadableFileMessage(const QString& name)
{
    // A "%1" inside `name` itself is not replaced again.
    return QStringLiteral("ファイル「%1」の読み込みに失敗しました。").arg(name);
}
