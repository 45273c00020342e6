/*
 * Supplies the measuring and the output side of label printing: text measurers, and devices that
 * paint to a PDF, to PNG images or into a list of recorded operations. A job runs from begin()
 * through painting and newPage() to end() or abort(), and printing_ guards that order, so calls
 * outside a job do nothing or return false. Paper sizes in mm become pixels through shared
 * helpers. PDF and recording keep one painter active for the whole job, whereas the image device
 * starts it anew on each page and writes its files only in end().
 */
#include "labels/labeldevice.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QPixmap>
#include <QTextItem>
#include <cmath>

namespace vorak {

// --- measuring ---------------------------------------------------------------------

double FontTextMeasurer::textWidth(const QFont& font, const QString& text) const {
    // Passing the device makes the metrics use its resolution, so point sizes come out in printer
    // pixels and not in screen pixels.
    return QFontMetricsF(font, device_).horizontalAdvance(text);
}

double FontTextMeasurer::lineHeight(const QFont& font) const {
    // The box around "Hg" reaches from the top of a capital to the foot of a descender, without
    // the extra line spacing a font may ask for.
    return QFontMetricsF(font, device_).boundingRect(QStringLiteral("Hg")).height();
}

double FontTextMeasurer::ascent(const QFont& font) const { return QFontMetricsF(font, device_).ascent(); }

TextLineMetrics FontTextMeasurer::lineMetrics(const QFont& font, const QString& text) const {
    // Builds the metrics object once for all three values; they must stay equal to what the single
    // methods return.
    const QFontMetricsF fm(font, device_);
    return {fm.horizontalAdvance(text), fm.boundingRect(QStringLiteral("Hg")).height(), fm.ascent()};
}

double FixedTextMeasurer::pixels(const QFont& font) const {
    // pixelSize() is -1 for a font set in points, which is then converted: 12 pt at 300 dpi is 12
    // * 300 / 72 = 50 px.
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi_ / 72.0;
}

double FixedTextMeasurer::textWidth(const QFont& font, const QString& text) const {
    // Every character counts as 0.6 of the font size, so ten characters at 50 px are 300 px wide,
    // whatever fonts are installed.
    return double(text.size()) * 0.6 * pixels(font);
}

double FixedTextMeasurer::lineHeight(const QFont& font) const { return pixels(font); }

// --- paper in pixels ------------------------------------------------------------------

namespace {

QRect paperPixels(const LabelPaper& p) {
    // Rounded to the nearest pixel: 62 mm at 300 dpi is 732.28, so 732.
    return QRect(0, 0, int(std::lround(p.sizeMm.width() * p.dpiX / 25.4)), int(std::lround(p.sizeMm.height() * p.dpiY / 25.4)));
}

QRect printablePixels(const LabelPaper& p) {
    const QRect paper = paperPixels(p);
    const int l = int(std::lround(p.marginsMm.left() * p.dpiX / 25.4));
    const int t = int(std::lround(p.marginsMm.top() * p.dpiY / 25.4));
    const int r = int(std::lround(p.marginsMm.right() * p.dpiX / 25.4));
    const int b = int(std::lround(p.marginsMm.bottom() * p.dpiY / 25.4));
    // Each margin is rounded by itself and then subtracted: 3 mm left and right at 300 dpi take 35
    // px each, leaving 662 of 732.
    return QRect(l, t, paper.width() - l - r, paper.height() - t - b);
}

// QPainter::begin() resets pen and brush, so this has to follow each successful begin().
void startCanvas(QPainter& painter) {
    painter.setPen(QPen(Qt::black));
    painter.setBrush(QBrush(Qt::white));
}

}  // namespace

// --- PDF ------------------------------------------------------------------------------

QRect PaperLabelDevice::printableRect() const { return printablePixels(paper_); }
QRect PaperLabelDevice::paperRect() const { return paperPixels(paper_); }

PdfLabelDevice::PdfLabelDevice(const QString& file, const LabelPaper& paper) : PaperLabelDevice(file, paper) {
    // Must come before any rectangle is computed, as the vertical pixels are derived from dpiY.
    paper_.dpiY = paper_.dpiX;  // a PDF has one resolution
    writer_ = std::make_unique<QPdfWriter>(file_);
    writer_->setResolution(paper_.dpiX);
    writer_->setCreator(QStringLiteral("Vorak"));
    applyPage();
}

PdfLabelDevice::~PdfLabelDevice() {
    // The painter has to end while the writer still exists, so it is ended here before the members
    // are destroyed.
    if (painter_.isActive()) painter_.end();
}

void PdfLabelDevice::applyPage() {
    // ExactMatch keeps Qt from replacing the label size with a standard size that is merely close.
    const QPageSize size(paper_.sizeMm, QPageSize::Millimeter, paper_.name, QPageSize::ExactMatch);
    writer_->setPageLayout(QPageLayout(size, QPageLayout::Portrait, paper_.marginsMm, QPageLayout::Millimeter));
}


void PdfLabelDevice::setLabelLength(int tenths) {
    // Zero or less keeps the current length; 1000 tenths set 100 mm.
    if (tenths <= 0) return;
    paper_.sizeMm.setHeight(tenths / 10.0);
    applyPage();  // while printing: from the next page on
}

bool PdfLabelDevice::begin() {
    if (printing_) return false;
    printing_ = painter_.begin(writer_.get());
    if (printing_) startCanvas(painter_);
    return printing_;
}

// The painter stays active across PDF pages, so pen, brush and font carry over.
bool PdfLabelDevice::newPage() { return printing_ && writer_->newPage(); }

bool PdfLabelDevice::end() {
    if (!printing_) return false;
    printing_ = false;
    return painter_.end();
}

void PdfLabelDevice::abort() {
    if (!printing_) return;
    printing_ = false;
    painter_.end();
    // Removed only after the painter has ended, because ending it finishes the output; a file
    // deleted earlier would still be written to.
    QFile::remove(file_);
}

QPaintDevice* PdfLabelDevice::paintDevice() { return writer_.get(); }

// --- images ---------------------------------------------------------------------------

ImageLabelDevice::ImageLabelDevice(const QString& file, const LabelPaper& paper) : PaperLabelDevice(file, paper) {
    measure_ = QImage(1, 1, QImage::Format_RGB32);
    // Dots per metre: 300 dpi is 300 / 0.0254 = 11811. Pages copy the value from here, so point
    // sizes mean the same on each of them.
    measure_.setDotsPerMeterX(int(std::lround(paper_.dpiX / 0.0254)));
    measure_.setDotsPerMeterY(int(std::lround(paper_.dpiY / 0.0254)));
}


void ImageLabelDevice::setLabelLength(int tenths) {
    // Used by the next blankPage(); a page already started keeps its height.
    if (tenths > 0) paper_.sizeMm.setHeight(tenths / 10.0);
}

QImage ImageLabelDevice::blankPage() const {
    const QRect r = paperRect();
    // At least 1 x 1 pixel, since an image without width or height is null and cannot be painted
    // on.
    QImage img(std::max(1, r.width()), std::max(1, r.height()), QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(measure_.dotsPerMeterX());
    img.setDotsPerMeterY(measure_.dotsPerMeterY());
    return img;
}

bool ImageLabelDevice::begin() {
    if (printing_) return false;
    pages_.clear();
    files_.clear();
    pages_.push_back(blankPage());
    printing_ = painter_.begin(&pages_.back());
    if (printing_) {
        painter_.translate(printableRect().topLeft());
        startCanvas(painter_);
    }
    return printing_;
}

bool ImageLabelDevice::newPage() {
    if (!printing_) return false;
    // The font is saved by hand because begin() on the next page resets it; translation, pen and
    // brush are set again for the same reason.
    const QFont font = painter_.font();
    // The painter points at the last page, so it is ended before another page is added.
    painter_.end();
    pages_.push_back(blankPage());
    if (!painter_.begin(&pages_.back())) return false;
    painter_.translate(printableRect().topLeft());
    startCanvas(painter_);
    painter_.setFont(font);
    return true;
}

bool ImageLabelDevice::end() {
    if (!printing_) return false;
    printing_ = false;
    painter_.end();
    const QFileInfo fi(file_);
    bool ok = true;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        // The first page takes the given name and later ones a number: "labels.png", then
        // "labels-2.png".
        const QString name = i == 0 ? file_
                                    : fi.path() + QLatin1Char('/') + fi.completeBaseName() + QLatin1Char('-') +
                                          QString::number(i + 1) + QStringLiteral(".png");
        // save() stands before "&& ok" so that the remaining pages are still written after one has
        // failed.
        ok = pages_[i].save(name, "PNG") && ok;
        files_ << name;
    }
    return ok;
}

void ImageLabelDevice::abort() {
    if (!printing_) return;
    printing_ = false;
    painter_.end();
    // No file needs deleting here, since pages reach the disk only in end().
    pages_.clear();
}

// --- recording ------------------------------------------------------------------------

namespace {

class RecordingPaintEngine : public QPaintEngine {
public:
    // Claiming all features makes QPainter pass on its operations instead of emulating them with
    // simpler ones. The operations go into the caller's list, which must outlive the engine.
    explicit RecordingPaintEngine(std::vector<LabelOp>& ops) : QPaintEngine(QPaintEngine::AllFeatures), ops_(ops) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // State changes leave no entry, so pen, brush, clip and transform cannot be read back from the
    // list.
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }

    using QPaintEngine::drawLines;
    using QPaintEngine::drawRects;
    // Integer lines and rectangles arrive in these overrides too: the base overloads made visible
    // by the using declarations convert them to floating point.
    void drawLines(const QLineF* lines, int n) override {
        for (int i = 0; i < n; ++i) ops_.push_back({LabelOp::Line, lines[i], {}, {}, {}, {}, {}});
    }
    void drawRects(const QRectF* rects, int n) override {
        for (int i = 0; i < n; ++i) ops_.push_back({LabelOp::Rect, {}, rects[i], {}, {}, {}, {}});
    }
    // The source rectangle is ignored; the entry holds the whole picture and the target it was
    // drawn to.
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF&) override {
        ops_.push_back({LabelOp::Image, {}, r, {}, {}, {}, pm.toImage()});
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF&, Qt::ImageConversionFlags) override {
        ops_.push_back({LabelOp::Image, {}, r, {}, {}, {}, image});
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        ops_.push_back({LabelOp::Text, {}, {}, item.text(), item.font(), p, {}});
    }
    // Polygons are swallowed without an entry.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}

private:
    std::vector<LabelOp>& ops_;
};

}  // namespace

class RecordingPaintDevice : public QPaintDevice {
public:
    RecordingPaintDevice(std::vector<LabelOp>& ops, int dpiX, int dpiY, QSize size)
        : engine_(ops), dpiX_(dpiX), dpiY_(dpiY), size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth: return size_.width();
            case PdmHeight: return size_.height();
            case PdmWidthMM: return int(size_.width() * 25.4 / dpiX_);
            // Cut to whole millimetres: 1181 px at 300 dpi is 99.99 mm and reports 99.
            case PdmHeightMM: return int(size_.height() * 25.4 / dpiY_);
            case PdmNumColors: return 0x7fffffff;
            case PdmDepth: return 32;
            // Qt converts point sizes with this value, so text is measured at the recorded
            // resolution and not at the screen's.
            case PdmDpiX:
            case PdmPhysicalDpiX: return dpiX_;
            case PdmDpiY:
            case PdmPhysicalDpiY: return dpiY_;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    // Mutable because paintEngine() is const in Qt but has to hand out a writable engine.
    mutable RecordingPaintEngine engine_;
    int dpiX_, dpiY_;
    QSize size_;
};

RecordingLabelDevice::RecordingLabelDevice(int dpiX, int dpiY) : dpiX_(dpiX), dpiY_(dpiY) {
    // a 62 mm tape without margins, 100 mm long
    paper_ = printable_ = QRect(0, 0, int(std::lround(62 * dpiX / 25.4)), int(std::lround(100 * dpiY / 25.4)));
}

RecordingLabelDevice::~RecordingLabelDevice() {
    if (painter_.isActive()) painter_.end();
}

QPaintDevice* RecordingLabelDevice::paintDevice() {
    // Created on first use, so it can serve for measuring before a job starts; its size is fixed
    // at that moment.
    if (!device_) device_ = std::make_unique<RecordingPaintDevice>(ops, dpiX_, dpiY_, printable_.size());
    return device_.get();
}

bool RecordingLabelDevice::begin() {
    if (printing_ || failBegin) return false;
    // Counted before the painter starts, so jobs holds the attempts that passed the guard. The
    // list is not cleared, and several jobs follow one another in it.
    ++jobs;
    printing_ = painter_.begin(paintDevice());
    if (printing_) startCanvas(painter_);
    return printing_;
}

bool RecordingLabelDevice::newPage() {
    if (!printing_) return false;
    // Only a marker: the painter goes on with its state unchanged.
    ops.push_back({LabelOp::NewPage, {}, {}, {}, {}, {}, {}});
    return true;
}

bool RecordingLabelDevice::end() {
    if (!printing_) return false;
    printing_ = false;
    painter_.end();
    ops.push_back({LabelOp::End, {}, {}, {}, {}, {}, {}});
    return true;
}

void RecordingLabelDevice::abort() {
    if (!printing_) return;
    printing_ = false;
    painter_.end();
    // Entries recorded before the abort stay in the list, with this marker closing them.
    ops.push_back({LabelOp::Abort, {}, {}, {}, {}, {}, {}});
}

}  // namespace vorak
