// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qtprinters.h"

#include "core/dialogs.h"

#include <QList>
#include <QString>

#include <deque>

// A Dialogs that shows nothing: it records every box and answers questions and the file dialogs
// from scripts the test sets up. An unscripted question or dialog fails the test.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind {
        Information,
        Error,
        Question,
        SaveQuestion,
        RecoverQuestion,
        SaveFile,
        OpenFile,
        Folder,
        LedgerFields
    };

    struct Shown {
        Kind kind;
        QString title;
        QString message;
    };

    void information(const QString& title, const QString& message) override;
    void error(const QString& title, const QString& message) override;
    Answer question(const QString& title, const QString& message) override;
    QString saveFileName(const QString& title, const QString& initialFolder,
                         const QList<FileType>& types, const QString& defaultSuffix) override;
    QString openFileName(const QString& title, const QString& initialFolder,
                         const QList<FileType>& types) override;
    Answer askToSave(const QString& title, const QString& message) override;
    Answer askToRecover(const QString& title, const QString& message) override;
    QString folderName(const QString& title, const QString& initialFolder) override;
    std::optional<QStringList> ledgerFields(const QStringList& fields) override;

    // The answers of every kind of question, in the order they are asked.
    std::deque<Answer> answers;
    std::deque<QString> saveFileNames;
    std::deque<QString> openFileNames;
    std::deque<QString> folderNames;
    // What the fields' dialog is left with; none for cancelling it.
    std::deque<std::optional<QStringList>> ledgerFieldAnswers;

    QList<Shown> shown;
    // The arguments of the last save dialog.
    QString lastSaveInitialFolder;
    QList<FileType> lastSaveTypes;
    QString lastSaveDefaultSuffix;
    // The arguments of the last open dialog.
    QString lastOpenInitialFolder;
    QList<FileType> lastOpenTypes;
    // The folder the last folder dialog opened in.
    QString lastFolderInitialFolder;
    // The fields the last fields' dialog opened with.
    QStringList lastLedgerFields;

private:
    Answer nextAnswer(const QString& message);
};
