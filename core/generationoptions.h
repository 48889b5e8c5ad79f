// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ledgerfields.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// What a generation is asked to make, as typed values. Each front end turns its own inputs into
// one of these once (the window's and the stored settings' texts in settings/, the command
// line's options in cli/); the generation below never sees a text of the window.

struct PaperSize {
    const char* name;
    double width; // millimetres, portrait
    double height;
};

// Paper sizes: the A series of ISO 216 and the Japanese JIS B series.
inline constexpr PaperSize PAGE_SIZE_INFO[] = {
    {"A2", 420, 594}, {"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210},
    {"B2", 515, 728}, {"B3", 364, 515}, {"B4", 257, 364}, {"B5", 182, 257},
};

// The paper of that name, exactly as PAGE_SIZE_INFO spells it.
inline std::optional<PaperSize> paperNamed(const QString& name)
{
    for (const PaperSize& paper : PAGE_SIZE_INFO) {
        if (name == QLatin1String(paper.name))
            return paper;
    }
    return std::nullopt;
}

// The page's orientation: as the template has it, or turned so that its longer side runs down
// (portrait) or across (landscape).
enum class PageOrientation { Template, Portrait, Landscape };

// Which time of an image titles, captions and the file name show.
enum class TimeSource {
    Taken,    // EXIF DateTimeOriginal, else the file's creation time
    Created,  // the file's creation time
    Modified, // the file's modification time
    Now,      // the time the generation reads it
};

enum class TextAlignment { Left, Center, Right };

// How a page holds its pictures: a grid of rows and columns, or the ledger's rows of one picture
// beside a table of its fields.
enum class PageLayoutKind { Grid, Ledger };

// What to do when the document's name is taken in the output folder.
enum class ClashPolicy {
    Ask,       // ask through the dialogs: another name, overwrite, or cancel
    Rename,    // "NAME(1).docx" and on
    Overwrite, // replace the file
    Cancel,    // write nothing
};

struct GenerationOptions {
    std::optional<PaperSize> paper; // empty for the template's own size
    PageOrientation orientation = PageOrientation::Template;
    // Pictures per page down and across; empty when what was given is no whole number, which the
    // generation reports as it lays the page out.
    std::optional<std::int64_t> rows = 2;
    std::optional<std::int64_t> columns = 2;
    TimeSource time = TimeSource::Now;
    std::optional<QString> pageTitle; // each page's title pattern; no titles when empty
    std::optional<TextAlignment> pageTitleAlignment; // left as the template has it when empty
    std::optional<QString> caption;                  // the pattern under each picture, or none
    QString fileName;                                // the document's name pattern, no ".docx"
    bool quarterTurns = true; // turn a picture a quarter turn when that fills its cell better
    bool pageNumbers = false; // "n / m" centred in every page's footer
    PageLayoutKind layout = PageLayoutKind::Grid;
    // The ledger's fields in order, by name (see core/ledgerfields.h); the grid shows none.
    QStringList ledgerFields = defaultLedgerFields();
    QString templatePath; // the template document to start from
    QString outputFolder; // where the document is saved; empty for the desktop folder
    ClashPolicy onClash = ClashPolicy::Ask;
};
