// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/dialogs.h"

class QCoreApplication;
class QWidget;

// Loads Qt's Japanese translation, so that Qt's own dialogs speak the program's language.
void installJapaneseQtTexts(QCoreApplication& application);

// The program's boxes and its file dialogs, shown with Qt over the main window.
class QtDialogs : public Dialogs {
public:
    void setParentWindow(QWidget* window) { parent_ = window; }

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

private:
    QWidget* parent_ = nullptr;
};
