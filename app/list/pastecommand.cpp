// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/list/pastecommand.h"

#include "app/list/listadditions.h"

#include "core/failurereport.h"
#include "platform/platform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <exception>

// Turns Ctrl+V into an addition to the list: the clipboard's image goes to pasted_, and the path
// that returns is handed to additions_. The additions are held by reference and must outlive this
// object.
PasteCommand::PasteCommand(ListAdditions& additions)
    : additions_(additions)
    , pasted_(&platform::pastedImagesFolder)
{
}

void PasteCommand::on_ctrl_v()
{
    try {
        const QMimeData* content = QGuiApplication::clipboard()->mimeData();
        if (!content || (!content->hasImage() && !content->hasUrls()))
            return;
        // Copied files come as names, not as an image: the number is used up, nothing is added.
        if (!content->hasImage()) {
            pasted_.skipNumber();
            return;
        }
        // The image is handled before the addition is asked for, so an exception there reaches the
        // catch below and nothing is queued. The addition may finish after this method has
        // returned, so its failure is logged by the callback.
        additions_.add({pasted_.add(qvariant_cast<QImage>(content->imageData()))},
                       [](const std::exception_ptr& failure) {
                           if (failure)
                               logFailure("paste failed", failure);
                       });
    } catch (...) {
        logFailure("paste failed");
    }
}

void PasteCommand::deletePastedImages(const QStringList& kept)
{
    pasted_.deleteWritten(kept);
}
