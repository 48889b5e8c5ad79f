// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pdf/unicodemap.h"

#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTemporaryFile>

#include <vector>

namespace pdf {

// A PDF drawn page by page: text, lines and shapes through a QPainter on Qt's PDF writer, which
// embeds the subsets of the fonts it uses with their Unicode mapping, so that the text can be
// searched and copied; pictures through drawPicture, which embeds a JPEG file's own bytes.
// Text goes through drawText, which keeps what was drawn so that every glyph maps back to the
// character it was drawn for (see DrawnCharacters).
//
// Qt's writer encodes every image again, so each picture is drawn as a one-pixel stand-in and
// its data kept in a spool file; save() copies Qt's output, putting each picture's stream in
// place of its stand-in's and giving the pages their exact size (Qt rounds it to whole points).
// Qt's output goes to a temporary file as the pages are made, and the spool holds the pictures:
// what stays in memory for each picture is a small record.
class Writer {
public:
    // Pages of `pageSize` millimetres, width first: a page wider than high is landscape.
    Writer(QSizeF pageSize, const QString& title);
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer();

    // Draws on the current page in device units, `resolution()` to the inch, from the page's
    // top left corner.
    QPainter& painter() { return painter_; }
    int resolution() const;
    void newPage();

    // Draws `text` in the painter's font, made to prefer no shaping: a glyph that shaping puts
    // in place of a character (an alternate digit, say) has no character to map back to.
    void drawText(const QRectF& box, int flags, const QString& text);

    // Puts the picture in `file` into `target`, in device units, as imageXObject makes it.
    // Throws Error when the file cannot be read or decoded.
    void drawPicture(const QRectF& target, const QString& file);

    // Reads the picture in `file` now, to be drawn later by drawKept (the file may go in the
    // meantime), and returns its number. Throws Error when the file cannot be read or decoded.
    std::size_t keepPicture(const QString& file);
    // Puts the kept picture `number` into `target`, in device units.
    void drawKept(std::size_t number, const QRectF& target);

    // Ends the drawing and writes the PDF at `path` as a whole: a failure leaves no file there.
    // Throws Error. The writer takes no more drawing afterwards.
    void save(const QString& path);

    // How many pictures kept their JPEG bytes so far.
    int picturesKeptAsJpeg() const { return keptAsJpeg_; }

private:
    struct SpooledPicture {
        QByteArray entries;
        qint64 offset;
        qint64 size;
    };

    // Qt's output as it writes it, page by page: on disk, so that memory stays the same however
    // many pages there are.
    QTemporaryFile qtOutput_;
    QPdfWriter writer_;
    QPainter painter_;
    QByteArray exactMediaBox_;
    DrawnCharacters drawnCharacters_;
    QTemporaryFile spool_;
    std::vector<SpooledPicture> pictures_; // as kept
    std::vector<std::size_t> drawn_;       // the kept pictures' numbers, as drawn
    int keptAsJpeg_ = 0;
};

} // namespace pdf
