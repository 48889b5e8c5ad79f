// SPDX-License-Identifier: GPL-3.0-or-later
#include "pastecommand.h"

#include "listcommands.h"

#include "core/failurereport.h"
#include "platform/platform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <exception>

PasteCommand::PasteCommand(ListCommands& list)
    : list_(list)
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
        list_.insert(pasted_.add(qvariant_cast<QImage>(content->imageData())));
    } catch (...) {
        logFailure("paste failed");
    }
}

void PasteCommand::deletePastedImages()
{
    pasted_.deleteWritten();
}
