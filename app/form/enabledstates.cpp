// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form/enabledstates.h"

#include "app/form/mosaroform.h"
#include "imagelist/imagelist.h"
#include "settings/settings.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

void updateEnabledStates(MosaroForm& form, const ImageList& list)
{
    const bool selected = !list.selectedRows().isEmpty();
    form.button_04->setEnabled(selected);
    form.remarkField->setEnabled(selected);
    form.combobox_03->setEnabled(form.layoutBox->currentText() != LAYOUT_LEDGER);
}
