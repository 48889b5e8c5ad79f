// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/generationoptions.h"
#include "docx/document.h"

#include <QString>

#include <functional>
#include <optional>

class Dialogs;

// The last step of a generation: the document's name, and the document saved under it.

struct DocumentName {
    QString title; // what the file-name pattern gives, without the extension
    QString extension = QStringLiteral(".docx");
    QString folder;   // the output folder, or the desktop folder
    QString fileName; // "写真一覧.docx", or "写真一覧(1).docx" once numbered
    QString path;
    int number = 0;       // the "(n)" of a numbered name; 0 for none
    bool replace = false; // the file of this name is to be overwritten, as agreed
    bool chosen = false;  // chosen by the user in a save dialog, anywhere

    // Moves on to the next numbered name that no file has.
    void takeNextFreeName();
};

// The name `title` (the file-name pattern's, see GenerationPlan) with `extension` (".docx", or
// ".pdf" for the document's PDF), in the output folder or the desktop folder. When a file of that
// name exists, the clash policy decides: ask through `dialogs` (yes: the first free
// "NAME(n).docx", no: overwrite, cancel), or answer as the policy says. Empty when cancelled.
std::optional<DocumentName> chooseDocumentName(const QString& title,
                                               const GenerationOptions& options, Dialogs& dialogs,
                                               const QString& extension);

// The name of the file at `path` that the user chose in a save dialog, which asked before it
// let a file there be replaced.
DocumentName chosenName(const QString& path);

// Saves the document under `name` through platform::saveFile: only a file the name was agreed to
// overwrite is replaced, and a name taken in the meantime moves the document on to the next free
// number (updating `name`). `proceed` is asked once the bytes are written, just before they take
// the name; false when it stopped the save, which leaves nothing behind. Throws MosaroError,
// with the reason, when the document cannot be saved.
bool saveDocument(docx::Document& document, DocumentName& name,
                  const std::function<bool()>& proceed);

// The same for a file of any kind, whose bytes `write` puts at the temporary path it is given.
bool saveFileAs(DocumentName& name, const std::function<void(const QString& temporary)>& write,
                const std::function<bool()>& proceed);

// The success box for a file saved under `name`: its file name on the desktop, or the whole path
// the user chose.
void tellSaved(const DocumentName& name, Dialogs& dialogs);
