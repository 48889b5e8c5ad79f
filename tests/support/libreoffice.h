// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qtprinters.h"

#include <QString>
#include <QStringList>

#include <optional>

// LibreOffice run from a test as a careful person runs it: headless, each launch with a profile, a
// working folder and a temporary folder of its own that go when it ends, so that neither the
// user's LibreOffice settings nor the folder the test runs in gets a file (its certificate store
// writes pkcs11.txt into the working folder). Two LibreOffices starting at once can crash each
// other: the tests that use this run one at a time (mosaro_add_test's LIBREOFFICE).
class LibreOffice {
public:
    // LibreOffice on PATH (soffice, else libreoffice); nothing when it is not installed.
    static std::optional<LibreOffice> find();

    struct Conversion {
        QStringList pdfs; // one for each document, in their order: its name with ".pdf"
        QString failure;  // what went wrong, with LibreOffice's output; empty when all were written
    };

    // Converts `documents` to PDF in `folder` in one launch, since LibreOffice takes long to start.
    // A launch that dies before it has written every PDF (a crash, a failing exit, a PDF missing)
    // is logged on standard error with LibreOffice's output and tried again, twice at most: a
    // fresh machine's first start has died so. What the PDFs hold is for the test to judge.
    Conversion convertToPdf(const QStringList& documents, const QString& folder) const;

    // The pages of a PDF as LibreOffice writes it, uncompressed with one page object each; 0 when
    // the file cannot be read.
    static int pageCount(const QString& pdf);

private:
    struct Launch {
        // Died: worth another launch; Stuck: did not start or did not finish, not tried again.
        enum class End { Converted, Died, Stuck } end;
        QString report; // how it ended and LibreOffice's output, when not converted
    };

    explicit LibreOffice(QString program);

    // One launch that is to write `pdfs`.
    Launch launch(const QStringList& documents, const QString& folder,
                  const QStringList& pdfs) const;

    QString program_;
};
