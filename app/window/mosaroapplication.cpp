// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/mosaroapplication.h"

#include "app/form/enabledstates.h"
#include "app/form/fieldlistbutton.h"
#include "app/list/entrylistview.h"
#include "app/window/guarded.h"
#include "app/window/mainwindow.h"

#include "core/dialogs.h"
#include "core/failurereport.h"
#include "core/usermessages.h"
#include "platform/platform.h"
#include "project/projectfile.h"
#include "settings/settingsstore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <functional>

namespace {

const QString GREETING = QStringLiteral(
    "「モサロ」（ミロスタ）は、複数の画像を並べて、ワード文書ファイルにするソフトです。\n\n"
    "基本操作は、画像ファイルをリストに追加して「ワード生成」ボタンを押すだけです。"
    "完成したワードファイルはデスクトップに作成されます。");

} // namespace

MosaroApplication::MosaroApplication(MainWindow& root, Environment environment,
                                     const QStringList& arguments)
    : QFrame(&root)
    , imageList(environment.dialogs)
    , root_(root)
    , dialogs_(environment.dialogs)
    , settingsAdapter_(settings, *this, environment.dialogs, environment.store)
    , previewRefresh_(*this, imageList, settings, settingsAdapter_,
                      std::move(environment.thumbnails))
    , listCommands_(imageList, previewRefresh_, environment.dialogs)
    , additions_(listCommands_, previewRefresh_, generationState_)
    , paste_(additions_)
    , dropPoll_(additions_, generationState_)
    , generation_(settingsAdapter_, imageList, environment.dialogs, environment.programFolder,
                  *this, generationState_)
    , preview_(settingsAdapter_, imageList, environment.dialogs, environment.programFolder, root,
               generationState_)
    , remarkField_(*this, imageList, settings, settingsAdapter_,
                   platform::templatePath(environment.programFolder))
    , remarkCommands_(imageList, settingsAdapter_, environment.dialogs)
    , fieldEditors_(*this, imageList, this)
    , blackboard_(imageList, *this, environment.dialogs)
    , project_(imageList, settingsAdapter_, previewRefresh_, environment.dialogs, root)
    , recovery_(project_, environment.dialogs, environment.recoveryFolder)
{
    imageList.setChangeHandler([this] { previewRefresh_.update_count(); });
    imageList.setStepHandler([this](const std::function<void()>& step) {
        runGuarded([&] { listCommands_.showStep(step); });
    });
    const bool firstRun = !settingsAdapter_.load_settings();
    setupForm(*this, settings, imageList.model(), imageList.selectionModel());
    settingsAdapter_.showSettings();
    connectControls();
    listbox_01->setThumbnailMaker(std::move(environment.rowThumbnails));
    connectThumbnails(environment.store);
    addRecentProjects(environment.store);
    previewRefresh_.update_count();
    remarkField_.showSelected();
    showFieldEditors();
    root.layout()->addWidget(this);
    setAcceptDrops(true);
    dropPoll_.start();
    runGuarded([this] {
        if (const std::optional<RecoveredWork> work = recovery_.takeLeftWork()) {
            project_.restore(*work);
            listbox_01->setFocus();
        }
    });
    // The greeting follows the boxes of the arguments' addition, which the window shows, and
    // answers, while it is worked out.
    QStringList added = arguments;
    if (const auto project = std::find_if(added.crbegin(), added.crend(), isProjectFile);
        project != added.crend()) {
        const qsizetype after = added.crend() - project;
        // A project that cannot be opened leaves nothing of what came before it either, as a
        // list file that cannot be read would.
        runGuarded([&] { openProject(*project); });
        added = added.mid(after);
    }
    additions_.add(added, [this, firstRun](const std::exception_ptr& failure) {
        // A failure here (a listed image whose preview cannot be made) only ends the adding.
        if (failure)
            logFailure("command-line images not all added", failure);
        if (firstRun) {
            root_.show();
            dialogs_.information(BOX_TITLE, GREETING);
        }
    });
}

void MosaroApplication::dnd_notify(const QStringList& filenames)
{
    additions_.add(filenames, [](const std::exception_ptr& failure) {
        if (failure)
            logFailure("images not all added", failure);
    });
}

void MosaroApplication::dnd_drop(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    if (std::none_of(paths.cbegin(), paths.cend(), isProjectFile)) {
        dropPoll_.dnd_drop(urls);
        return;
    }
    // The boxes of the opening must not run inside the drop, which the program dragging from
    // waits for.
    QTimer::singleShot(0, this, [this, paths] { runGuarded([&] { openDroppedProject(paths); }); });
}

void MosaroApplication::openDroppedProject(const QStringList& paths)
{
    // Like the files that the poll adds, a project waits for the generation's end.
    if (generationState_.running()) {
        QTimer::singleShot(DropPoll::interval, this,
                           [this, paths] { runGuarded([&] { openDroppedProject(paths); }); });
        return;
    }
    additions_.finishAll();
    openProjectAmong(paths);
}

bool MosaroApplication::openProject(const QString& path)
{
    if (!project_.open(path))
        return false;
    listbox_01->setFocus();
    return true;
}

void MosaroApplication::commandOpenProject()
{
    additions_.finishAll();
    if (project_.commandOpen())
        listbox_01->setFocus();
}

bool MosaroApplication::openProjectAmong(const QStringList& paths)
{
    const auto project = std::find_if(paths.crbegin(), paths.crend(), isProjectFile);
    if (project == paths.crend() || !openProject(*project))
        return false;
    dnd_notify(paths.mid(paths.crend() - project));
    return true;
}

void MosaroApplication::connectControls()
{
    const auto onClick = [this](QPushButton* button, auto handler) {
        connect(button, &QPushButton::clicked, this, handler);
    };
    onClick(button_01, guarded(this, &MosaroApplication::commandSaveList));
    onClick(button_07, guarded(this, &MosaroApplication::commandResetSettings));
    onClick(button_02, guarded(this, &MosaroApplication::commandMoveUp));
    onClick(button_03, guarded(this, &MosaroApplication::commandMoveDown));
    onClick(button_04, guarded(this, &MosaroApplication::commandDeleteItems));
    onClick(button_05, guarded(this, &MosaroApplication::commandOK));
    onClick(button_06, guarded(this, &MosaroApplication::commandExit));
    onClick(ledgerFieldsButton, guarded(this, &MosaroApplication::commandLedgerFields));
    connect(ledgerFieldsAction, &QAction::triggered, this,
            guarded(this, &MosaroApplication::commandLedgerFields));
    connect(layoutBox, &QComboBox::editTextChanged, this,
            [this] { runGuarded([this] { updateEnabledStates(*this, imageList); }); });
    connect(sortByShootingTimeAction, &QAction::triggered, this,
            guarded(this, &MosaroApplication::commandSortByShootingTime));
    connect(sortByFileNameAction, &QAction::triggered, this,
            guarded(this, &MosaroApplication::commandSortByFileName));
    connect(turnRightAction, &QAction::triggered, this,
            guarded(&listCommands_, &ListCommands::commandTurnRight));
    connect(turnLeftAction, &QAction::triggered, this,
            guarded(&listCommands_, &ListCommands::commandTurnLeft));
    // Ctrl+↑ / Ctrl+↓ are ↑ / ↓ for the list that has the focus.
    const auto onListKey = [this](QKeyCombination key, auto handler) {
        auto* shortcut = new QShortcut(QKeySequence(key), listbox_01);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    onListKey(Qt::CTRL | Qt::Key_Up, guarded(this, &MosaroApplication::commandMoveUp));
    onListKey(Qt::CTRL | Qt::Key_Down, guarded(this, &MosaroApplication::commandMoveDown));
    // A drag lands on the list as the person sees it: additions still in work join it after.
    connect(listbox_01, &EntryListView::entriesDropped, this,
            [this](const QList<int>& rows, int place) {
                runGuarded([&] { listCommands_.commandMoveRowsTo(rows, place); });
            });
    for (QComboBox* box : {combobox_14, combobox_15})
        connect(box, &QComboBox::activated, this,
                guarded(&previewRefresh_, &PreviewRefresh::listbox_on_sel_change));
    connect(imageList.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            guarded(&previewRefresh_, &PreviewRefresh::selectionChanged));
    connectRemarks();
    connectFields();
    connectProject();
    connectUndo();
    // Last in the list's context menu: the pages as an Excel workbook, saved where the user says.
    auto* excelApart = new QAction(listbox_01);
    excelApart->setSeparator(true);
    auto* saveExcel = new QAction(QStringLiteral("Excelで保存..."), listbox_01);
    listbox_01->addActions({excelApart, saveExcel});
    connect(saveExcel, &QAction::triggered, this, [this] {
        runGuarded([this] {
            additions_.finishAll();
            preview_.commandSaveExcel();
        });
    });
    auto* pagePreview = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), &root_);
    connect(pagePreview, &QShortcut::activated, this,
            guarded(this, &MosaroApplication::commandPreview));
}

void MosaroApplication::onSelectedEntriesChanged(const std::function<void()>& show)
{
    connect(imageList.selectionModel(), &QItemSelectionModel::selectionChanged, this, show);
    ImageListModel* model = imageList.model();
    connect(model, &QAbstractItemModel::dataChanged, this, show);
    connect(model, &QAbstractItemModel::layoutChanged, this, show);
    connect(model, &QAbstractItemModel::modelReset, this, show);
}

// The field shows the selected entries' remarks whatever changed them: the selection, the
// entries or the remarks themselves.
void MosaroApplication::connectRemarks()
{
    onSelectedEntriesChanged(guarded(&remarkField_, &RemarkField::showSelected));
    connect(remarkField, &QPlainTextEdit::textChanged, this,
            guarded(&remarkField_, &RemarkField::textEdited));
    // The room a remark has on the page follows the paper, the orientation, the pictures per
    // page, whether captions take a line and the layout.
    for (QComboBox* box :
         {combobox_01, combobox_02, combobox_03, combobox_06, combobox_15, layoutBox})
        connect(box, &QComboBox::currentTextChanged, this,
                guarded(&remarkField_, &RemarkField::showNote));
    connect(takeDescriptionsAction, &QAction::triggered, this,
            guarded(&remarkCommands_, &RemarkCommands::commandTakeDescriptions));
    connect(readRemarkTableAction, &QAction::triggered, this,
            guarded(&remarkCommands_, &RemarkCommands::commandReadRemarkTable));
    // Beside the reading of a table, its writing.
    auto* exportFields = new QAction(QStringLiteral("項目の書き出し..."), listbox_01);
    const QList<QAction*> listActions = listbox_01->actions();
    const qsizetype after = listActions.indexOf(readRemarkTableAction) + 1;
    listbox_01->insertAction(listActions.value(after), exportFields);
    connect(exportFields, &QAction::triggered, this, [this] {
        runGuarded([this] {
            additions_.finishAll();
            remarkCommands_.commandExportFields();
        });
    });
}

// The boxes of the fields follow the fields and the layout chosen, and show the selected entries'
// values whatever changed them, as 備考: does.
void MosaroApplication::connectFields()
{
    onSelectedEntriesChanged(guarded(&fieldEditors_, &FieldEditors::showSelected));
    connect(sameAsAboveAction, &QAction::triggered, this,
            guarded(&fieldEditors_, &FieldEditors::copyFromAbove));
    connect(takeBlackboardAction, &QAction::triggered, this,
            guarded(&blackboard_, &BlackboardCommand::commandTakeBlackboard));
    const auto showFields = guarded(this, &MosaroApplication::showFieldEditors);
    connect(ledgerFieldsButton, &FieldListButton::fieldsChanged, this, showFields);
    connect(ledgerFieldsButton, &FieldListButton::fieldsChanged, this,
            guarded(&remarkField_, &RemarkField::showNote));
    connect(layoutBox, &QComboBox::currentTextChanged, this, showFields);
}

void MosaroApplication::showFieldEditors()
{
    fieldEditors_.showFields(ledgerFieldsButton->fields(),
                             layoutBox->currentText() == LAYOUT_LEDGER);
}

// The list's undo and redo, the stack's own actions, take the platform's keys over the whole
// window. A setting's text field keeps them for its own typing; the field 備考 lets them through
// to the list, whose steps its typing makes.
void MosaroApplication::connectUndo()
{
    QUndoStack* stack = imageList.undoStack();
    QAction* undo = stack->createUndoAction(this);
    undo->setShortcuts(QKeySequence::Undo);
    QAction* redo = stack->createRedoAction(this);
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})
        if (!redoKeys.contains(key))
            redoKeys.append(key);
    redo->setShortcuts(redoKeys);
    addActions({undo, redo});
    remarkField->installEventFilter(this);
    for (QLineEdit* field : findChildren<QLineEdit*>())
        field->installEventFilter(this);
}

bool MosaroApplication::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return QFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool undoKey = key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
                         key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
                         key->keyCombination() ==
                             QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
    if (!undoKey)
        return QFrame::eventFilter(watched, event);
    // Accepted, the keys stay with a setting's field; left unaccepted, they go on to the
    // window's shortcuts. A box of a field's value is typing into the list, as 備考: is.
    if (qobject_cast<QLineEdit*>(watched) &&
        !fieldBoxes->isAncestorOf(static_cast<QWidget*>(watched)))
        key->accept();
    return true;
}

// The title's mark follows every change of what a project keeps: the list and the settings shown.
void MosaroApplication::connectProject()
{
    connect(saveProjectAction, &QAction::triggered, this,
            guarded(this, &MosaroApplication::commandSaveProject));
    connect(openProjectAction, &QAction::triggered, this,
            guarded(this, &MosaroApplication::commandOpenProject));
    addSaveAs();
    // What the title marks as unsaved is also what the recovery file keeps.
    const auto showModified = [this]() noexcept {
        runGuarded([this] {
            project_.showModified();
            recovery_.changed();
        });
    };
    ImageListModel* model = imageList.model();
    connect(model, &QAbstractItemModel::rowsInserted, this, showModified);
    connect(model, &QAbstractItemModel::rowsRemoved, this, showModified);
    connect(model, &QAbstractItemModel::dataChanged, this, showModified);
    connect(model, &QAbstractItemModel::layoutChanged, this, showModified);
    connect(model, &QAbstractItemModel::modelReset, this, showModified);
    connect(imageList.undoStack(), &QUndoStack::cleanChanged, this, showModified);
    settingsAdapter_.connectChanges(this, showModified);
}

void MosaroApplication::addSaveAs()
{
    saveProjectAsAction_ = new QAction(QStringLiteral("名前を付けて保存..."), listbox_01);
    saveProjectAsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    saveProjectAsAction_->setShortcutContext(saveProjectAction->shortcutContext());
    listbox_01->insertAction(openProjectAction, saveProjectAsAction_);
    connect(saveProjectAsAction_, &QAction::triggered, this,
            guarded(this, &MosaroApplication::commandSaveProjectAs));
}

void MosaroApplication::addRecentProjects(SettingsStore& store)
{
    recentProjects_ = new RecentProjects(
        store, dialogs_,
        [this](const QString& path) {
            additions_.finishAll();
            openProject(path);
        },
        this);
    const QList<QAction*> actions = listbox_01->actions();
    const qsizetype open = actions.indexOf(openProjectAction);
    listbox_01->insertAction(open + 1 < actions.size() ? actions.at(open + 1) : nullptr,
                             recentProjects_->menuAction());
    project_.setFileHandler([this](const QString& path) { recentProjects_->add(path); });
}

// サムネイルを表示 ends the list's menu, ticked while its rows show thumbnails, as last stored.
void MosaroApplication::connectThumbnails(SettingsStore& store)
{
    auto* apart = new QAction(listbox_01);
    apart->setSeparator(true);
    auto* shown = new QAction(QStringLiteral("サムネイルを表示"), listbox_01);
    shown->setCheckable(true);
    shown->setChecked(store.load_show_thumbnails());
    listbox_01->addActions({apart, shown});
    listbox_01->setThumbnailsShown(shown->isChecked());
    connect(shown, &QAction::toggled, this, [this, &store](bool on) {
        runGuarded([&] {
            listbox_01->setThumbnailsShown(on);
            store.save_show_thumbnails(on);
        });
    });
}

void MosaroApplication::commandExit()
{
    if (project_.settleUnsavedChanges())
        exitWindow();
}

void MosaroApplication::exitWindow()
{
    recovery_.discard();
    settingsAdapter_.apply();
    settingsAdapter_.save_settings();
    root_.destroyWindow();
}

void MosaroApplication::commandResetSettings()
{
    settingsAdapter_.reset();
    previewRefresh_.listbox_on_sel_change();
    dialogs_.information(BOX_TITLE, QStringLiteral("設定を初期化しました。"));
}

void MosaroApplication::commandLedgerFields()
{
    if (const std::optional<QStringList> fields =
            dialogs_.ledgerFields(ledgerFieldsButton->fields()))
        ledgerFieldsButton->setFields(*fields);
}

void MosaroApplication::on_closing()
{
    if (!project_.settleUnsavedChanges())
        return;
    // Only the files this run wrote go; whatever else carries the same names stays, and so do
    // those the project's file names, which would be missing when it is opened again.
    paste_.deletePastedImages(project_.savedPhotos());
    exitWindow();
}

void MosaroApplication::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* pagePreview = menu.addAction(QStringLiteral("ページのプレビュー"));
    pagePreview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    menu.addSeparator();
    // The list's own actions, which run their commands when picked.
    menu.addActions({saveProjectAction, saveProjectAsAction_, openProjectAction,
                     recentProjects_->menuAction()});
    if (menu.exec(event->globalPos()) == pagePreview)
        runGuarded([this] { commandPreview(); });
}
