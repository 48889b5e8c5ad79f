// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imagelist/pastedimages.h"

class ListCommands;

// Ctrl+V for the list: an image on the clipboard is written as the next pasted image and added
// to the list; copied files use up a number and add nothing.
class PasteCommand {
public:
    explicit PasteCommand(ListCommands& list);

    // A paste that fails does nothing further; its reason goes to the log.
    void on_ctrl_v();
    // The close request's step: the pasted images this run wrote are deleted.
    void deletePastedImages();

    const PastedImages& pastedImages() const { return pasted_; }

private:
    ListCommands& list_;
    PastedImages pasted_;
};
