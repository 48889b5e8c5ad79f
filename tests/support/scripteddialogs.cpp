// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripteddialogs.h"

#include <gtest/gtest.h>

// Stands in for real dialogs in tests: every call is first recorded in `shown`, and a call that
// needs a reply then takes the front of a queue the test has filled. The three kinds of question
// share `answers` through nextAnswer(), while the save, open, folder and fields dialogs have a
// queue each. An empty queue reports a test failure and still returns a cancel answer, an empty
// name or no value, so the calling code runs on.
void ScriptedDialogs::information(const QString& title, const QString& message)
{
    shown.append({Kind::Information, title, message});
}

void ScriptedDialogs::error(const QString& title, const QString& message)
{
    shown.append({Kind::Error, title, message});
}

Dialogs::Answer ScriptedDialogs::question(const QString& title, const QString& message)
{
    shown.append({Kind::Question, title, message});
    return nextAnswer(message);
}

Dialogs::Answer ScriptedDialogs::askToSave(const QString& title, const QString& message)
{
    shown.append({Kind::SaveQuestion, title, message});
    return nextAnswer(message);
}

Dialogs::Answer ScriptedDialogs::askToRecover(const QString& title, const QString& message)
{
    shown.append({Kind::RecoverQuestion, title, message});
    return nextAnswer(message);
}

// Hands out replies in asking order, whatever the kind: with two answers queued, a question()
// takes the first and a following askToSave() the second.
Dialogs::Answer ScriptedDialogs::nextAnswer(const QString& message)
{
    if (answers.empty()) {
        // ADD_FAILURE marks the test as failed without leaving the function, so a value must still
        // be returned, and front() on an empty deque must not be reached.
        ADD_FAILURE() << "unexpected question: " << message.toStdString();
        return Answer::Cancel;
    }
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

QString ScriptedDialogs::saveFileName(const QString& title, const QString& initialFolder,
                                      const QList<FileType>& types, const QString& defaultSuffix)
{
    // Recorded before the queue is looked at, so an unscripted dialog shows up here too.
    shown.append({Kind::SaveFile, title, QString()});
    lastSaveInitialFolder = initialFolder;
    lastSaveTypes = types;
    lastSaveDefaultSuffix = defaultSuffix;
    if (saveFileNames.empty()) {
        ADD_FAILURE() << "unexpected save dialog";
        return {};
    }
    const QString name = saveFileNames.front();
    saveFileNames.pop_front();
    return name;
}

QString ScriptedDialogs::openFileName(const QString& title, const QString& initialFolder,
                                      const QList<FileType>& types)
{
    shown.append({Kind::OpenFile, title, QString()});
    lastOpenInitialFolder = initialFolder;
    lastOpenTypes = types;
    if (openFileNames.empty()) {
        ADD_FAILURE() << "unexpected open dialog";
        return {};
    }
    const QString name = openFileNames.front();
    openFileNames.pop_front();
    return name;
}

QString ScriptedDialogs::folderName(const QString& title, const QString& initialFolder)
{
    shown.append({Kind::Folder, title, QString()});
    lastFolderInitialFolder = initialFolder;
    if (folderNames.empty()) {
        ADD_FAILURE() << "unexpected folder dialog";
        return {};
    }
    const QString name = folderNames.front();
    folderNames.pop_front();
    return name;
}

std::optional<QStringList> ScriptedDialogs::ledgerFields(const QStringList& fields)
{
    shown.append({Kind::LedgerFields, QStringLiteral("台帳の項目"), QString()});
    lastLedgerFields = fields;
    if (ledgerFieldAnswers.empty()) {
        ADD_FAILURE() << "unexpected fields dialog";
        return std::nullopt;
    }
    // A queued nullopt is a scripted cancel and no failure, unlike an empty queue, though the
    // caller receives the same value.
    const std::optional<QStringList> answer = ledgerFieldAnswers.front();
    ledgerFieldAnswers.pop_front();
    return answer;
}
