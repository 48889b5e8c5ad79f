// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form/enabledstates.h"

#include "app/form/fieldlistbutton.h"
#include "app/form/mosaroform.h"
#include "imagelist/imagelist.h"
#include "settings/settings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

// Derives the state of each control from the selected rows and the layout box's current text,
// keeping no state of its own, so calling it again is harmless.
void updateEnabledStates(MosaroForm& form, const ImageList& list)
{
    const QList<int> rows = list.selectedRows();
    const bool selected = !rows.isEmpty();
    form.button_04->setEnabled(selected);
    form.remarkField->setEnabled(selected);
    const bool ledger = form.layoutBox->currentText() == LAYOUT_LEDGER;
    form.combobox_03->setEnabled(!ledger);
    form.checkbox_01->setEnabled(!ledger);
    form.ledgerFieldsButton->setEnabled(ledger);
    form.ledgerFieldsAction->setEnabled(ledger);
    // The order of the tests matters: constFirst() must not be called on an empty list, and row 0
    // has no entry above it.
    form.sameAsAboveAction->setEnabled(ledger && selected && rows.constFirst() > 0);
    form.takeBlackboardAction->setEnabled(selected);
}
