// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form/ledgerfieldsdialog.h"

#include "core/ledgerfields.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

// Edits a list of field names in a list widget, which is the only store of the names: fields()
// reads them back from its rows, top to bottom. The caller's list is never touched, so the caller
// has to fetch the result after the dialog is accepted. The add, remove and move slots change the
// rows, and updateButtons then allows only the steps that the current row and the count permit.
LedgerFieldsDialog::LedgerFieldsDialog(const QStringList& fields, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("台帳の項目"));
    list_ = new QListWidget(this);
    list_->addItems(fields);
    list_->setCurrentRow(0);
    name_ = new QLineEdit(this);
    // The box takes ten characters more than FIELD_NAME_MAX, so a text somewhat over it is not cut
    // off there but reaches fieldNameProblem as typed.
    name_->setMaxLength(int(FIELD_NAME_MAX) + 10);
    name_->setPlaceholderText(QStringLiteral("新しい項目の名前"));
    add_ = new QPushButton(QStringLiteral("追加"), this);
    remove_ = new QPushButton(QStringLiteral("削除"), this);
    up_ = new QPushButton(QStringLiteral("上へ"), this);
    down_ = new QPushButton(QStringLiteral("下へ"), this);
    problem_ = new QLabel(this);
    problem_->setStyleSheet(QStringLiteral("color: #c00000"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Return in the name's box adds the name rather than closing the dialog.
    for (QPushButton* button : {add_, remove_, up_, down_})
        button->setAutoDefault(false);
    buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(list_, 0, 0, 3, 1);
    grid->addWidget(up_, 0, 1);
    grid->addWidget(down_, 1, 1);
    grid->addWidget(remove_, 2, 1, Qt::AlignTop);
    grid->addWidget(name_, 3, 0);
    grid->addWidget(add_, 3, 1);
    grid->addWidget(problem_, 4, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    connect(name_, &QLineEdit::returnPressed, this, &LedgerFieldsDialog::addTypedName);
    connect(add_, &QPushButton::clicked, this, &LedgerFieldsDialog::addTypedName);
    connect(remove_, &QPushButton::clicked, this, &LedgerFieldsDialog::removeCurrent);
    connect(up_, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { moveCurrent(1); });
    connect(list_, &QListWidget::currentRowChanged, this, &LedgerFieldsDialog::updateButtons);
    // Typing takes the message away, since it was about the text as it stood before.
    connect(name_, &QLineEdit::textEdited, problem_, &QLabel::clear);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    name_->setFocus();
    // The first row was made current before currentRowChanged was connected, so the buttons need
    // this first call.
    updateButtons();
}

QStringList LedgerFieldsDialog::fields() const
{
    QStringList names;
    for (int row = 0; row < list_->count(); ++row)
        names.append(list_->item(row)->text());
    return names;
}

void LedgerFieldsDialog::addTypedName()
{
    // A refused text stays in the box to be corrected.
    if (const std::optional<QString> problem = fieldNameProblem(name_->text(), fields())) {
        problem_->setText(*problem);
        return;
    }
    list_->addItem(name_->text().trimmed());
    list_->setCurrentRow(list_->count() - 1);
    name_->clear();
    // clear() on the box does not emit textEdited, so the message has to be cleared here as well.
    problem_->clear();
}

void LedgerFieldsDialog::removeCurrent()
{
    // takeItem hands the item over to the caller, and the temporary unique_ptr deletes it at once.
    if (list_->count() > 1)
        std::unique_ptr<QListWidgetItem>(list_->takeItem(list_->currentRow()));
    // The buttons depend on the count as well as on the current row: going from two names to one
    // must turn the remove button off.
    updateButtons();
}

void LedgerFieldsDialog::moveCurrent(int step)
{
    const int row = list_->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= list_->count())
        return;
    // The item is taken out before the insertion, so the target counts in the shortened list.
    // Moving A down in A, B, C leaves B, C, and inserting at 1 gives B, A, C.
    list_->insertItem(target, list_->takeItem(row));
    // Keeps the moved name current, so that pressing the button again moves the same one further.
    list_->setCurrentRow(target);
}

void LedgerFieldsDialog::updateButtons()
{
    // The row is -1 when none is current, which turns all three buttons off. With three names and
    // row 0, down and remove are on and up is off.
    const int row = list_->currentRow();
    remove_->setEnabled(row >= 0 && list_->count() > 1);
    up_->setEnabled(row > 0);
    down_->setEnabled(row >= 0 && row + 1 < list_->count());
}
