// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// 台帳の項目: the ledger's fields in order, where the user adds a field by name, removes one and
// moves one up or down. A name that cannot be added is refused with the reason under the name's
// box; at least one field stays.
class LedgerFieldsDialog : public QDialog {
    Q_OBJECT
public:
    LedgerFieldsDialog(const QStringList& fields, QWidget* parent);

    QStringList fields() const;

private:
    void addTypedName();
    void removeCurrent();
    void moveCurrent(int step);
    void updateButtons();

    QListWidget* list_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    QLabel* problem_ = nullptr;
};
