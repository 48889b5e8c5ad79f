/*
 * Shows the program's messages, questions and save prompt as Qt dialogs over the parent window.
 * Each call waits for the user and turns the result into the caller's terms: an answer, or a path.
 * Cancelling a save prompt gives an empty path.
 */
#include "qtdialogs.h"

#include <QFileDialog>
#include <QMessageBox>

void QtDialogs::information(const QString& title, const QString& message)
{
    QMessageBox::information(parent_, title, message);
}

void QtDialogs::error(const QString& title, const QString& message)
{
    QMessageBox::critical(parent_, title, message);
}

Dialogs::Answer QtDialogs::question(const QString& title, const QString& message)
{
    const auto buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    switch (QMessageBox::question(parent_, title, message, buttons, QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        // Closing the box with Escape also ends up here and counts as Cancel.
        return Answer::Cancel;
    }
}

QString QtDialogs::saveFileName(const QString& title, const QString& initialFolder,
                                const QList<FileType>& types, const QString& defaultSuffix)
{
    QStringList filters;
    for (const FileType& type : types)
        filters.append(QStringLiteral("%1 (%2)").arg(type.name, type.pattern));

    QFileDialog dialog(parent_, title, initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    // The suffix is passed without its leading dot: ".txt" becomes "txt", and "txt" stays as it
    // is.
    dialog.setDefaultSuffix(defaultSuffix.startsWith(u'.') ? defaultSuffix.mid(1) : defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
