// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The program's only way to talk to the user: modal message boxes and the file dialogs.
// The window uses Qt's boxes; tests use a scripted fake, so no test ever blocks on a real box.
class Dialogs {
public:
    enum class Answer { Yes, No, Cancel };

    struct FileType {
        QString name;    // "テキストファイル"
        QString pattern; // "*.txt"
    };

    virtual ~Dialogs() = default;

    virtual void information(const QString& title, const QString& message) = 0;
    virtual void error(const QString& title, const QString& message) = 0;
    // A question with the answers yes, no and cancel.
    virtual Answer question(const QString& title, const QString& message) = 0;
    // Returns the chosen path, or the empty text when the user cancels. `defaultSuffix` (".txt")
    // is added to a name typed without one.
    virtual QString saveFileName(const QString& title, const QString& initialFolder,
                                 const QList<FileType>& types, const QString& defaultSuffix) = 0;
    // Returns the path of the existing file the user chose, or the empty text when the user
    // cancels. Only the window opens files this way; elsewhere nothing is chosen.
    virtual QString openFileName(const QString& title, const QString& initialFolder,
                                 const QList<FileType>& types)
    {
        (void)title;
        (void)initialFolder;
        (void)types;
        return {};
    }
    // A question whose answers are 保存, 保存しない and キャンセル (Yes, No, Cancel), about changes
    // that would be lost. Only the window has such changes; elsewhere the answer is Cancel.
    virtual Answer askToSave(const QString& title, const QString& message)
    {
        (void)title;
        (void)message;
        return Answer::Cancel;
    }
    // A question whose answers are 復元 (Yes, the default) and 破棄 (No), about work that a run
    // which did not end cleanly left. Only the window has such work; elsewhere the answer is No.
    virtual Answer askToRecover(const QString& title, const QString& message)
    {
        (void)title;
        (void)message;
        return Answer::No;
    }
    // Returns the path of the existing folder the user chose, or the empty text when the user
    // cancels. Only the window asks for folders; elsewhere nothing is chosen.
    virtual QString folderName(const QString& title, const QString& initialFolder)
    {
        (void)title;
        (void)initialFolder;
        return {};
    }
    // 台帳の項目: the ledger's fields in order as the user leaves them, or none when the user
    // cancels. Only the window edits them this way; elsewhere nothing changes.
    virtual std::optional<QStringList> ledgerFields(const QStringList& fields)
    {
        (void)fields;
        return std::nullopt;
    }
};
