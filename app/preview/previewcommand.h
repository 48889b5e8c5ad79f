// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Dialogs;
class GenerationState;
class ImageList;
class PagePreview;
class QWidget;
class SettingsAdapter;
struct PreviewContent;

// ページのプレビュー and its PDFとして保存...: the pages that ワード生成 would write now, planned
// with the fields checked as it checks them, shown in a window of their own, and written as a
// PDF on request.
class PreviewCommand {
public:
    // The preview window belongs to `window`.
    PreviewCommand(SettingsAdapter& settings, const ImageList& list, Dialogs& dialogs,
                   QString programFolder, QWidget& window, GenerationState& state);

    void commandPreview();

private:
    void savePreviewPdf(const PreviewContent& content);

    SettingsAdapter& settings_;
    const ImageList& list_;
    Dialogs& dialogs_;
    QString programFolder_;
    QWidget& window_;
    GenerationState& state_;
    PagePreview* preview_ = nullptr; // a window of its own, made when first asked for
};
