// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form/fieldlistbutton.h"

#include "core/ledgerfields.h"

// Holds the field names, at first the default ones; setFields stores a differing list before it
// emits, so slots already read the new names.
FieldListButton::FieldListButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
    , fields_(defaultLedgerFields())
{
}

void FieldListButton::setFields(const QStringList& fields)
{
    if (fields == fields_)
        return;
    fields_ = fields;
    emit fieldsChanged();
}
