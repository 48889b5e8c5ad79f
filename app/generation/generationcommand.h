// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Dialogs;
class GenerationState;
class ImageList;
class QWidget;
class SettingsAdapter;

// ワード生成: the fields checked, the document generated on the Desktop with the progress box
// while the window takes no input, and the settings stored once the generation returned.
class GenerationCommand {
public:
    // The progress box belongs to `frame`, and `frame`'s window takes no input meanwhile.
    GenerationCommand(SettingsAdapter& settings, const ImageList& list, Dialogs& dialogs,
                      QString programFolder, QWidget& frame, GenerationState& state);

    void commandOK();

private:
    bool generate_docx();

    SettingsAdapter& settings_;
    const ImageList& list_;
    Dialogs& dialogs_;
    QString programFolder_;
    QWidget& frame_;
    GenerationState& state_;
};
