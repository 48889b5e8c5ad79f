// SPDX-License-Identifier: GPL-3.0-or-later
#include "mosaroapplication.h"

#include "generationprogress.h"
#include "guarded.h"
#include "mainwindow.h"
#include "pagepreview.h"

#include "core/dialogs.h"
#include "core/log.h"
#include "generation/frontend.h"
#include "generation/generation.h"
#include "imagelist/imageorder.h"
#include "photo/imagetime.h"
#include "page/titles.h"
#include "imagelist/listfile.h"
#include "platform/platform.h"
#include "settings/generationsettings.h"
#include "settings/settingsstore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// Builds the form inside the main window and runs the commands behind it: images enter through
// arguments, insert or polled drops, and generation and preview take that list together with the
// settings in the controls. List changes come back through update_count, which ends in
// listbox_on_sel_change, where the thumbnail and title are drawn. Commands that alter the list
// hold a ListChange meanwhile, so the selection signals they cause are ignored. The OK and preview
// commands call apply before they use the settings. While generating_ is set, dropped paths wait
// and the main window refuses to close.
const QString TITLE = QStringLiteral("モサロ");

const QString GREETING = QStringLiteral(
    "「モサロ」（ミロスタ）は、複数の画像を並べて、ワード文書ファイルにするソフトです。\n\n"
    "基本操作は、画像ファイルをリストに追加して「ワード生成」ボタンを押すだけです。"
    "完成したワードファイルはデスクトップに作成されます。");

// Converts a width in characters to pixels in the widget's own font: at an average of 7 pixels, 92
// characters give 644. It is an average, so wide glyphs such as kanji fit in smaller numbers.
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
    // Must be installed on a combo box's line edit only, because the cast takes the watched
    // object's parent for the box. Returning true keeps the press from the line edit.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            static_cast<QComboBox*>(watched->parent())->showPopup();
            return true;
        }
        return false;
    }
};

// The box must be made editable first, since lineEdit() is null until then. NoInsert keeps typed
// text out of the choices, and without a completer a typed value is not completed to a similar
// entry.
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
        // The line edit owns its filter, so both are deleted together with the box.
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

// Members are initialized in the order of their declaration, and imageList comes before dialogs_.
// It therefore takes its dialogs from `environment`; dialogs_ is not bound yet at that point.
MosaroApplication::MosaroApplication(MainWindow& root, Environment environment,
                                     const QStringList& arguments)
    : QFrame(&root)
    , imageList(environment.dialogs)
    , root_(root)
    , dialogs_(environment.dialogs)
    , store_(environment.store)
    , programFolder_(std::move(environment.programFolder))
    , thumbnails_(QThread::idealThreadCount())
{
    // update_count uses the labels and button_04, which are null until create_widgets has run, so
    // nothing may change the list before then.
    imageList.setChangeHandler([this] { update_count(); });
    // A list file previews each image it adds; those previews are made ahead on every core.
    imageList.setListFileHandlers([this](const QStringList& images) { thumbnails_.expect(images); },
                                  [this] { thumbnails_.stopExpecting(); });
    // Defaults come first, then the stored values over them, then the controls, which copy their
    // first texts from `settings`. A load that returns false counts as the first run.
    reset_settings();
    first_run = !load_settings();
    create_widgets();
    // `root` must already have its layout, which MainWindow's constructor makes.
    root.layout()->addWidget(this);
    // Parented to the main window, the shortcut works whichever of its controls has the focus.
    auto* preview = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), &root);
    connect(preview, &QShortcut::activated, this,
            guarded(this, &MosaroApplication::commandPreview));
    dnd_setup();
    // dnd_setup has only queued the first poll, so the period is in place before any event loop
    // can run it. With the initial 0 the polls would follow each other without a pause.
    dnd_interval = 600;
    // A failure here (a listed image whose preview cannot be made) only ends the adding.
    runGuarded([&] { dnd_notify(arguments); });
    // The window is shown before the greeting, as the box holds up the constructor until it is
    // closed.
    if (first_run) {
        root.show();
        dialogs_.information(TITLE, GREETING);
    }
}

void MosaroApplication::reset_settings()
{
    settings.reset_settings();
}

// Lays everything out in one grid of four columns: settings in rows 0 to 3, then the preview line,
// the list and the buttons, each across the full width. Controls are stored in their members as
// they are made, because setText and update_count reach them through those.
void MosaroApplication::create_widgets()
{
    auto* group2 = new QWidget(this);
    auto* grid = new QGridLayout(group2);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);

    struct Row {
        int row;
        int column;
        const char* label;
        SettingId id;
        QComboBox** box;
        const QStringList& choices;
        bool choiceOnly;
    };
    // `column` is the label's column and the box goes one to the right, so the values 0 and 2 fill
    // columns 0 to 3. The last field decides whether the user may type a value of their own.
    const Row rows[] = {
        {0, 0, "ページサイズ:", SettingId::PageSize, &combobox_06, settings.page_size_list, true},
        {1, 0, "用紙の向き:", SettingId::Muki, &combobox_01, settings.muki_list, true},
        {2, 0, "ページのタテ割り:", SettingId::Gyousuu, &combobox_02, settings.gyousuu_list, false},
        {3, 0, "ページのヨコ割り:", SettingId::Retsusuu, &combobox_03, settings.retsusuu_list,
         false},
        {0, 2, "日時の種類:", SettingId::DatetimeType, &combobox_14, settings.datetime_type_list,
         true},
        {1, 2, "画像タイトル:", SettingId::ImageTitle, &combobox_15, settings.image_title_list,
         false},
        {2, 2, "出力ファイル名:", SettingId::FileTitle, &combobox_16, settings.file_title_list,
         false},
    };
    for (const Row& row : rows) {
        grid->addWidget(makeSettingLabel(group2, QString::fromUtf8(row.label)), row.row, row.column,
                        Qt::AlignRight | Qt::AlignVCenter);
        QComboBox* box = makeComboBox(group2, row.choices, row.choiceOnly);
        box->setContentsMargins(0, 2, 0, 2);
        grid->addWidget(box, row.row, row.column + 1, Qt::AlignHCenter | Qt::AlignVCenter);
        *row.box = box;
        // Needs the member assigned just above, since setText finds the box through comboBox(id).
        // It also replaces the first choice, which addItems leaves showing in an empty box.
        setText(row.id, settings.value(row.id));
    }
    // Only these two boxes affect the title line. `activated` reports a user's pick and not a text
    // set by the program, so setText causes no refresh here.
    for (QComboBox* box : {combobox_14, combobox_15})
        connect(box, &QComboBox::activated, this,
                guarded(this, &MosaroApplication::combobox_on_sel_change));

    checkbox_01 = new QCheckBox(QStringLiteral("余白が小さくなるように画像を回転"), group2);
    grid->addWidget(checkbox_01, 3, 2, 1, 2, Qt::AlignCenter);
    setText(SettingId::AutoRotation, settings.auto_rotation_default);

    auto* group4 = new QWidget(group2);
    group4->setMinimumHeight(50);
    auto* preview = new QHBoxLayout(group4);
    preview->setContentsMargins(16, 0, 16, 0);
    preview->setSpacing(32);
    label_18 = new QLabel(group4);
    label_18->setFixedWidth(50);
    label_22 = new QLabel(group4);
    label_21 = new QLabel(QStringLiteral("全部で0個です。"), group4);
    for (QLabel* label : {label_18, label_22, label_21})
        preview->addWidget(label);
    grid->addWidget(group4, 4, 0, 1, 4, Qt::AlignHCenter);

    auto* group1 = new QWidget(group2);
    auto* list = new QVBoxLayout(group1);
    list->setContentsMargins(0, 0, 0, 0);
    list->addWidget(new QLabel(
        QStringLiteral(
            "並べる画像ファイルのリスト: "
            "(ここに順番にファイルをドロップするか、画像データをCtrl+Vで貼り付けて下さい)"),
        group1));
    // The view shares the list's own model and selection model, so a selection made by either side
    // is seen by both. The model has to be set first: setModel gives the view a new selection
    // model, which would replace the shared one.
    listbox_01 = new QListView(group1);
    listbox_01->setModel(imageList.model());
    listbox_01->setSelectionModel(imageList.selectionModel());
    listbox_01->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listbox_01->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listbox_01->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    listbox_01->setLineWidth(2);
    // Frame and scroll bar are added to the text area, so ten full lines stay visible. With a line
    // spacing of 15 and a frame width of 2, the height is 15 * 10 + 4 = 154 pixels.
    const int frame = 2 * listbox_01->frameWidth();
    listbox_01->setFixedSize(characterWidth(listbox_01, 92) + frame +
                                 listbox_01->verticalScrollBar()->sizeHint().width(),
                             listbox_01->fontMetrics().lineSpacing() * 10 + frame);
    list->addWidget(listbox_01);
    // The list's own context menu sorts it.
    listbox_01->setContextMenuPolicy(Qt::ActionsContextMenu);
    const std::pair<const char*, void (MosaroApplication::*)()> sorts[] = {
        {"撮影日時順に並べ替え", &MosaroApplication::commandSortByShootingTime},
        {"ファイル名順に並べ替え", &MosaroApplication::commandSortByFileName},
    };
    for (const auto& [text, command] : sorts) {
        auto* action = new QAction(QString::fromUtf8(text), listbox_01);
        connect(action, &QAction::triggered, this, guarded(this, command));
        listbox_01->addAction(action);
    }
    // Selection signals that arrive while a ListChange is alive are dropped; the command that
    // holds it decides about the refresh.
    connect(imageList.selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!listChanging_)
            runGuarded([this] { listbox_on_sel_change(); });
    });
    grid->addWidget(group1, 5, 0, 1, 4, Qt::AlignHCenter);

    auto* group3 = new QWidget(group2);
    auto* buttons = new QHBoxLayout(group3);
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->setSpacing(4);
    struct Button {
        QPushButton** member;
        const char* text;
        int characters; // 0: as wide as its text needs
        void (MosaroApplication::*command)();
    };
    const Button buttonRows[] = {
        {&button_01, "リストの保存...", 15, &MosaroApplication::commandSaveList},
        {&button_07, "設定のリセット", 0, &MosaroApplication::commandResetSettings},
        {&button_02, "↑", 8, &MosaroApplication::commandMoveUp},
        {&button_03, "↓", 8, &MosaroApplication::commandMoveDown},
        {&button_04, "選択を削除", 15, &MosaroApplication::commandDeleteItems},
        {&button_05, "ワード生成", 0, &MosaroApplication::commandOK},
        {&button_06, "終了", 0, &MosaroApplication::commandExit},
    };
    // Each button stores itself through its row's member pointer, and its command runs guarded.
    // Widths are minimums, so a longer text still widens the button.
    for (const Button& b : buttonRows) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), group3);
        if (b.characters > 0)
            button->setMinimumWidth(characterWidth(button, b.characters));
        connect(button, &QPushButton::clicked, this, guarded(this, b.command));
        buttons->addWidget(button);
        *b.member = button;
    }
    grid->addWidget(group3, 6, 0, 1, 4, Qt::AlignHCenter);

    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(group2);
    // Comes last because it touches the labels, button_04 and the selection, which all have to
    // exist. It brings the count line and the delete button into line with the list.
    update_count();
}

QComboBox* MosaroApplication::comboBox(SettingId id) const
{
    switch (id) {
    case SettingId::Muki:
        return combobox_01;
    case SettingId::Gyousuu:
        return combobox_02;
    case SettingId::Retsusuu:
        return combobox_03;
    case SettingId::PageSize:
        return combobox_06;
    case SettingId::DatetimeType:
        return combobox_14;
    case SettingId::ImageTitle:
        return combobox_15;
    case SettingId::FileTitle:
        return combobox_16;
    case SettingId::AutoRotation:
        break;
    }
    // AutoRotation has a check box instead, so it yields null. text and setText handle that id
    // before they use this result.
    return nullptr;
}

// Gives the text as it stands in the control, typed or picked and not yet checked. The check box
// is expressed as "1" or "0", the same form setText takes.
QString MosaroApplication::text(SettingId id) const
{
    if (id == SettingId::AutoRotation)
        return checkbox_01->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return comboBox(id)->currentText();
}

// setEditText shows a value even if it is not among the choices, and leaves the box's current
// index alone. For the check box anything other than "1" clears the tick.
void MosaroApplication::setText(SettingId id, const QString& text)
{
    if (id == SettingId::AutoRotation)
        checkbox_01->setChecked(text == QLatin1String("1"));
    else
        comboBox(id)->setEditText(text);
}

// --- the image list -------------------------------------------------------------------------

void MosaroApplication::insert(const QString& filename)
{
    // Released on an exception too, so a failed insert cannot leave selection changes muted for
    // the rest of the run.
    const ListChange change(*this);
    imageList.insert(filename);
}

// One ListChange covers the whole batch. Failures pass to the caller, and both callers here run it
// inside runGuarded.
void MosaroApplication::dnd_notify(const QStringList& filenames)
{
    const ListChange change(*this);
    imageList.dnd_notify(filenames);
}

QStringList MosaroApplication::get_file_list() const
{
    return imageList.get_file_list();
}

// The list's change handler, also called directly after deleting and sorting. The delete button is
// finally set by listbox_on_sel_change: with three images and none selected it ends up disabled.
void MosaroApplication::update_count()
{
    button_04->setEnabled(imageList.count() > 0);
    label_21->setText(QStringLiteral("全部で%1個です。").arg(imageList.count()));
    // What the count label says, for a log that follows the list (the desktop test waits on it).
    qCDebug(lcMosaro, "the list holds %d images", int(imageList.count()));
    listbox_on_sel_change();
}

void MosaroApplication::listbox_on_sel_change()
{
    // Cleared before anything that may fail, so a preview that cannot be made does not leave the
    // previous image's title standing.
    label_22->clear();
    const QList<int> selected = imageList.selectedRows();
    if (selected.isEmpty()) {
        button_04->setEnabled(false);
        label_18->clear();
        return;
    }
    button_04->setEnabled(true);
    // With several entries selected, the first row reported stands for them all. It is a
    // zero-based index into the file list, and convert_title receives it in that form.
    const int position = selected.constFirst();
    const QString path = imageList.get_file_list().at(position);
    label_18->setPixmap(QPixmap::fromImage(thumbnails_.thumbnail(path)));
    const QDateTime time = get_datetime(path);
    // Takes the box's present text into `settings`, in memory only, so the title line follows what
    // the user typed without a save. get_datetime does the same with its own box.
    settings.image_title_default = text(SettingId::ImageTitle);
    const QString title = convert_title(settings.image_title_default, path, position, time);
    label_22->setText(QStringLiteral("画像タイトル「%1」").arg(title));
}

void MosaroApplication::combobox_on_sel_change()
{
    listbox_on_sel_change();
}

// Only the writing is inside the try block: a failure there gets its own box naming the file, and
// the success message is then skipped.
void MosaroApplication::commandSaveList()
{
    const QString path =
        dialogs_.saveFileName(QStringLiteral("テキストファイルの保存先"), QStringLiteral("."),
                              {{QStringLiteral("テキストファイル"), QStringLiteral("*.txt")},
                               {QStringLiteral("すべてのファイル"), QStringLiteral("*.*")}},
                              QStringLiteral(".txt"));
    if (path.isEmpty())
        return; // the dialog was cancelled
    try {
        writeListFile(path, get_file_list());
    } catch (const std::exception& e) {
        qCWarning(lcMosaro, "list file not saved: %s", e.what());
        dialogs_.error(TITLE, QStringLiteral("ファイル「%1」の保存に失敗しました。").arg(path));
        return;
    }
    dialogs_.information(TITLE, QStringLiteral("ファイル「%1」の保存に成功しました。\n\n"
                                               "ファイルドロップで復元できます。")
                                    .arg(path));
}

// The selection signals of the deletion are muted, so update_count is called explicitly. It
// refreshes directly and does not look at listChanging_.
void MosaroApplication::commandDeleteItems()
{
    {
        const ListChange change(*this);
        imageList.deleteSelected();
    }
    update_count();
}

void MosaroApplication::commandMoveUp()
{
    moveSelection(&ImageList::moveUp);
}

void MosaroApplication::commandMoveDown()
{
    moveSelection(&ImageList::moveDown);
}

// `move` is moveUp or moveDown of the list, and its result tells whether anything moved. The count
// stays the same, so refreshing the selected image's preview is enough.
void MosaroApplication::moveSelection(bool (ImageList::*move)())
{
    bool moved = false;
    {
        const ListChange change(*this);
        moved = (imageList.*move)();
    }
    // A move that is refused (the top or bottom entry selected) refreshes nothing.
    if (moved)
        listbox_on_sel_change();
}

void MosaroApplication::commandSortByShootingTime()
{
    sortList(&sortedByShootingTime);
}

void MosaroApplication::commandSortByFileName()
{
    sortList(&sortedByFileName);
}

void MosaroApplication::sortList(QStringList (*order)(const QStringList&))
{
    // The new order is worked out on the side before the list is touched, so if sorting throws,
    // the list stays as it was.
    const QStringList sorted = order(imageList.get_file_list());
    {
        const ListChange change(*this);
        imageList.reorder(sorted);
    }
    update_count();
}

// --- file drop --------------------------------------------------------------------------------

void MosaroApplication::dnd_setup()
{
    // The drop events themselves are handled in MainWindow's event filter, which passes the
    // addresses to dnd_drop.
    setAcceptDrops(true);
    QTimer::singleShot(0, this, [this] { drop_check(); });
}

// Only collects paths, so the drop event ends without an image being loaded; drop_check adds them
// at its next poll. toLocalFile is empty for an address that is not a local file, and isFile
// rejects folders and paths that do not exist.
void MosaroApplication::dnd_drop(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && QFileInfo(path).isFile())
            dropped.append(QDir::toNativeSeparators(path));
    }
}

void MosaroApplication::drop_check()
{
    // A new list takes the place of `dropped` first: paths dropped while this batch is added (a
    // box runs a nested event loop) wait for the next poll.
    // A generation in progress leaves the paths where they are, for a poll after it.
    const QStringList batch = generating_ ? QStringList() : std::exchange(dropped, {});
    if (!batch.isEmpty())
        runGuarded([&] { dnd_notify(batch); });
    // Set only after the batch is finished, so two polls never overlap, even when adding takes
    // longer than the period. runGuarded keeps a failed batch from ending the chain of polls.
    QTimer::singleShot(dnd_interval, this, [this] { drop_check(); });
}

// --- generation and the commands ----------------------------------------------------------

PreparedImage MosaroApplication::process_image(const QString& filename, double contents_width,
                                               double contents_height)
{
    // The leading :: is needed, as the plain name would find this member instead of the free
    // function. The rotation is read from the check box at each call.
    return ::process_image(filename, contents_width, contents_height,
                           quarterTurnsOf(text(SettingId::AutoRotation)));
}

QDateTime MosaroApplication::get_datetime(const QString& filename)
{
    // The time type shown in the box becomes the current setting before it is used, so a new pick
    // counts at once.
    settings.datetime_type_default = text(SettingId::DatetimeType);
    return imageTime(timeSourceOf(settings.datetime_type_default), filename);
}

// True only if the outcome is Saved; exceptions go to the caller. The fields are not checked here,
// so commandOK calls apply first.
bool MosaroApplication::generate_docx()
{
    GenerationOptions options = generationOptions(settings, *this);
    options.templatePath = platform::templatePath(programFolder_);
    // These locals are undone in reverse order, on an exception as well: the progress goes first,
    // then the input block, and generating_ falls back last. Until then closing is refused and
    // drop_check leaves dropped paths waiting.
    const QScopedValueRollback<bool> generating(generating_, true);
    const WindowInputBlock block(root_);
    WindowProgress progress(this);
    BoxesOverProgress boxes(dialogs_, progress);
    return runGeneration({options, get_file_list()}, boxes, &progress).status ==
           GenerationOutcome::Status::Saved;
}

// The free function reaches the controls through SettingControls, a private base, so the
// conversion of *this works only from inside this class.
void MosaroApplication::apply()
{
    ::apply(settings, *this, dialogs_);
}

void MosaroApplication::commandOK()
{
    apply();
    try {
        generate_docx();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        qCWarning(lcMosaro, "generation failed: %s", qUtf8Printable(failureReason(failure)));
        dialogs_.error(TITLE, failureMessage(failure));
        return;
    }
    // Reached whenever generate_docx returns without throwing, whatever its result. After a
    // failure the stored settings stay as they were.
    save_settings();
}

// Runs from its button and from MainWindow::on_closing. destroyWindow comes last: if an earlier
// step throws, the window is not marked destroyed and stays open.
void MosaroApplication::commandExit()
{
    apply();
    save_settings();
    root_.destroyWindow();
}

void MosaroApplication::commandResetSettings()
{
    reset_settings();
    save_settings();
    // The controls must follow before listbox_on_sel_change, which reads the title and time boxes
    // back into `settings`. Old texts left in them would undo the reset of those two values.
    for (SettingId id :
         {SettingId::Muki, SettingId::Gyousuu, SettingId::Retsusuu, SettingId::PageSize,
          SettingId::DatetimeType, SettingId::ImageTitle, SettingId::FileTitle})
        setText(id, settings.value(id));
    setText(SettingId::AutoRotation, settings.auto_rotation_default);
    listbox_on_sel_change();
    dialogs_.information(TITLE, QStringLiteral("設定を初期化しました。"));
}

// Serves the frame outside the list, which shows its own sort actions. exec returns the chosen
// action, or null if the menu is dismissed, so nothing runs then.
void MosaroApplication::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* preview = menu.addAction(QStringLiteral("ページのプレビュー"));
    // Shows the key beside the entry; with the menu closed, the shortcut made in the constructor
    // catches it.
    preview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    if (menu.exec(event->globalPos()) == preview)
        runGuarded([this] { commandPreview(); });
}

// Plans the pages from the current fields and list, then hands them to the preview window together
// with the options and paths. That copy is what savePreviewPdf gets back later, so changes made to
// the list in between do not reach the PDF.
void MosaroApplication::commandPreview()
{
    // The fields are checked as ワード生成 checks them; nothing is stored.
    apply();
    std::optional<PreviewContent> content;
    try {
        GenerationOptions options = generationOptions(settings, *this);
        options.templatePath = platform::templatePath(programFolder_);
        const QStringList paths = get_file_list();
        std::optional<GenerationPlan> plan = planGeneration(options, paths, dialogs_);
        // Without a plan nothing is opened, and a preview that is already up keeps its pages.
        if (!plan)
            return;
        // The options are moved only now, after planGeneration has used them. `content` is
        // declared outside the try block so that it outlives it.
        content = PreviewContent{std::move(plan->pages), std::move(options), paths,
                                 std::move(plan->baseName)};
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        qCWarning(lcMosaro, "preview not planned: %s", qUtf8Printable(failureReason(failure)));
        dialogs_.error(TITLE, failureMessage(failure));
        return;
    }
    // The window is made once and reused, so a second preview replaces the pages in it and brings
    // it to the front.
    if (!preview_)
        preview_ = new PagePreview(&root_, [this](const PreviewContent& shown) {
            savePreviewPdf(shown);
        });
    preview_->showContent(std::move(*content));
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
}

// Needs an existing preview_, as it is blocked and carries the progress; the call comes from that
// window's own callback. A base name of "Album" is offered as "Album.pdf" on the desktop.
void MosaroApplication::savePreviewPdf(const PreviewContent& content)
{
    // Named as ワード生成 names the document.
    const QString path = dialogs_.saveFileName(
        QStringLiteral("PDFとして保存"),
        platform::joinPath(platform::desktopFolder(), content.baseName + QStringLiteral(".pdf")),
        {{QStringLiteral("PDFファイル"), QStringLiteral("*.pdf")}}, QStringLiteral(".pdf"));
    if (path.isEmpty())
        return;
    try {
        const QScopedValueRollback<bool> generating(generating_, true);
        const WindowInputBlock blockWindow(root_);
        // Both windows are blocked, because the preview is a window of its own and could otherwise
        // start a second export during this one.
        const WindowInputBlock blockPreview(*preview_);
        WindowProgress progress(preview_);
        BoxesOverProgress boxes(dialogs_, progress);
        GenerationRequest request(content.options, content.paths, Outputs::Pdf);
        // The plan that is on show is passed along instead of making a new one, so the PDF has the
        // pages the user saw.
        request.plan = GenerationPlan{content.plan, content.baseName};
        request.pdfPath = path;
        runGeneration(request, boxes, &progress);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        qCWarning(lcMosaro, "PDF not written: %s", qUtf8Printable(failureReason(failure)));
        dialogs_.error(TITLE, failureMessage(failure));
    }
}

bool MosaroApplication::load_settings()
{
    return store_.load_settings(settings);
}

// The result is left to the caller; the commands here go on whatever it is, so exiting does not
// depend on it.
bool MosaroApplication::save_settings()
{
    return store_.save_settings(settings);
}
