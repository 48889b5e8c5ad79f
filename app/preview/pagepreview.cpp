// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/preview/pagepreview.h"

#include "app/window/guarded.h"

#include "page/pagefont.h"
#include "writers/pagepainting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QThread>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Pictures are decoded at most this many pixels across: a cell at 100 % on a screen of twice
// the usual density, and a JPEG of a camera decodes to it at a quarter of its size.
constexpr QSize PICTURE_BOUND(800, 800);
// The grey around the page, in pixels.
constexpr int PAGE_MARGIN = 16;

// Pages are counted from 0 in the code and from 1 on the label: page 0 of 12 reads "1 / 12 ページ".
QString pageText(int page, int count)
{
    return QStringLiteral("%1 / %2 ページ").arg(page + 1).arg(count);
}

// The order is row by row, cell by cell, and requestPictures queues its decodes in that order. An
// image standing in two cells is listed twice.
std::vector<qsizetype> imagesOf(const PlannedPage& page)
{
    std::vector<qsizetype> images;
    for (const PlannedRow& row : page.rows)
        for (const PlannedCell& cell : row.cells)
            images.push_back(cell.image);
    return images;
}

// The images of the pages `first` to `last` of `plan`, as far as it has them.
QSet<qsizetype> imagesOf(const PagePlan& plan, int first, int last)
{
    QSet<qsizetype> images;
    // Both ends are clamped here, so showPage can pass page - 1 and page + 1 unchecked: for the
    // single page 0, the range -1 to 1 comes down to page 0.
    for (int page = std::max(first, 0); page <= last && page < int(plan.pages.size()); ++page)
        for (const qsizetype image : imagesOf(plan.pages[std::size_t(page)]))
            images.insert(image);
    return images;
}

} // namespace

PageView::PageView(QWidget* parent)
    : QWidget(parent)
{
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // widget itself; its first fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// `picture` is kept and called again at each paint, so whatever it captures must live as long as
// this view shows the page. It may return null for a picture that has not come yet.
void PageView::setPage(std::optional<LaidOutPage> page, const QFont& font,
                       std::function<const QImage*(qsizetype)> picture)
{
    page_ = std::move(page);
    font_ = font;
    picture_ = std::move(picture);
    resizeToZoom();
    update();
}

void PageView::setFitToWindow(bool fit, QSize available)
{
    fit_ = fit;
    available_ = available;
    resizeToZoom();
    update();
}

// Works out pixels per millimetre, then the widget's size. At 96 dpi, 100 % is 96 / 25.4 = 3.78.
// Fitting a 210 x 297 mm page into 700 x 850 pixels gives (700 - 32) / 210 = 3.18 across and (850
// - 32) / 297 = 2.75 down; the smaller is taken so that both sides fit.
void PageView::resizeToZoom()
{
    const double actual = logicalDpiX() / 25.4;
    if (!page_ || page_->size.isEmpty()) {
        unitsPerMm_ = actual;
        resize(available_);
        return;
    }
    const QSizeF paper = page_->size;
    unitsPerMm_ = fit_ ? std::min((available_.width() - 2 * PAGE_MARGIN) / paper.width(),
                                  (available_.height() - 2 * PAGE_MARGIN) / paper.height())
                       : actual;
    // A window smaller than the two margins, or a size not yet set, would give a zero or negative
    // zoom; the floor keeps the page drawable.
    unitsPerMm_ = std::max(unitsPerMm_, 0.1);
    const QSize needed(int(std::ceil(paper.width() * unitsPerMm_)) + 2 * PAGE_MARGIN,
                       int(std::ceil(paper.height() * unitsPerMm_)) + 2 * PAGE_MARGIN);
    // The view is at least as large as the viewport, so the grey reaches its edges and paintEvent
    // has room to centre the page. When the page needs more, the scroll area scrolls.
    resize(needed.expandedTo(available_));
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    if (!page_)
        return;
    const QSizeF paper = page_->size * unitsPerMm_;
    // From here on the origin is the paper's top left corner: centred, but never nearer to the
    // edge than the margin.
    painter.translate(std::max(double(PAGE_MARGIN), (width() - paper.width()) / 2),
                      std::max(double(PAGE_MARGIN), (height() - paper.height()) / 2));
    // The shadow is painted first, 3 pixels down and to the right, so the white paper leaves just
    // its right and lower edges visible.
    painter.fillRect(QRectF(QPointF(3, 3), paper), QColor(0, 0, 0, 60));
    painter.fillRect(QRectF(QPointF(0, 0), paper), Qt::white);

    // Everything is drawn at 100 % and scaled, so that text keeps its size against the page.
    const double actual = logicalDpiX() / 25.4;
    // The boxes below are computed for 100 %, and this scale brings them to the zoom chosen: 2.75
    // against 3.78 shrinks them to about 0.73.
    painter.scale(unitsPerMm_ / actual, unitsPerMm_ / actual);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // The table has no borders on paper; its grid is shown as a word processor shows it.
    QPen grid(QColor(150, 170, 210), 0, Qt::DashLine);
    // A pen of width 0 is cosmetic in Qt: the grid stays one pixel wide whatever the scale set
    // above.
    painter.setPen(grid);
    for (const QRectF& cell : page_->cells)
        painter.drawRect(deviceBox(cell, actual));

    for (const LaidOutPicture& picture : page_->pictures) {
        const QRectF box = deviceBox(picture.box, actual);
        // A null pointer means not decoded yet, a null image means that decoding failed; both
        // leave a light grey box.
        const QImage* image = picture_ ? picture_(picture.image) : nullptr;
        if (image && !image->isNull())
            painter.drawImage(box, *image);
        else
            painter.fillRect(box, QColor(225, 225, 225));
    }
    painter.setPen(rulePen(actual));
    for (const QRectF& box : page_->rules)
        painter.drawRect(deviceBox(box, actual));
    // Text is drawn in the pen's colour, so the pen for the rules must be replaced before the
    // first text.
    painter.setPen(Qt::black);
    painter.setFont(font_);
    if (page_->title)
        painter.drawText(deviceBox(page_->title->box, actual), textFlags(*page_->title),
                         page_->title->text);
    for (const std::vector<LaidOutText>* texts :
         {&page_->captions, &page_->remarks, &page_->fields})
        for (const LaidOutText& text : *texts)
            painter.drawText(deviceBox(text.box, actual), textFlags(text), text.text);
    if (page_->pageNumber)
        painter.drawText(deviceBox(page_->pageNumber->box, actual), textFlags(*page_->pageNumber),
                         page_->pageNumber->text);
}

PagePreview::PagePreview(QWidget* owner, std::function<void(const PreviewContent&, Output)> save,
                         PreviewDecoder decode)
    : QWidget(owner, Qt::Window)
    , save_(std::move(save))
    , decode_(std::move(decode))
{
    setWindowTitle(QStringLiteral("ページのプレビュー"));
    // The program ends with its main window, whether this one is open or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    previousButton = new QPushButton(QStringLiteral("前のページ"), this);
    nextButton = new QPushButton(QStringLiteral("次のページ"), this);
    pageLabel = new QLabel(this);
    pageLabel->setAlignment(Qt::AlignCenter);
    pageLabel->setMinimumWidth(
        pageLabel->fontMetrics().horizontalAdvance(QStringLiteral("0000 / 0000 ページ")));
    fitButton = new QPushButton(QStringLiteral("ページ全体"), this);
    actualSizeButton = new QPushButton(QStringLiteral("100 %"), this);
    savePdfButton = new QPushButton(QStringLiteral("PDFとして保存..."), this);
    saveExcelButton = new QPushButton(QStringLiteral("Excelとして保存..."), this);
    for (QPushButton* button : {fitButton, actualSizeButton})
        button->setCheckable(true);
    fitButton->setChecked(true);
    bar->addWidget(previousButton);
    bar->addWidget(pageLabel);
    bar->addWidget(nextButton);
    bar->addStretch();
    bar->addWidget(fitButton);
    bar->addWidget(actualSizeButton);
    bar->addStretch();
    bar->addWidget(savePdfButton);
    bar->addWidget(saveExcelButton);
    layout->addLayout(bar);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignCenter);
    view = new PageView(scroll_);
    // The scroll area leaves its widget's size alone unless told otherwise, so resizeToZoom
    // decides it.
    scroll_->setWidget(view);
    layout->addWidget(scroll_, 1);
    resize(720, 900);

    connect(previousButton, &QPushButton::clicked, this,
            [this] { runGuarded([this] { showPage(page_ - 1); }); });
    connect(nextButton, &QPushButton::clicked, this,
            [this] { runGuarded([this] { showPage(page_ + 1); }); });
    connect(fitButton, &QPushButton::clicked, this, [this] {
        runGuarded([this] {
            view->setFitToWindow(true, scroll_->viewport()->size());
            // A click toggles a checkable button by itself, even one already checked; refresh sets
            // both buttons back to what the view really does.
            refresh();
        });
    });
    connect(actualSizeButton, &QPushButton::clicked, this, [this] {
        runGuarded([this] {
            view->setFitToWindow(false, scroll_->viewport()->size());
            refresh();
        });
    });
    for (const auto& [button, output] :
         {std::pair(savePdfButton, Output::Pdf), std::pair(saveExcelButton, Output::Excel)}) {
        // The init-capture copies `output`, since a structured binding cannot be captured by plain
        // name before C++20.
        connect(button, &QPushButton::clicked, this, [this, output = output] {
            runGuarded([this, output] {
                if (content_)
                    save_(*content_, output);
            });
        });
    }
    // With no content yet, this turns off the page and save buttons.
    refresh();
}

// Clearing the queue first means waiting just for the decodes already begun. That wait is needed
// because they still post their results to this object.
PagePreview::~PagePreview()
{
    pool_.clear();
    pool_.waitForDone();
}

// In fit mode the zoom follows the window. At 100 % the zoom stays, but the view still needs the
// new viewport size to fill it.
void PagePreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    view->setFitToWindow(view->fitsWindow(), scroll_->viewport()->size());
}

int PagePreview::pageCount() const
{
    return content_ ? int(content_->plan.pages.size()) : 0;
}

void PagePreview::showContent(PreviewContent content)
{
    for (auto request = requested_.begin(); request != requested_.end();)
        request = dropRequest(request);
    // Pictures and sizes are keyed by an image's position in the entries, and the same number may
    // mean another file in the new content, so nothing is carried over.
    pictures_.clear();
    pixels_.clear();
    content_ = std::move(content);
    font_ = pageTextFont(content_->plan.frame.font);
    lineHeight_ = lineHeightMm(font_);
    page_ = 0;
    showPage(0);
}

// A page out of range is ignored. Turning from page 4 to 5 keeps the decoded pictures of pages 4
// to 6, drops requests for images on neither 5 nor 6, then asks for what is missing on 5 and after
// that on 6.
void PagePreview::showPage(int page)
{
    if (!content_ || page < 0 || page >= pageCount())
        return;
    page_ = page;
    // The pictures of the pages next to this one stay decoded; only those of this page and the
    // next are still wanted from the workers.
    const QSet<qsizetype> kept = imagesOf(content_->plan, page - 1, page + 1);
    for (auto it = pictures_.begin(); it != pictures_.end();)
        it = kept.contains(it.key()) ? std::next(it) : pictures_.erase(it);
    const QSet<qsizetype> wanted = imagesOf(content_->plan, page, page + 1);
    for (auto request = requested_.begin(); request != requested_.end();) {
        if (wanted.contains(request.key()))
            ++request;
        else
            request = dropRequest(request);
    }
    requestPictures(page);
    if (page + 1 < pageCount())
        requestPictures(page + 1);
    refresh();
}

// The worker holds its own pointer to the flag, so it can still read it once the entry is gone.
// The iterator returned is the one after the erased entry, which lets callers drop requests while
// looping.
QHash<qsizetype, PagePreview::Wanted>::iterator
PagePreview::dropRequest(QHash<qsizetype, Wanted>::iterator request)
{
    *request.value() = false;
    return requested_.erase(request);
}

void PagePreview::requestPictures(int page)
{
    const PagePlan& plan = content_->plan;
    const double roomWidth = double(plan.geometry.contents_width);
    const double roomHeight = double(plan.geometry.contents_height);
    const bool quarterTurns = picturesTurnToFit(content_->options);
    for (qsizetype image : imagesOf(plan.pages[std::size_t(page)])) {
        // This also skips an image that occurs twice on the page, or that was asked for when the
        // previous page was shown.
        if (pictures_.contains(image) || requested_.contains(image))
            continue;
        // Each request gets a flag of its own; its address also tells this request from a later
        // one for the same image.
        const Wanted wanted = std::make_shared<std::atomic_bool>(true);
        requested_.insert(image, wanted);
        // Path and turns are copied on this thread, so the worker never reads content_, which
        // showContent may replace meanwhile.
        const QString path = content_->entries.at(image).path;
        const int turns = content_->entries.at(image).clockwiseTurns;
        pool_.start([this, decode = decode_, wanted, image, path, quarterTurns, turns, roomWidth,
                     roomHeight] {
            // Checked once, before the costly part; a decode that has begun runs to its end.
            if (!*wanted)
                return;
            PreviewPicture picture;
            try {
                picture = decode(path, roomWidth, roomHeight, quarterTurns, turns, PICTURE_BOUND);
            } catch (const std::exception& e) {
                // The page shows the picture's room empty; ワード生成 reports the failure.
                qWarning("preview of %s: %s", qUtf8Printable(path), e.what());
            }
            // The result is posted even after a failure, so the request still gets closed. The
            // queued call runs on the window's own thread, so the hashes need no lock.
            QMetaObject::invokeMethod(
                this,
                [this, wanted, image, picture = std::move(picture)] {
                    runGuarded(
                        [&] { pictureDecoded(wanted, image, picture.picture, picture.pixels); });
                },
                Qt::QueuedConnection);
        });
    }
}

void PagePreview::pictureDecoded(const Wanted& request, qsizetype image, const QImage& picture,
                                 QSize pixels)
{
    // A picture no longer wanted, or asked for again since, is not this request's to show.
    const auto found = requested_.find(image);
    // The pointers are compared, not the flags' values: if image 7 was dropped and asked for
    // again, the first worker's late result carries the old pointer and is ignored.
    if (found == requested_.end() || found.value() != request)
        return;
    requested_.erase(found);
    pictures_.insert(image, picture);
    // Sizes outlast the pictures: showPage erases from pictures_ but not from here, so a page
    // returned to is laid out with them at once.
    if (pixels.isValid())
        pixels_.insert(image, pixels);
    // The page is laid out anew, not just repainted, because layOutPage is given the sizes known
    // so far.
    refresh();
}

// A picture that failed to decode counts as ready, since its null image is stored too. A page
// without images is ready at once.
bool PagePreview::picturesReady(int page) const
{
    if (!content_ || page < 0 || page >= pageCount())
        return false;
    for (qsizetype image : imagesOf(content_->plan.pages[std::size_t(page)]))
        if (!pictures_.contains(image))
            return false;
    return true;
}

void PagePreview::refresh()
{
    const int count = pageCount();
    pageLabel->setText(count > 0 ? pageText(page_, count) : QString());
    previousButton->setEnabled(page_ > 0);
    nextButton->setEnabled(page_ + 1 < count);
    savePdfButton->setEnabled(count > 0);
    saveExcelButton->setEnabled(count > 0);
    fitButton->setChecked(view->fitsWindow());
    actualSizeButton->setChecked(!view->fitsWindow());
    std::optional<LaidOutPage> laidOut;
    if (content_ && count > 0)
        laidOut = layOutPage(content_->plan, std::size_t(page_), lineHeight_,
                             [this](qsizetype image) -> std::optional<QSize> {
                                 const auto found = pixels_.constFind(image);
                                 if (found == pixels_.cend())
                                     return std::nullopt;
                                 return *found;
                             });
    // The pointer leads into pictures_ and holds until that hash changes; the view looks it up
    // afresh at each paint and does not keep it.
    view->setPage(std::move(laidOut), font_, [this](qsizetype image) -> const QImage* {
        const auto found = pictures_.constFind(image);
        return found == pictures_.cend() ? nullptr : &*found;
    });
    // setPage sized the view with the viewport size it last knew; this passes the current one.
    view->setFitToWindow(view->fitsWindow(), scroll_->viewport()->size());
}
