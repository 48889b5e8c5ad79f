// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imagelist/pastedimages.h"

class ListAdditions;

// Ctrl+V for the list: an image on the clipboard is written as the next pasted image and added
// to the list, after the additions asked for before; copied files use up a number and add
// nothing.
class PasteCommand {
public:
    explicit PasteCommand(ListAdditions& additions);

    // A paste that fails does nothing further; its reason goes to the log.
    void on_ctrl_v();
    // The close request's step: the pasted images this run wrote are deleted, but those among
    // `kept`.
    void deletePastedImages(const QStringList& kept);

    const PastedImages& pastedImages() const { return pasted_; }

private:
    ListAdditions& additions_;
    PastedImages pasted_;
};
