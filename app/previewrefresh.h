// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imagelist/thumbnailprefetch.h"

#include <QDateTime>
#include <QStringList>

class ImageList;
class MosaroForm;
class Settings;
class SettingControls;

// What the form shows of the list: the count line, the thumbnail and the title line of the
// selected entry, and whether 選択を削除 can be pressed, all derived anew at every refresh. The
// thumbnails of the images a list file adds are made ahead.
class PreviewRefresh {
public:
    PreviewRefresh(MosaroForm& form, const ImageList& list, Settings& settings,
                   const SettingControls& controls);

    // While one lives, a selection change refreshes nothing: the program's own changes to the
    // list refresh only where the command says so.
    class Hold {
    public:
        explicit Hold(PreviewRefresh& refresh)
            : refresh_(refresh)
        {
            ++refresh_.held_;
        }
        ~Hold() { --refresh_.held_; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        PreviewRefresh& refresh_;
    };

    // The count line and everything listbox_on_sel_change shows.
    void update_count();
    // The thumbnail and the title line of the first selected entry, with the title pattern and
    // time type the boxes show now; both become the values in force.
    void listbox_on_sel_change();
    // A selection change, refreshed unless held.
    void selectionChanged();

    // The images a list file is about to add, and the end of that load.
    void expectThumbnails(const QStringList& images);
    void stopExpectingThumbnails();

private:
    QDateTime get_datetime(const QString& filename);

    MosaroForm& form_;
    const ImageList& list_;
    Settings& settings_;
    const SettingControls& controls_;
    int held_ = 0;
    ThumbnailPrefetch thumbnails_;
};
