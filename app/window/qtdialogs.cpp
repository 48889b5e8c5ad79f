// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/qtdialogs.h"

#include "app/form/ledgerfieldsdialog.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <span>
#include <utility>

namespace {

using ButtonName = std::pair<QMessageBox::StandardButton, const char*>;

// The answers are named here, not left to the desktop's language.
constexpr ButtonName BUTTON_NAMES[] = {
    {QMessageBox::Ok, "OK"},
    {QMessageBox::Yes, "はい"},
    {QMessageBox::No, "いいえ"},
    {QMessageBox::Cancel, "キャンセル"},
};

// Every box shows its message as written: a file name such as "<i>x</i>.txt" is no markup.
QMessageBox::StandardButton showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& message, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton,
                                    std::span<const ButtonName> names = BUTTON_NAMES)
{
    // The box lives on the stack and exec() below blocks until it is answered, so `names` only has
    // to last for this call; askToSave relies on that when it passes a local array.
    QMessageBox box(icon, title, message, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    // The table may name buttons that this box doesn't have. An information box has only OK, so
    // button() gives null for Yes, No and Cancel and they are skipped.
    for (const auto& [button, name] : names) {
        if (QAbstractButton* shown = box.button(button))
            shown->setText(QString::fromUtf8(name));
    }
    // The cast holds because the box has only standard buttons. Escape or the close button returns
    // the escape button: Cancel where there is one, or OK when it is the single button.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Whatever is neither Yes nor No becomes Cancel, so a question closed without an answer never
// counts as consent or refusal.
Dialogs::Answer answerOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Yes:
        return Dialogs::Answer::Yes;
    case QMessageBox::No:
        return Dialogs::Answer::No;
    default:
        return Dialogs::Answer::Cancel;
    }
}

// QFileDialog reads the patterns from the parentheses: name "Text" with pattern "*.txt" gives
// "Text (*.txt)". Both values go into one arg() call, so a "%2" inside a name is not replaced.
QStringList nameFilters(const QList<Dialogs::FileType>& types)
{
    QStringList filters;
    for (const Dialogs::FileType& type : types)
        filters.append(QStringLiteral("%1 (%2)").arg(type.name, type.pattern));
    return filters;
}

} // namespace

void installJapaneseQtTexts(QCoreApplication& application)
{
    // Qt's own texts (its file dialog, its context menus) in Japanese, whatever the desktop's
    // language; without the translation installed they stay English.
    auto* translator = new QTranslator(&application);
    // installTranslator() takes no ownership; the application is the translator's parent, which
    // keeps it alive as long as its texts are in use.
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

void QtDialogs::information(const QString& title, const QString& message)
{
    // Until setParentWindow() is called, parent_ is null and the box opens as a window of its own.
    showBox(parent_, QMessageBox::Information, title, message, QMessageBox::Ok, QMessageBox::Ok);
}

void QtDialogs::error(const QString& title, const QString& message)
{
    showBox(parent_, QMessageBox::Critical, title, message, QMessageBox::Ok, QMessageBox::Ok);
}

Dialogs::Answer QtDialogs::question(const QString& title, const QString& message)
{
    const auto buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    return answerOf(
        showBox(parent_, QMessageBox::Question, title, message, buttons, QMessageBox::Yes));
}

Dialogs::Answer QtDialogs::askToSave(const QString& title, const QString& message)
{
    const auto buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    // Only the labels differ from question(): saving is still Yes and discarding No, so answerOf()
    // works unchanged.
    constexpr ButtonName names[] = {
        {QMessageBox::Yes, "保存"},
        {QMessageBox::No, "保存しない"},
        {QMessageBox::Cancel, "キャンセル"},
    };
    return answerOf(
        showBox(parent_, QMessageBox::Warning, title, message, buttons, QMessageBox::Yes, names));
}

Dialogs::Answer QtDialogs::askToRecover(const QString& title, const QString& message)
{
    // With buttons of its own, the result of exec() is no StandardButton, so showBox() and
    // answerOf() can't serve here; the clicked button is compared instead.
    QMessageBox box(QMessageBox::Question, title, message, QMessageBox::NoButton, parent_);
    box.setTextFormat(Qt::PlainText);
    QPushButton* recover = box.addButton(QStringLiteral("復元"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("破棄"), QMessageBox::DestructiveRole);
    box.setDefaultButton(recover);
    // A box closed without an answer keeps the work, as Return does.
    box.setEscapeButton(recover);
    box.exec();
    // The answer is Yes or No, never Cancel, since closing the box counts as a click on `recover`.
    return box.clickedButton() == recover ? Answer::Yes : Answer::No;
}

QString QtDialogs::saveFileName(const QString& title, const QString& initialFolder,
                                const QList<FileType>& types, const QString& defaultSuffix)
{
    QFileDialog dialog(parent_, title, initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(nameFilters(types));
    // ".txt" and "txt" both become "txt"; the dialog appends it to a name typed without a suffix.
    dialog.setDefaultSuffix(defaultSuffix.startsWith(u'.') ? defaultSuffix.mid(1) : defaultSuffix);
    // A cancelled dialog gives an empty string, which callers must take as no choice. The
    // isEmpty() test guards constFirst(), which must not be called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::openFileName(const QString& title, const QString& initialFolder,
                                const QList<FileType>& types)
{
    QFileDialog dialog(parent_, title, initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only a single file that already exists can be accepted, unlike in saveFileName(), where a
    // new name is allowed.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(nameFilters(types));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::folderName(const QString& title, const QString& initialFolder)
{
    QFileDialog dialog(parent_, title, initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// Cancelling gives nullopt, which stays distinct from an accepted dialog whose list is empty.
std::optional<QStringList> QtDialogs::ledgerFields(const QStringList& fields)
{
    LedgerFieldsDialog dialog(fields, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.fields();
}
