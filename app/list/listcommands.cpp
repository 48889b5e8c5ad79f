// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/list/listcommands.h"

#include "app/list/listadditions.h"
#include "app/preview/previewrefresh.h"

#include "core/dialogs.h"
#include "core/failurereport.h"
#include "core/usermessages.h"
#include "imagelist/imagelist.h"
#include "imagelist/imageorder.h"
#include "imagelist/listfile.h"

// Carries out the user's commands on the image list and brings the preview up to date afterwards.
// Deletions, moves, sorts and undo steps change the list inside an inner block that holds a
// PreviewRefresh::Hold, and ask for the refresh only after that block, once the hold has ended.
// Moves and turns refresh through listbox_on_sel_change, the others through update_count. Saving
// only reads the list and answers through the dialogs. The list, refresh and dialogs are held by
// reference, so they must outlive this object.
ListCommands::ListCommands(ImageList& list, PreviewRefresh& refresh, Dialogs& dialogs)
    : list_(list)
    , refresh_(refresh)
    , dialogs_(dialogs)
{
}

void ListCommands::add(const PreparedAddition& addition)
{
    // Both objects stay in scope while the list changes. The hold is declared first, so it is the
    // last to go, also when apply throws.
    const PreviewRefresh::Hold hold(refresh_);
    const PreviewRefresh::MadeAhead madeAhead(refresh_, addition.thumbnail);
    list_.apply(addition.addition);
}

void ListCommands::commandSaveList()
{
    const QString path =
        dialogs_.saveFileName(QStringLiteral("テキストファイルの保存先"), QStringLiteral("."),
                              {{QStringLiteral("テキストファイル"), QStringLiteral("*.txt")},
                               {QStringLiteral("すべてのファイル"), QStringLiteral("*.*")}},
                              QStringLiteral(".txt"));
    if (path.isEmpty())
        return; // the dialog was cancelled
    try {
        writeListFile(path, list_.get_file_list());
    } catch (const std::exception&) {
        // The exception is fetched inside the handler, where it is still current, and its reason
        // goes into the message. Exceptions not derived from std::exception pass on to the caller.
        reportFailure("list file not saved",
                      MosaroError(QStringLiteral("ファイル「%1」の保存に失敗しました。").arg(path),
                                  asMosaroError(std::current_exception()).reason(), path),
                      dialogs_);
        return;
    }
    dialogs_.information(BOX_TITLE, QStringLiteral("ファイル「%1」の保存に成功しました。\n\n"
                                                   "ファイルドロップで復元できます。")
                                        .arg(path));
}

void ListCommands::commandDeleteItems()
{
    {
        const PreviewRefresh::Hold hold(refresh_);
        list_.deleteSelected();
    }
    refresh_.update_count();
}

void ListCommands::commandMoveUp()
{
    moveSelection([this] { return list_.moveUp(); });
}

void ListCommands::commandMoveDown()
{
    moveSelection([this] { return list_.moveDown(); });
}

void ListCommands::commandMoveRowsTo(const QList<int>& rows, int place)
{
    // Capturing by reference is enough here: moveSelection calls the function before it returns
    // and does not keep it.
    moveSelection([&] { return list_.moveRowsTo(rows, place); });
}

void ListCommands::moveSelection(const std::function<bool()>& move)
{
    bool moved = false;
    {
        const PreviewRefresh::Hold hold(refresh_);
        moved = move();
    }
    // A move that is refused (the top or bottom entry selected) refreshes nothing.
    if (moved)
        refresh_.listbox_on_sel_change();
}

void ListCommands::commandSortByShootingTime()
{
    sortList(&shootingTimeOrder);
}

void ListCommands::commandSortByFileName()
{
    sortList(&fileNameOrder);
}

void ListCommands::sortList(std::vector<int> (*order)(const QStringList&))
{
    // The order is worked out from the whole list before the hold begins, so an exception from it
    // leaves the list untouched.
    const std::vector<int> sorted = order(list_.get_file_list());
    {
        const PreviewRefresh::Hold hold(refresh_);
        list_.reorder(sorted);
    }
    refresh_.update_count();
}

void ListCommands::commandTurnRight()
{
    turnSelection(true);
}

void ListCommands::commandTurnLeft()
{
    turnSelection(false);
}

void ListCommands::turnSelection(bool clockwise)
{
    if (list_.selectedRows().isEmpty())
        return;
    list_.turnSelected(clockwise);
    // The thumbnail shows the photo as it will be turned.
    refresh_.listbox_on_sel_change();
}

void ListCommands::showStep(const std::function<void()>& step)
{
    {
        // If the step throws, the hold still ends with the block, but update_count is skipped and
        // the exception goes to the caller.
        const PreviewRefresh::Hold hold(refresh_);
        step();
    }
    refresh_.update_count();
}
