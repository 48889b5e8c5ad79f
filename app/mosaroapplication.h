// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "photo/imagepreparation.h"
#include "imagelist/thumbnailprefetch.h"
#include "imagelist/imagelist.h"
#include "settings/settings.h"

#include <QDateTime>
#include <QFrame>
#include <QStringList>
#include <QUrl>

class Dialogs;
class MainWindow;
class PagePreview;
struct PreviewContent;
class QCheckBox;
class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class SettingsStore;

// Where the application finds what lies outside it. The window takes the platform's; tests
// give their own.
struct Environment {
    Dialogs& dialogs;
    SettingsStore& store;
    // The folder of the program: the template is looked for here and above.
    QString programFolder;
};

// The application frame inside the main window: the settings, the controls and the image list
// for the whole run, and the commands behind its buttons.
class MosaroApplication : public QFrame, private SettingControls {
    Q_OBJECT

public:
    // Builds the frame in `root`, adds `arguments` to the list and greets a first-time user.
    MosaroApplication(MainWindow& root, Environment environment, const QStringList& arguments);

    void reset_settings();
    void dnd_notify(const QStringList& filenames);
    void drop_check();
    void dnd_setup();
    // Keeps the files among `urls` for the next poll of dropped paths; folders and other
    // addresses are left out.
    void dnd_drop(const QList<QUrl>& urls);
    void listbox_on_sel_change();
    void combobox_on_sel_change();
    void update_count();
    void insert(const QString& filename);
    void commandSaveList();
    void commandDeleteItems();
    void commandMoveUp();
    void commandMoveDown();
    void commandSortByShootingTime();
    void commandSortByFileName();
    QStringList get_file_list() const;
    PreparedImage process_image(const QString& filename, double contents_width,
                                double contents_height);
    QDateTime get_datetime(const QString& filename);
    bool generate_docx();
    void apply();
    void commandOK();
    void commandExit();
    void commandResetSettings();
    // Shows the pages that ワード生成 would write now in ページのプレビュー.
    void commandPreview();
    void savePreviewPdf(const PreviewContent& content);
    bool load_settings();
    bool save_settings();
    // Whether a generation is running: the window then takes no input and does not close.
    bool isGenerating() const { return generating_; }

    // Paths dropped on the window and not yet taken into the list.
    QStringList dropped;
    // The poll period of dropped paths, in milliseconds.
    int dnd_interval = 0;
    bool first_run = false;

    Settings settings;
    ImageList imageList;

    // The controls, named as the rest of the program knows them.
    QLabel* label_18 = nullptr; // thumbnail
    QLabel* label_21 = nullptr; // count line
    QLabel* label_22 = nullptr; // title line
    QComboBox* combobox_01 = nullptr;
    QComboBox* combobox_02 = nullptr;
    QComboBox* combobox_03 = nullptr;
    QComboBox* combobox_06 = nullptr;
    QComboBox* combobox_14 = nullptr;
    QComboBox* combobox_15 = nullptr;
    QComboBox* combobox_16 = nullptr;
    QCheckBox* checkbox_01 = nullptr;
    QListView* listbox_01 = nullptr;
    QPushButton* button_01 = nullptr;
    QPushButton* button_02 = nullptr;
    QPushButton* button_03 = nullptr;
    QPushButton* button_04 = nullptr;
    QPushButton* button_05 = nullptr;
    QPushButton* button_06 = nullptr;
    QPushButton* button_07 = nullptr;

    // SettingControls: the texts the setting controls show.
    QString text(SettingId id) const override;
    void setText(SettingId id, const QString& text) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Selection changes that the program makes, rather than the user, refresh the preview only
    // where the command itself says so.
    struct ListChange {
        explicit ListChange(MosaroApplication& app)
            : app(app)
        {
            ++app.listChanging_;
        }
        ~ListChange() { --app.listChanging_; }
        MosaroApplication& app;
    };

    void create_widgets();
    QComboBox* comboBox(SettingId id) const;
    void moveSelection(bool (ImageList::*move)());
    void sortList(QStringList (*order)(const QStringList&));

    MainWindow& root_;
    Dialogs& dialogs_;
    SettingsStore& store_;
    QString programFolder_;
    int listChanging_ = 0;
    bool generating_ = false;
    ThumbnailPrefetch thumbnails_;
    PagePreview* preview_ = nullptr; // a window of its own, made when first asked for
};
