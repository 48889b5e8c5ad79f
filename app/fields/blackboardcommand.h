// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Dialogs;
class MosaroForm;
class ImageList;

// 黒板情報を項目に取り込む: the electronic blackboard of each selected entry's photo read into its
// values, the fields it fills that the ledger lacks added after the others. Values typed before
// that the photos' differ from are asked about once; a photo without a blackboard gives nothing
// and says nothing.
class BlackboardCommand {
public:
    BlackboardCommand(ImageList& list, MosaroForm& form, Dialogs& dialogs);

    void commandTakeBlackboard();

private:
    ImageList& list_;
    MosaroForm& form_;
    Dialogs& dialogs_;
};
