// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/list/nearbythumbnails.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ImageList;
class MosaroForm;
class Settings;
class SettingControls;

// What the form shows of the list: the count line, the thumbnail and the title line of the
// selected entry, and whether 選択を削除 can be pressed, all derived anew at every refresh.
//
// Decoding a photo for its thumbnail is nearly all of a refresh's time, so the thumbnail is made
// on a worker thread and shown when it is ready, while the window goes on, and those of the
// entries next to the selected one are made ahead (NearbyThumbnails); a thumbnail asked for an
// entry that is no longer near the selected one by then is dropped, and one not begun is never
// made. An addition to the list makes the thumbnail of the entry it leaves selected together
// with its other work, off the window's thread, and hands it in for its refresh (MadeAhead):
// that refresh then shows it at once, and a failure to make it goes to the addition as the
// refresh's own failure.
class PreviewRefresh : public QObject {
public:
    PreviewRefresh(MosaroForm& form, const ImageList& list, Settings& settings,
                   const SettingControls& controls, ThumbnailMaker makeThumbnail);
    ~PreviewRefresh() override;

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

    // While one lives, a refresh whose selected entry is `made`'s path shows `made`.
    class MadeAhead {
    public:
        MadeAhead(PreviewRefresh& refresh, std::optional<MadeThumbnail> made)
            : refresh_(refresh)
        {
            refresh_.madeAhead_ = std::move(made);
        }
        ~MadeAhead() { refresh_.madeAhead_.reset(); }
        MadeAhead(const MadeAhead&) = delete;
        MadeAhead& operator=(const MadeAhead&) = delete;

    private:
        PreviewRefresh& refresh_;
    };

    // The count line and everything listbox_on_sel_change shows.
    void update_count();
    // The thumbnail and the title line of the first selected entry, with the title pattern and
    // time type the boxes show now; both become the values in force. The thumbnail follows
    // when it is made, unless it was made ahead.
    void listbox_on_sel_change();
    // A selection change, refreshed unless held.
    void selectionChanged();

    // Makes what the refresh of an entry would wait for, for any thread: its thumbnail, and its
    // time as the time box chooses now, which the times read once then keep.
    std::function<MadeThumbnail(const QString& path)> aheadMaker() const;

    // Whether the selected entry's thumbnail is still being made.
    bool thumbnailPending() const { return thumbnails_.awaiting(); }
    // Whether a nearby entry's thumbnail is being made ahead.
    bool makingAhead() const { return thumbnails_.makingAhead(); }

private:
    void showThumbnail(const MadeThumbnail& made);
    void requestThumbnail(int position, const QString& path);
    void thumbnailMade(const MadeThumbnail& made);
    void showTitle(int position, const QString& path);
    QDateTime get_datetime(const QString& filename);

    MosaroForm& form_;
    const ImageList& list_;
    Settings& settings_;
    const SettingControls& controls_;
    const ThumbnailMaker makeThumbnail_;
    int held_ = 0;
    std::optional<MadeThumbnail> madeAhead_;
    NearbyThumbnails thumbnails_; // last: its workers finish before anything they report to goes
};
