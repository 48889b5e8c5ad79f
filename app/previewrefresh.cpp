// SPDX-License-Identifier: GPL-3.0-or-later
#include "previewrefresh.h"

#include "mosaroform.h"

#include "core/log.h"
#include "imagelist/imagelist.h"
#include "page/titles.h"
#include "photo/imagetime.h"
#include "settings/generationsettings.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QThread>
#include <QTransform>

// The thread count Qt reports for this machine goes to the prefetcher as its constructor argument;
// the references must outlive this object, which owns none of them.
PreviewRefresh::PreviewRefresh(MosaroForm& form, const ImageList& list, Settings& settings,
                               const SettingControls& controls)
    : form_(form)
    , list_(list)
    , settings_(settings)
    , controls_(controls)
    , thumbnails_(QThread::idealThreadCount())
{
}

void PreviewRefresh::update_count()
{
    form_.button_04->setEnabled(list_.count() > 0);
    form_.label_21->setText(QStringLiteral("全部で%1個です。").arg(list_.count()));
    // What the count label says, for a log that follows the list (the desktop test waits on it).
    qCDebug(lcMosaro, "the list holds %d images", int(list_.count()));
    // Runs last because it has the final say over the button: with 5 entries and none selected,
    // the line above enables the button and this call disables it again.
    listbox_on_sel_change();
}

void PreviewRefresh::listbox_on_sel_change()
{
    // Cleared before the early return, so an empty selection leaves no title from the entry shown
    // before.
    form_.label_22->clear();
    const QList<int> selected = list_.selectedRows();
    if (selected.isEmpty()) {
        form_.button_04->setEnabled(false);
        form_.label_18->clear();
        return;
    }
    form_.button_04->setEnabled(true);
    const int position = selected.constFirst();
    const QString path = list_.get_file_list().at(position);
    const QImage thumbnail = thumbnails_.thumbnail(path);
    const int turn = list_.turns().at(position);
    // A turn is a quarter turn clockwise: 3 rotates the thumbnail by 270 degrees, and 0 skips the
    // transformation.
    form_.label_18->setPixmap(QPixmap::fromImage(
        turn == 0 ? thumbnail : thumbnail.transformed(QTransform().rotate(90.0 * turn))));
    const QDateTime time = get_datetime(path);
    // Stored before it is used, so the title below is built from the pattern the box shows at this
    // moment.
    settings_.image_title_default = controls_.text(SettingId::ImageTitle);
    const QString title = convert_title(settings_.image_title_default, path, position, time);
    form_.label_22->setText(QStringLiteral("画像タイトル「%1」").arg(title));
}

void PreviewRefresh::selectionChanged()
{
    // A count rather than a flag, so nested holds work: refreshing resumes when the outermost one
    // ends.
    if (held_ == 0)
        listbox_on_sel_change();
}

void PreviewRefresh::expectThumbnails(const QStringList& images)
{
    thumbnails_.expect(images);
}

void PreviewRefresh::stopExpectingThumbnails()
{
    thumbnails_.stopExpecting();
}

QDateTime PreviewRefresh::get_datetime(const QString& filename)
{
    settings_.datetime_type_default = controls_.text(SettingId::DatetimeType);
    return imageTime(timeSourceOf(settings_.datetime_type_default), filename);
}
