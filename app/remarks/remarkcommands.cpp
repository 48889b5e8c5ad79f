// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/remarks/remarkcommands.h"

#include "core/dialogs.h"
#include "core/failurereport.h"
#include "core/ledgerfields.h"
#include "core/usermessages.h"
#include "imagelist/fieldtable.h"
#include "imagelist/imagelist.h"
#include "photo/photodescription.h"
#include "platform/platform.h"
#include "settings/settings.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <optional>
#include <vector>

namespace {

// The wait cursor for as long as it lives: reading many photos takes a moment.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so this push needs exactly one matching restore, which
    // the destructor gives on early returns and exceptions too.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take off an override that it had not set.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A table is most likely kept beside the photos it describes.
QString tableFolder(const QStringList& listed)
{
    // With nothing listed there is no photo to go by, and constFirst() needs a non-empty list, so
    // the desktop is tested for first.
    return listed.isEmpty() ? platform::desktopFolder()
                            : QFileInfo(listed.constFirst()).absolutePath();
}

QString unmatchedMessage(const FieldMatch& match)
{
    // An empty name would show as a blank line, so it gets a visible label instead.
    QStringList names;
    for (const QString& name : match.unmatchedNames)
        names.append(name.isEmpty() ? QStringLiteral("（空欄）") : name);
    // The count may exceed the names kept: 12 unmatched rows with 10 names end in a line "ほか2行".
    if (match.unmatchedCount > match.unmatchedNames.size())
        names.append(
            QStringLiteral("ほか%1行").arg(match.unmatchedCount - match.unmatchedNames.size()));
    // The names go in last, so a "%1" inside a file name stays text and is not taken for a place
    // to fill.
    return QStringLiteral("表の%1行は、リストのどの画像にも当たりませんでした:\n\n%2")
        .arg(match.unmatchedCount)
        .arg(names.join(u'\n'));
}

// The entry for all files must stay last, since commandExportFields() picks it with constLast().
const QList<Dialogs::FileType> TABLE_TYPES = {
    {QStringLiteral("CSV・TSVファイル"), QStringLiteral("*.csv *.tsv *.txt")},
    {QStringLiteral("すべてのファイル"), QStringLiteral("*.*")}};

// The list's fields, as the setting 台帳の項目 shows them.
QStringList ledgerFields(const SettingControls& controls)
{
    // A text that parseFieldNames() gives no value for falls back to the default fields, so
    // callers get a list either way.
    return parseFieldNames(controls.text(SettingId::LedgerFields)).value_or(defaultLedgerFields());
}

void setLedgerFields(SettingControls& controls, const QStringList& fields)
{
    // The names go into the control, not straight into stored settings, so ledgerFields() reads
    // them back from the same place.
    controls.setText(SettingId::LedgerFields, joinFieldNames(fields));
}

QString replacingQuestion(const QStringList& fields, std::size_t entries)
{
    // The wording about 備考 is used only when the remark is the table's single field; a table with
    // the remark and one more field gets the general wording below.
    if (fields == QStringList{FIELD_REMARK})
        return QStringLiteral("表には、備考が入力済みの画像%1個の備考もあります。\n"
                              "入力済みの備考を表の備考で置き換えますか？\n\n"
                              "「いいえ」を選ぶと、入力済みの備考は残ります。")
            .arg(entries);
    return QStringLiteral("表には、項目が入力済みの画像%1個の値もあります。\n"
                          "入力済みの値を表の値で置き換えますか？\n\n"
                          "「いいえ」を選ぶと、入力済みの値は残ります。")
        .arg(entries);
}

} // namespace

RemarkCommands::RemarkCommands(ImageList& list, SettingControls& controls, Dialogs& dialogs)
    : list_(list)
    , controls_(controls)
    , dialogs_(dialogs)
{
}

void RemarkCommands::commandTakeDescriptions()
{
    const ListEntries& entries = list_.entries();
    // One slot per list entry, indexed by row. A slot stays without a value when its row is not
    // selected, or already has a remark.
    std::vector<std::optional<QString>> described(std::size_t(entries.size()));
    // Declared before the loop, the wait cursor lasts through the reading and the change of the
    // list, and ends even if a photo throws.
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
    const QString tablePath =
        dialogs_.openFileName(QStringLiteral("備考の読み込み"), tableFolder(paths), TABLE_TYPES);
    if (tablePath.isEmpty())
        return; // the dialog was cancelled
    FieldTable table;
    FieldMatch match;
    // Reading and matching both finish before the list or the setting is touched, so a failure in
    // either leaves them as they were.
    try {
        table = readFieldTable(tablePath);
        match = matchFieldTable(table, paths);
    } catch (...) {
        reportFailure("field table not read", std::current_exception(), dialogs_);
        return;
    }

    const ListEntries& entries = list_.entries();
    bool replaceTyped = true;
    // A count of zero skips the question and leaves replaceTyped true, which is harmless because
    // no typed value would be replaced.
    if (const std::size_t replacing = typedValuesReplaced(entries, table.fields, match.values)) {
        const Dialogs::Answer answer =
            dialogs_.question(BOX_TITLE, replacingQuestion(table.fields, replacing));
        // Cancel ends the command before the fields or the values change, whereas No goes on and
        // takes only what replaces nothing typed.
        if (answer == Dialogs::Answer::Cancel)
            return;
        replaceTyped = answer == Dialogs::Answer::Yes;
    }
    const QStringList fields = ledgerFields(controls_);
    // New fields are appended behind the present ones, so a list of A and B with C added becomes
    // A, B, C. With none to add, the control is not written at all.
    if (const QStringList added = fieldsToAdd(table, fields); !added.isEmpty())
        setLedgerFields(controls_, fields + added);
    list_.setValues(valuesToTake(entries, table.fields, match.values, replaceTyped));
    // The box comes after the values are set, so the rows that did match are already in the list
    // while the user reads about the others.
    if (match.unmatchedCount > 0)
        dialogs_.information(BOX_TITLE, unmatchedMessage(match));
}

void RemarkCommands::commandExportFields()
{
    const QStringList paths = list_.get_file_list();
    const QString tablePath = dialogs_.saveFileName(
        QStringLiteral("項目の書き出し"), tableFolder(paths),
        {{QStringLiteral("CSVファイル"), QStringLiteral("*.csv")}, TABLE_TYPES.constLast()},
        QStringLiteral(".csv"));
    if (tablePath.isEmpty())
        return; // the dialog was cancelled
    QStringList valueFields;
    // Computed fields are left out here, and the order of the remaining ones follows the setting.
    for (const QString& field : ledgerFields(controls_))
        if (!isComputedField(field))
            valueFields.append(field);
    try {
        writeFieldTable(tablePath, list_.entries(), valueFields);
    } catch (const std::exception&) {
        // The new error names the file for the user and carries over the reason of the one caught.
        // std::current_exception() has to be called inside this handler, where that exception is
        // still current. Only the shown path gets native separators; the error's own path stays as
        // chosen.
        reportFailure("field table not written",
                      MosaroError(QStringLiteral("ファイル「%1」の保存に失敗しました。")
                                      .arg(QDir::toNativeSeparators(tablePath)),
                                  asMosaroError(std::current_exception()).reason(), tablePath),
                      dialogs_);
    }
}
