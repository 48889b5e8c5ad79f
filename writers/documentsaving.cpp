// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/documentsaving.h"

#include "core/dialogs.h"
#include "core/log.h"
#include "core/mosaroerror.h"
#include "core/usermessages.h"
#include "platform/filesave.h"
#include "platform/platform.h"

#include <QFileInfo>

#include <filesystem>

namespace {

QString fullPath(const QString& folder, const QString& fileName)
{
    return folder + u'/' + fileName;
}

// What to do with a name that is taken.
ClashPolicy decide(ClashPolicy policy, const QString& fileName, Dialogs& dialogs)
{
    // Only Ask opens a box. The result is then Rename, Overwrite or Cancel, so callers never get
    // Ask back.
    if (policy != ClashPolicy::Ask)
        return policy;
    switch (dialogs.question(
        BOX_TITLE, QStringLiteral("デスクトップに同名のファイル「%1」はすでに存在します。\n\n"
                                  "別名で保存しますか？")
                       .arg(fileName))) {
    case Dialogs::Answer::Yes:
        return ClashPolicy::Rename;
    case Dialogs::Answer::No:
        return ClashPolicy::Overwrite;
    case Dialogs::Answer::Cancel:
        break;
    }
    return ClashPolicy::Cancel;
}

} // namespace

// Counts on from the current `number`, raising it before the first check, so a name that was just
// lost is not tried again: after "(1)" the search starts at "(2)".
void DocumentName::takeNextFreeName()
{
    do {
        // The arguments are filled in by a single call, so a "%2" inside the title stays as it is
        // and is not taken for a placeholder.
        fileName = QStringLiteral("%1(%2)%3").arg(title, QString::number(++number), extension);
        path = fullPath(folder, fileName);
    } while (QFileInfo::exists(path));
}

std::optional<DocumentName> chooseDocumentName(const QString& title,
                                               const GenerationOptions& options, Dialogs& dialogs,
                                               const QString& extension)
{
    DocumentName name;
    name.extension = extension;
    name.title = title;
    name.folder = options.outputFolder.isEmpty() ? platform::desktopFolder() : options.outputFolder;
    name.fileName = name.title + extension;
    name.path = fullPath(name.folder, name.fileName);
    // Settles only whether to ask. The name can still be taken before the save, and since
    // `replace` is false here, saveFileAs then moves on to a number instead of overwriting.
    if (!QFileInfo::exists(name.path))
        return name;
    switch (decide(options.onClash, name.fileName, dialogs)) {
    case ClashPolicy::Cancel:
        return std::nullopt;
    case ClashPolicy::Rename:
        name.takeNextFreeName();
        break;
    case ClashPolicy::Overwrite:
        // Without this flag the save would treat the existing file as a clash and take a numbered
        // name, despite the agreement to overwrite.
        name.replace = true;
        break;
    case ClashPolicy::Ask:
        break;
    }
    return name;
}

DocumentName chosenName(const QString& path)
{
    const QFileInfo file(path);
    DocumentName name;
    // Cuts at the last dot only: "a.b.docx" gives the title "a.b" and, below, the extension
    // ".docx" with its dot. A name without a dot gets an empty extension.
    name.title = file.completeBaseName();
    name.fileName = file.fileName();
    name.extension = name.fileName.sliced(name.title.size());
    name.folder = file.path();
    name.path = path;
    name.replace = true;
    name.chosen = true;
    return name;
}

bool saveDocument(docx::Document& document, DocumentName& name,
                  const std::function<bool()>& proceed)
{
    return saveFileAs(
        name,
        [&](const QString& temporary) {
            document.save(std::filesystem::path(temporary.toStdU16String()));
        },
        proceed);
}

bool saveFileAs(DocumentName& name, const std::function<void(const QString& temporary)>& write,
                const std::function<bool()>& proceed)
{
    // Each turn either returns, throws, or moves to a higher number and tries again. A retry calls
    // `write` and passes `proceed` anew, so both must stand being called more than once.
    for (;;) {
        try {
            return platform::saveFile(
                std::filesystem::path(name.path.toStdU16String()),
                name.replace ? platform::ExistingFile::Replace : platform::ExistingFile::Keep,
                [&](const std::filesystem::path& temporary) {
                    write(QString::fromStdU16String(temporary.u16string()));
                },
                proceed);
        } catch (const platform::NameTaken& e) {
            qCWarning(lcMosaro, "name taken meanwhile: %s", e.what());
            // Changes the caller's `name` in place, so that tellSaved later reports the name
            // really used.
            name.takeNextFreeName();
        } catch (const std::exception& e) {
            // Whatever the cause, the user reads the same message about a locked file; the actual
            // cause is kept only in the reason.
            throw MosaroError(
                QStringLiteral("ファイル「%1」はロックされていたため、保存に失敗しました。")
                    .arg(name.path),
                QString::fromUtf8(e.what()), name.path);
        }
    }
}

void tellSaved(const DocumentName& name, Dialogs& dialogs)
{
    dialogs.information(BOX_TITLE,
                        name.chosen
                            ? QStringLiteral("ファイル「%1」の保存に成功しました。").arg(name.path)
                            : QStringLiteral("デスクトップにファイル「%1」の保存に成功しました。")
                                  .arg(name.fileName));
}
