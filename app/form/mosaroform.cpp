// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form/mosaroform.h"

#include "app/form/fieldlistbutton.h"

#include "settings/settings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

int characterWidth(const QWidget* widget, int characters)
{
    return widget->fontMetrics().averageCharWidth() * characters;
}

// A choice-only box still shows any text the program sets (a stored value that is not among the
// choices), so every box is editable; the choice-only ones refuse typing and open their list on a
// click instead.
class ChoiceOnlyClick : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            static_cast<QComboBox*>(watched->parent())->showPopup();
            return true;
        }
        return false;
    }
};

QComboBox* makeComboBox(QWidget* parent, const QStringList& choices, bool choiceOnly)
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    // Leaving the field with a typed text that equals an entry makes Qt report a pick
    // (`activated`); only a pick from the drop-down is one, so that link goes.
    QObject::disconnect(box->lineEdit(), SIGNAL(editingFinished()), box, nullptr);
    box->addItems(choices);
    box->setMaxVisibleItems(10);
    box->setMinimumContentsLength(25);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (choiceOnly) {
        box->lineEdit()->setReadOnly(true);
        box->lineEdit()->installEventFilter(new ChoiceOnlyClick(box->lineEdit()));
    }
    return box;
}

QLabel* makeSettingLabel(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setContentsMargins(0, 2, 0, 2);
    return label;
}

} // namespace

QWidget* MosaroForm::settingControl(SettingId id) const
{
    return settingControls_.at(std::size_t(id));
}

void MosaroForm::setupForm(QFrame& frame, const Settings& settings, QAbstractItemModel* list,
                           QItemSelectionModel* selection)
{
    auto* group2 = new QWidget(&frame);
    auto* grid = new QGridLayout(group2);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);

    // Where each setting's control goes, in the order that Tab follows. A box of a list setting
    // may take typing; a check box spans both columns.
    struct Place {
        SettingId id;
        int row;
        int column;
        QComboBox** box = nullptr;
        bool typed = false;
        QCheckBox** check = nullptr;
    };
    const Place places[] = {
        {SettingId::PageSize, 0, 0, &combobox_06},
        {SettingId::Muki, 1, 0, &combobox_01},
        {SettingId::Gyousuu, 2, 0, &combobox_02, true},
        {SettingId::Retsusuu, 3, 0, &combobox_03, true},
        {SettingId::DatetimeType, 0, 2, &combobox_14},
        {SettingId::ImageTitle, 1, 2, &combobox_15, true},
        {SettingId::FileTitle, 2, 2, &combobox_16, true},
        {SettingId::AutoRotation, 3, 2, nullptr, false, &checkbox_01},
        {SettingId::Layout, 4, 0, &layoutBox},
        {SettingId::PageNumbers, 4, 2, nullptr, false, &pageNumbersBox},
    };
    for (const Place& place : places) {
        const QString label = QString::fromUtf8(descriptor(place.id).label);
        if (place.check) {
            *place.check = new QCheckBox(label, group2);
            grid->addWidget(*place.check, place.row, place.column, 1, 2, Qt::AlignCenter);
            settingControls_[std::size_t(place.id)] = *place.check;
            continue;
        }
        grid->addWidget(makeSettingLabel(group2, label), place.row, place.column,
                        Qt::AlignRight | Qt::AlignVCenter);
        QComboBox* box = makeComboBox(group2, settings.choices(place.id), !place.typed);
        box->setContentsMargins(0, 2, 0, 2);
        grid->addWidget(box, place.row, place.column + 1, Qt::AlignHCenter | Qt::AlignVCenter);
        *place.box = box;
        settingControls_[std::size_t(place.id)] = box;
    }
    // The ledger's fields go with the layout that shows them: their button sits beside the
    // layout's box and follows it in the order of Tab.
    auto* layoutRow = new QWidget(group2);
    auto* layoutControls = new QHBoxLayout(layoutRow);
    layoutControls->setContentsMargins(0, 0, 0, 0);
    grid->removeWidget(layoutBox);
    layoutControls->addWidget(layoutBox);
    ledgerFieldsButton = new FieldListButton(
        QString::fromUtf8(descriptor(SettingId::LedgerFields).label), layoutRow);
    layoutControls->addWidget(ledgerFieldsButton);
    // The two together are as wide as the boxes above them, so the window keeps its width; the
    // layout's few short choices fit the narrower box.
    const int boxWidth =
        std::max({combobox_06->sizeHint().width(), combobox_01->sizeHint().width(),
                  combobox_02->sizeHint().width(), combobox_03->sizeHint().width()});
    layoutBox->setFixedWidth(boxWidth - ledgerFieldsButton->sizeHint().width() -
                             layoutControls->spacing());
    grid->addWidget(layoutRow, 4, 1, Qt::AlignHCenter | Qt::AlignVCenter);
    QWidget::setTabOrder(layoutBox, ledgerFieldsButton);
    settingControls_[std::size_t(SettingId::LedgerFields)] = ledgerFieldsButton;

    auto* group4 = new QWidget(group2);
    group4->setMinimumHeight(50);
    auto* preview = new QHBoxLayout(group4);
    preview->setContentsMargins(16, 0, 16, 0);
    preview->setSpacing(32);
    label_18 = new QLabel(group4);
    label_18->setFixedWidth(50);
    label_22 = new QLabel(group4);
    label_21 = new QLabel(group4);
    for (QLabel* label : {label_18, label_22, label_21})
        preview->addWidget(label);
    grid->addWidget(group4, 5, 0, 1, 4, Qt::AlignHCenter);

    auto* group1 = new QWidget(group2);
    auto* listLayout = new QVBoxLayout(group1);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(new QLabel(
        QStringLiteral(
            "並べる画像ファイルのリスト: "
            "(ここに順番にファイルをドロップするか、画像データをCtrl+Vで貼り付けて下さい)"),
        group1));
    listbox_01 = new EntryListView(group1);
    listbox_01->setModel(list);
    listbox_01->setSelectionModel(selection);
    listbox_01->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listbox_01->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every entry is one line of text: with sizes taken as uniform, the view does not lay out
    // the text of every entry again after each change of a list of thousands.
    listbox_01->setUniformItemSizes(true);
    listbox_01->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    listbox_01->setLineWidth(2);
    const int listFrame = 2 * listbox_01->frameWidth();
    listbox_01->setFixedSize(characterWidth(listbox_01, 92) + listFrame +
                                 listbox_01->verticalScrollBar()->sizeHint().width(),
                             listbox_01->fontMetrics().lineSpacing() * 10 + listFrame);
    listLayout->addWidget(listbox_01);
    // The list's own context menu sorts it, fills its remarks and turns its photos.
    listbox_01->setContextMenuPolicy(Qt::ActionsContextMenu);
    sortByShootingTimeAction = new QAction(QStringLiteral("撮影日時順に並べ替え"), listbox_01);
    sortByFileNameAction = new QAction(QStringLiteral("ファイル名順に並べ替え"), listbox_01);
    auto* remarksApart = new QAction(listbox_01);
    remarksApart->setSeparator(true);
    takeDescriptionsAction = new QAction(QStringLiteral("写真の説明を備考に取り込む"), listbox_01);
    readRemarkTableAction = new QAction(QStringLiteral("備考の読み込み..."), listbox_01);
    ledgerFieldsAction =
        new QAction(QString::fromUtf8(descriptor(SettingId::LedgerFields).label), listbox_01);
    sameAsAboveAction = new QAction(QStringLiteral("上と同じ"), listbox_01);
    sameAsAboveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    takeBlackboardAction = new QAction(QStringLiteral("黒板情報を項目に取り込む"), listbox_01);
    auto* turnsApart = new QAction(listbox_01);
    turnsApart->setSeparator(true);
    turnRightAction = new QAction(QStringLiteral("右に90°回転"), listbox_01);
    turnRightAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    turnLeftAction = new QAction(QStringLiteral("左に90°回転"), listbox_01);
    turnLeftAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    auto* projectApart = new QAction(listbox_01);
    projectApart->setSeparator(true);
    saveProjectAction = new QAction(QStringLiteral("作業の保存..."), listbox_01);
    saveProjectAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    openProjectAction = new QAction(QStringLiteral("作業を開く..."), listbox_01);
    openProjectAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    listbox_01->addActions({sortByShootingTimeAction, sortByFileNameAction, remarksApart,
                            takeDescriptionsAction, readRemarkTableAction, ledgerFieldsAction,
                            sameAsAboveAction, takeBlackboardAction, turnsApart, turnRightAction,
                            turnLeftAction, projectApart, saveProjectAction, openProjectAction});

    fieldsArea = new QScrollArea(group1);
    fieldsArea->setFrameShape(QFrame::NoFrame);
    // Tab stops at the boxes inside, not at the area around them.
    fieldsArea->setFocusPolicy(Qt::NoFocus);
    fieldsArea->setWidgetResizable(true);
    fieldsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fieldBoxes = new QWidget(fieldsArea);
    auto* fieldGrid = new QGridLayout(fieldBoxes);
    fieldGrid->setContentsMargins(0, 4, 0, 0);
    fieldGrid->setColumnStretch(1, 1);
    fieldGrid->setColumnStretch(3, 1);
    fieldsArea->setWidget(fieldBoxes);
    // Three rows of boxes show; more scroll, so that the window keeps its size.
    fieldsArea->setFixedHeight(3 * QLineEdit().sizeHint().height() + 3 * fieldGrid->spacing() + 4);
    fieldsArea->hide();
    listLayout->addWidget(fieldsArea);

    auto* remarkRow = new QHBoxLayout;
    remarkRow->setContentsMargins(0, 4, 0, 0);
    remarkRow->addWidget(new QLabel(QStringLiteral("備考:"), group1), 0, Qt::AlignTop);
    remarkField = new QPlainTextEdit(group1);
    // Enter starts a new line of the remark; Tab goes on to the next control.
    remarkField->setTabChangesFocus(true);
    remarkField->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Three lines, as many as the page has room for, and a little of the next.
    remarkField->setFixedHeight(
        int(remarkField->fontMetrics().lineSpacing() * 3.5 +
            2 * (remarkField->frameWidth() + remarkField->document()->documentMargin())));
    remarkRow->addWidget(remarkField, 1);
    listLayout->addLayout(remarkRow);
    remarkNote = new QLabel(group1);
    // The note comes and goes without moving anything: its line is always there.
    remarkNote->setFixedHeight(remarkNote->fontMetrics().lineSpacing());
    remarkNote->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    remarkNote->setForegroundRole(QPalette::PlaceholderText);
    listLayout->addWidget(remarkNote);
    grid->addWidget(group1, 6, 0, 1, 4, Qt::AlignHCenter);

    auto* group3 = new QWidget(group2);
    auto* buttons = new QHBoxLayout(group3);
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->setSpacing(4);
    struct Button {
        QPushButton** member;
        const char* text;
        int characters; // 0: as wide as its text needs
    };
    const Button buttonRows[] = {
        {&button_01, "リストの保存...", 15},
        {&button_07, "設定のリセット", 0},
        {&button_02, "↑", 8},
        {&button_03, "↓", 8},
        {&button_04, "選択を削除", 15},
        {&button_05, "ワード生成", 0},
        {&button_06, "終了", 0},
    };
    for (const Button& b : buttonRows) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), group3);
        if (b.characters > 0)
            button->setMinimumWidth(characterWidth(button, b.characters));
        buttons->addWidget(button);
        *b.member = button;
    }
    grid->addWidget(group3, 7, 0, 1, 4, Qt::AlignHCenter);

    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column, 1);
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(group2);
}
