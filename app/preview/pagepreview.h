// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "generation/generation.h"
#include "page/pagelayout.h"
#include "photo/imagepreparation.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

// What the preview shows: the plan of the document that ワード生成 would write now, and the
// options and entries it was planned from.
struct PreviewContent {
    PagePlan plan;
    GenerationOptions options;
    ListEntries entries; // as GenerationRequest has them
    QString baseName;    // the files' name without extension (see GenerationPlan)
};

class PageView;

// Decodes one picture at reduced size for the preview, on a worker thread: previewPicture's
// arguments and result.
using PreviewDecoder =
    std::function<PreviewPicture(const QString& path, double roomWidth, double roomHeight,
                                 bool quarterTurns, int clockwiseTurns, QSize bound)>;

// ページのプレビュー: a window of its own that shows the planned pages one at a time, with page
// titles, the table's grid, the pictures upright at their boxes and the captions. It opens at
// once, whatever the list's length: the pictures of the page shown, then those of the next, are
// decoded at reduced size on a pool of worker threads and painted in as they come. Turning the
// page drops the pictures asked for pages no longer shown: a worker that has not begun one
// leaves it, and one that has finishes it for nobody.
class PagePreview : public QWidget {
    Q_OBJECT

public:
    // `save` is run by PDFとして保存... and Excelとして保存..., guarded, with the content shown and
    // the file asked for; `decode` makes the pictures.
    PagePreview(QWidget* owner, std::function<void(const PreviewContent&, Output)> save,
                PreviewDecoder decode = &previewPicture);
    ~PagePreview() override;

    // Shows `content` from its first page, in place of what was shown.
    void showContent(PreviewContent content);

    int pageIndex() const { return page_; }
    int pageCount() const;
    // Whether every picture of the page shown has been painted.
    bool pagePicturesReady() const { return picturesReady(page_); }
    // Whether every picture of page `page` is decoded, ready to be painted.
    bool picturesReady(int page) const;

    // The controls, for the person and for tests.
    QPushButton* previousButton = nullptr;
    QPushButton* nextButton = nullptr;
    QPushButton* fitButton = nullptr;
    QPushButton* actualSizeButton = nullptr;
    QPushButton* savePdfButton = nullptr;
    QPushButton* saveExcelButton = nullptr;
    QLabel* pageLabel = nullptr;
    PageView* view = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Whether a picture asked for is still wanted; its worker and this window share it.
    using Wanted = std::shared_ptr<std::atomic_bool>;

    void showPage(int page);
    void requestPictures(int page);
    // Tells the worker of `request` that its picture is no longer wanted, and forgets it.
    QHash<qsizetype, Wanted>::iterator dropRequest(QHash<qsizetype, Wanted>::iterator request);
    void pictureDecoded(const Wanted& request, qsizetype image, const QImage& picture,
                        QSize pixels);
    void refresh();

    std::function<void(const PreviewContent&, Output)> save_;
    PreviewDecoder decode_;
    std::optional<PreviewContent> content_;
    int page_ = 0;
    QFont font_;
    double lineHeight_ = 0;
    QHash<qsizetype, QImage> pictures_;  // decoded, for the pages near the one shown
    QHash<qsizetype, QSize> pixels_;     // full-size pixels, once known
    QHash<qsizetype, Wanted> requested_; // asked for and not yet decoded
    QScrollArea* scroll_ = nullptr;
    QThreadPool pool_; // last: its tasks finish before anything they report to goes
};

// The page shown, drawn at the zoom chosen: a whole page that fits the window, or 100 %, the
// paper's own size at the screen's resolution.
class PageView : public QWidget {
    Q_OBJECT

public:
    explicit PageView(QWidget* parent);

    void setPage(std::optional<LaidOutPage> page, const QFont& font,
                 std::function<const QImage*(qsizetype)> picture);
    void setFitToWindow(bool fit, QSize available);
    bool fitsWindow() const { return fit_; }
    // Pixels per millimetre as drawn now.
    double unitsPerMm() const { return unitsPerMm_; }
    const std::optional<LaidOutPage>& page() const { return page_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void resizeToZoom();

    std::optional<LaidOutPage> page_;
    QFont font_;
    std::function<const QImage*(qsizetype)> picture_;
    bool fit_ = true;
    QSize available_;
    double unitsPerMm_ = 1;
};
