// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "generation/generation.h"

#include <QString>

#include <optional>

class Dialogs;
class GenerationState;
class ImageList;
class PagePreview;
class QWidget;
class SettingsAdapter;
struct PreviewContent;

// ページのプレビュー, its PDFとして保存... and Excelとして保存..., and the list's Excelで保存...:
// the pages that ワード生成 would write now, planned with the fields checked as it checks them,
// shown in a window of their own, and written as a PDF or an Excel workbook where the user chooses.
class PreviewCommand {
public:
    // The preview window belongs to `window`.
    PreviewCommand(SettingsAdapter& settings, const ImageList& list, Dialogs& dialogs,
                   QString programFolder, QWidget& window, GenerationState& state);

    void commandPreview();
    void commandSaveExcel();

private:
    // The pages planned now; empty after the boxes of what stopped them.
    std::optional<PreviewContent> planNow();
    // Asks where to save `content` as `output` and writes it there, the progress box over
    // `owner`.
    void saveAs(const PreviewContent& content, Output output, QWidget& owner);

    SettingsAdapter& settings_;
    const ImageList& list_;
    Dialogs& dialogs_;
    QString programFolder_;
    QWidget& window_;
    GenerationState& state_;
    PagePreview* preview_ = nullptr; // a window of its own, made when first asked for
};
