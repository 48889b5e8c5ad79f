// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/remarks/remarkcommands.h"

#include "core/dialogs.h"
#include "core/failurereport.h"
#include "core/usermessages.h"
#include "imagelist/imagelist.h"
#include "imagelist/remarktable.h"
#include "photo/photodescription.h"
#include "platform/platform.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>

#include <optional>
#include <vector>

namespace {

// The wait cursor for as long as it lives: reading many photos takes a moment.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A table is most likely kept beside the photos it describes.
QString tableFolder(const QStringList& listed)
{
    return listed.isEmpty() ? platform::desktopFolder()
                            : QFileInfo(listed.constFirst()).absolutePath();
}

QString unmatchedMessage(const RemarkMatch& match)
{
    QStringList names;
    for (const QString& name : match.unmatchedNames)
        names.append(name.isEmpty() ? QStringLiteral("（空欄）") : name);
    if (match.unmatchedCount > match.unmatchedNames.size())
        names.append(
            QStringLiteral("ほか%1行").arg(match.unmatchedCount - match.unmatchedNames.size()));
    return QStringLiteral("表の%1行は、リストのどの画像にも当たりませんでした:\n\n%2")
        .arg(match.unmatchedCount)
        .arg(names.join(u'\n'));
}

} // namespace

RemarkCommands::RemarkCommands(ImageList& list, Dialogs& dialogs)
    : list_(list)
    , dialogs_(dialogs)
{
}

void RemarkCommands::commandTakeDescriptions()
{
    const ListEntries& entries = list_.entries();
    std::vector<std::optional<QString>> described(std::size_t(entries.size()));
    const WaitCursor wait;
    // Only the photos whose remark a description may fill are read.
    for (const int row : list_.selectedRows()) {
        if (entries.at(row).remark.isEmpty())
            described[std::size_t(row)] = photoDescription(entries.at(row).path);
    }
    list_.setRemarks(remarksToTake(entries, std::move(described), false));
}

void RemarkCommands::commandReadRemarkTable()
{
    const QStringList paths = list_.get_file_list();
    const QString table = dialogs_.openFileName(
        QStringLiteral("備考の読み込み"), tableFolder(paths),
        {{QStringLiteral("CSV・TSVファイル"), QStringLiteral("*.csv *.tsv *.txt")},
         {QStringLiteral("すべてのファイル"), QStringLiteral("*.*")}});
    if (table.isEmpty())
        return; // the dialog was cancelled
    RemarkMatch match;
    try {
        match = matchRemarks(readRemarkTable(table), paths);
    } catch (...) {
        reportFailure("remark table not read", std::current_exception(), dialogs_);
        return;
    }

    const ListEntries& entries = list_.entries();
    bool replaceTyped = true;
    if (const std::size_t replacing = typedRemarksReplaced(entries, match.remarks)) {
        const Dialogs::Answer answer = dialogs_.question(
            BOX_TITLE, QStringLiteral("表には、備考が入力済みの画像%1個の備考もあります。\n"
                                      "入力済みの備考を表の備考で置き換えますか？\n\n"
                                      "「いいえ」を選ぶと、入力済みの備考は残ります。")
                           .arg(replacing));
        if (answer == Dialogs::Answer::Cancel)
            return;
        replaceTyped = answer == Dialogs::Answer::Yes;
    }
    list_.setRemarks(remarksToTake(entries, std::move(match.remarks), replaceTyped));
    if (match.unmatchedCount > 0)
        dialogs_.information(BOX_TITLE, unmatchedMessage(match));
}
