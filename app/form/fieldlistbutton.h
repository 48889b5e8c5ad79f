// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>
#include <QStringList>

// The control of the ledger's fields: a button that the window lets open their dialog, holding
// the names in order as the form's other controls hold their texts.
class FieldListButton : public QPushButton {
    Q_OBJECT
public:
    FieldListButton(const QString& text, QWidget* parent);

    const QStringList& fields() const { return fields_; }
    // Emits fieldsChanged when the names differ from those held.
    void setFields(const QStringList& fields);

signals:
    void fieldsChanged();

private:
    QStringList fields_;
};
