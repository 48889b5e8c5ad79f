// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/preview/previewrefresh.h"

#include "app/form/enabledstates.h"
#include "app/form/mosaroform.h"

#include "core/failurereport.h"
#include "core/log.h"
#include "imagelist/imagelist.h"
#include "page/ledgerplan.h"
#include "page/titles.h"
#include "photo/imagetime.h"
#include "settings/generationsettings.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTransform>

#include <algorithm>
#include <utility>

namespace {

// How many entries before and after the selected one have their thumbnails made ahead: more
// after it, since a person looking through a list mostly goes down it.
constexpr int nearby_before = 2;
constexpr int nearby_after = 3;

// The entries around `position`, nearest first, those after it before those as near before it.
QStringList nearbyEntries(const QStringList& entries, int position)
{
    QStringList nearby;
    for (int distance = 1; distance <= std::max(nearby_before, nearby_after); ++distance) {
        if (distance <= nearby_after && position + distance < entries.size())
            nearby.append(entries.at(position + distance));
        if (distance <= nearby_before && position - distance >= 0)
            nearby.append(entries.at(position - distance));
    }
    return nearby;
}

} // namespace

PreviewRefresh::PreviewRefresh(MosaroForm& form, const ImageList& list, Settings& settings,
                               const SettingControls& controls, ThumbnailMaker makeThumbnail)
    : form_(form)
    , list_(list)
    , settings_(settings)
    , controls_(controls)
    , makeThumbnail_(makeThumbnail)
    , thumbnails_(std::move(makeThumbnail),
                  [this](const MadeThumbnail& made) { thumbnailMade(made); })
{
}

PreviewRefresh::~PreviewRefresh() = default;

void PreviewRefresh::update_count()
{
    form_.label_21->setText(QStringLiteral("全部で%1個です。").arg(list_.count()));
    // What the count label says, for a log that follows the list (the desktop test waits on it).
    qCDebug(lcMosaro, "the list holds %d images", int(list_.count()));
    listbox_on_sel_change();
}

void PreviewRefresh::listbox_on_sel_change()
{
    form_.label_22->clear();
    updateEnabledStates(form_, list_);
    const QList<int> selected = list_.selectedRows();
    if (selected.isEmpty()) {
        thumbnails_.clear();
        form_.label_18->clear();
        return;
    }
    const int position = selected.constFirst();
    const QString path = list_.get_file_list().at(position);
    if (madeAhead_ && madeAhead_->path == path) {
        thumbnails_.selectMade(*madeAhead_, nearbyEntries(list_.get_file_list(), position));
        showThumbnail(*madeAhead_);
    } else {
        requestThumbnail(position, path);
    }
    showTitle(position, path);
}

void PreviewRefresh::selectionChanged()
{
    if (held_ == 0)
        listbox_on_sel_change();
}

std::function<MadeThumbnail(const QString& path)> PreviewRefresh::aheadMaker() const
{
    return [make = makeThumbnail_,
            source = timeSourceOf(controls_.text(SettingId::DatetimeType))](const QString& path) {
        MadeThumbnail made = makeThumbnail(make, path);
        // Without its thumbnail the refresh ends before it reads the time.
        if (made.failure)
            return made;
        try {
            imageTime(source, path);
        } catch (...) {
            // The refresh reads the time again and meets the failure there.
            logFailure("time not read ahead");
        }
        return made;
    };
}

// Throws the failure to make it: label_18 keeps the picture it showed.
void PreviewRefresh::showThumbnail(const MadeThumbnail& made)
{
    if (made.failure)
        std::rethrow_exception(made.failure);
    // The thumbnail is the selected entry's, shown as the user turned it.
    const QList<int> selected = list_.selectedRows();
    const int turn =
        selected.isEmpty() ? 0 : list_.entries().at(selected.constFirst()).clockwiseTurns;
    form_.label_18->setPixmap(QPixmap::fromImage(
        turn == 0 ? made.thumbnail : made.thumbnail.transformed(QTransform().rotate(90.0 * turn))));
}

// A thumbnail made already is shown at once; one in work for the same entry is the one awaited:
// asking again for what is being made would only make it twice.
void PreviewRefresh::requestThumbnail(int position, const QString& path)
{
    if (const std::optional<MadeThumbnail> made =
            thumbnails_.select(path, nearbyEntries(list_.get_file_list(), position)))
        showThumbnail(*made);
}

void PreviewRefresh::thumbnailMade(const MadeThumbnail& made)
{
    // The entry may have changed under a refresh still held; the held one asks again.
    const QList<int> selected = list_.selectedRows();
    if (selected.isEmpty() || list_.get_file_list().at(selected.constFirst()) != made.path)
        return;
    try {
        showThumbnail(made);
    } catch (...) {
        // As a refresh that fails at its thumbnail leaves it: the title line empty, the old
        // picture shown, nothing said to the user.
        form_.label_22->clear();
        throw;
    }
}

void PreviewRefresh::showTitle(int position, const QString& path)
{
    const QDateTime time = get_datetime(path);
    settings_.value(SettingId::ImageTitle) = controls_.text(SettingId::ImageTitle);
    const ListEntry& entry = list_.entries().at(position);
    const QString title = convert_title(settings_.value(SettingId::ImageTitle), path, position,
                                        time, 0, pictureFields(entry, position, time));
    form_.label_22->setText(QStringLiteral("画像タイトル「%1」").arg(title));
}

QDateTime PreviewRefresh::get_datetime(const QString& filename)
{
    settings_.value(SettingId::DatetimeType) = controls_.text(SettingId::DatetimeType);
    return imageTime(timeSourceOf(settings_.value(SettingId::DatetimeType)), filename);
}
