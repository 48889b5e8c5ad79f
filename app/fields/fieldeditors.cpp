// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/fields/fieldeditors.h"

#include "app/form/mosaroform.h"

#include "core/ledgerfields.h"
#include "imagelist/imagelist.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>

#include <optional>

// Keeps a row of line edits in step with the ledger's fields and the list's selection. showFields
// builds the boxes and ends in showSelected, which fills them from the selected entries; typing
// goes back through valueEdited to the list. Each edit carries editKey_, which moves on when the
// boxes, the selection or the box typed in changes, so that edits under one key belong together.
const QString FieldEditors::SEVERAL_VALUES = QStringLiteral("（複数の値）");

namespace {

// Boxes side by side in each row of the area.
constexpr int BOXES_ACROSS = 2;

} // namespace

FieldEditors::FieldEditors(MosaroForm& form, ImageList& list, QObject* undoKeys)
    : form_(form)
    , list_(list)
    , undoKeys_(undoKeys)
{
}

void FieldEditors::showFields(const QStringList& fields, bool ledger)
{
    QStringList valueFields;
    for (const QString& field : fields) {
        if (!isComputedField(field) && field != FIELD_REMARK)
            valueFields.append(field);
    }
    form_.fieldsArea->setVisible(ledger && !valueFields.isEmpty());
    // The same fields keep their boxes, and with them the focus and the cursor; only the area's
    // visibility has been brought up to date by then.
    if (valueFields == shownFields_)
        return;
    shownFields_ = valueFields;
    // Deleting a widget also takes it out of the grid, which frees its cells for the new boxes.
    for (const Box& box : boxes_) {
        delete box.label;
        delete box.edit;
    }
    boxes_.clear();

    auto* grid = static_cast<QGridLayout*>(form_.fieldBoxes->layout());
    for (qsizetype index = 0; index < valueFields.size(); ++index) {
        const QString& field = valueFields.at(index);
        auto* label = new QLabel(field + u':', form_.fieldBoxes);
        auto* box = new QLineEdit(form_.fieldBoxes);
        box->setAccessibleName(field);
        box->installEventFilter(undoKeys_);
        // Each box takes two grid columns, its label and its edit: index 3 gives row 1 and column
        // 2, so the label stands in column 2 and the edit in column 3.
        const int row = int(index / BOXES_ACROSS);
        const int column = int(index % BOXES_ACROSS) * 2;
        grid->addWidget(label, row, column, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(box, row, column + 1);
        // The box is the context object, so the connection ends when the box is deleted. The name
        // is captured by value because the list it comes from is local.
        QObject::connect(box, &QLineEdit::textEdited, box,
                         [this, field](const QString& value) { valueEdited(field, value); });
        // A layout shows the widgets added to a shown parent only once the events are processed.
        label->show();
        box->show();
        boxes_.push_back({field, label, box});
    }
    // Tab goes from the list through the boxes to 備考:, in the order they stand.
    QWidget* previous = form_.listbox_01;
    for (const Box& box : boxes_) {
        QWidget::setTabOrder(previous, box.edit);
        previous = box.edit;
    }
    QWidget::setTabOrder(previous, form_.remarkField);
    ++editKey_;
    showSelected();
}

void FieldEditors::showSelected()
{
    const QList<int> selected = list_.selectedRows();
    // The key moves on only for other rows: a refresh with the same selection leaves typing in the
    // step it began.
    if (selected != shownRows_) {
        shownRows_ = selected;
        ++editKey_;
    }
    const ListEntries& entries = list_.entries();
    for (const auto& [field, label, box] : boxes_) {
        // Unset until the first selected entry is read, which tells "nothing read yet" from an
        // empty value. Values A, A, B stop at the third as several; with no selection it stays
        // unset and the box is emptied.
        std::optional<QString> common;
        bool several = false;
        for (const int row : selected) {
            const QString value = fieldValue(entries.at(row), field);
            if (common && *common != value) {
                several = true;
                break;
            }
            common = value;
        }
        box->setEnabled(!selected.isEmpty());
        box->setPlaceholderText(several ? SEVERAL_VALUES : QString());
        const QString shown = several ? QString() : common.value_or(QString());
        // setText puts the cursor at the end, so writing an equal text would make it jump while
        // the user types in the middle.
        if (box->text() != shown) {
            showing_ = true;
            box->setText(shown);
            showing_ = false;
        }
    }
}

void FieldEditors::valueEdited(const QString& field, const QString& value)
{
    if (showing_)
        return;
    // Going back to a box counts as a change too: typing in A, then B, then A again uses three
    // keys, even with the same rows selected.
    if (field != lastEdited_) {
        lastEdited_ = field;
        ++editKey_;
    }
    list_.setValue(list_.selectedRows(), field, value, editKey_);
}

void FieldEditors::copyFromAbove()
{
    const QList<int> selected = list_.selectedRows();
    // The first entry has no entry above it to copy from.
    if (selected.isEmpty() || selected.constFirst() == 0)
        return;
    // There is one source for the whole selection: with rows 3, 5 and 6 selected, all three take
    // the values of row 2, not each those of its own neighbour.
    const ListEntry& above = list_.entries().at(selected.constFirst() - 1);
    std::vector<EntryValue> values;
    for (const int row : selected) {
        for (const Box& box : boxes_)
            values.push_back({row, box.field, fieldValue(above, box.field)});
    }
    list_.setValues(values);
}
