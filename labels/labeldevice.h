#pragma once
// The one print seam of the labels: a page with X and Y resolution apart, printable and
// physical rectangles in device pixels, paper names, printer name, copies, orientation,
// the job (begin/newPage/end/abort) and a QPainter on it. Drawing coordinates start at the
// printable rectangle's top left corner, as on the printer.
//
// Back ends: PrinterLabelDevice (labels/forms: QPrinter, CUPS or the PDF file chosen in the
// print dialog), PdfLabelDevice (QPdfWriter), ImageLabelDevice (a PNG per page) and
// RecordingLabelDevice (what was drawn, for tests).
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPageSize>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPdfWriter;

namespace vorak {

class LabelDevice {
public:
    virtual ~LabelDevice() = default;

    virtual int resolutionX() const = 0;
    virtual int resolutionY() const = 0;
    virtual QRect printableRect() const = 0;  // device pixels, relative to the paper
    virtual QRect paperRect() const = 0;
    virtual QString paperName() const { return {}; }
    virtual QStringList paperNames() const { return {}; }
    // Chooses one of paperNames (a device without choice keeps its paper).
    virtual void setPaperName(const QString& name) { (void)name; }
    virtual QString printerName() const = 0;
    virtual int copies() const { return copies_; }
    virtual void setCopies(int n) { copies_ = n; }
    virtual void setPortrait() { portrait_ = true; }
    bool portrait() const { return portrait_; }
    // A label length in tenths of a millimetre: the file back ends take it as the height of
    // the pages that follow, so a file shows the tape; a printer keeps its paper.
    virtual void setLabelLength(int tenths) { (void)tenths; }

    // The job. painter() is valid between begin() and end()/abort().
    virtual bool begin() = 0;
    virtual bool newPage() = 0;
    virtual bool end() = 0;
    virtual void abort() = 0;
    virtual bool printing() const = 0;
    virtual QPainter& painter() = 0;
    // The device fonts are measured on (also outside a job).
    virtual QPaintDevice* paintDevice() = 0;

    double pixelsPerMmX() const { return resolutionX() / 25.4; }
    double pixelsPerMmY() const { return resolutionY() / 25.4; }

protected:
    int copies_ = 1;
    bool portrait_ = true;
};

// A text line's width, the "Hg" line height and the ascent of its font.
struct TextLineMetrics {
    double width = 0, height = 0, ascent = 0;
};

// Text width and the "Hg" line height of a font on a device.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual double textWidth(const QFont& font, const QString& text) const = 0;
    virtual double lineHeight(const QFont& font) const = 0;
    // From the top of a line to its baseline.
    virtual double ascent(const QFont& font) const { return 0.8 * lineHeight(font); }
    // The three at once (one look-up of the font where a measurer can).
    virtual TextLineMetrics lineMetrics(const QFont& font, const QString& text) const {
        return {textWidth(font, text), lineHeight(font), ascent(font)};
    }
};

// QFontMetricsF on the device.
class FontTextMeasurer : public TextMeasurer {
public:
    explicit FontTextMeasurer(QPaintDevice* device) : device_(device) {}
    double textWidth(const QFont& font, const QString& text) const override;
    double lineHeight(const QFont& font) const override;
    double ascent(const QFont& font) const override;
    TextLineMetrics lineMetrics(const QFont& font, const QString& text) const override;

private:
    QPaintDevice* device_;
};

// Every character as wide as 0.6 of the font's pixel height, a line as high as that
// height (pixel size, else point size at dpi): fixed numbers for tests.
class FixedTextMeasurer : public TextMeasurer {
public:
    explicit FixedTextMeasurer(int dpi = 300) : dpi_(dpi) {}
    double textWidth(const QFont& font, const QString& text) const override;
    double lineHeight(const QFont& font) const override;

private:
    double pixels(const QFont& font) const;
    int dpi_;
};

// The pages of a file: a paper of width x height mm at the given resolution.
struct LabelPaper {
    QString name;
    QSizeF sizeMm;
    int dpiX = 300;
    int dpiY = 300;
    QMarginsF marginsMm;
};

// A file of pages on a given paper: the file name stands for the printer.
class PaperLabelDevice : public LabelDevice {
public:
    PaperLabelDevice(const QString& file, const LabelPaper& paper) : file_(file), paper_(paper) {}
    int resolutionX() const override { return paper_.dpiX; }
    int resolutionY() const override { return paper_.dpiY; }
    QRect printableRect() const override;
    QRect paperRect() const override;
    QString paperName() const override { return paper_.name; }
    QString printerName() const override { return file_; }
    bool printing() const override { return printing_; }
    QPainter& painter() override { return painter_; }

protected:
    QString file_;
    LabelPaper paper_;
    QPainter painter_;
    bool printing_ = false;
};

class PdfLabelDevice : public PaperLabelDevice {
public:
    PdfLabelDevice(const QString& file, const LabelPaper& paper);  // one resolution: dpiX
    ~PdfLabelDevice() override;
    void setLabelLength(int tenths) override;
    bool begin() override;
    bool newPage() override;
    bool end() override;
    void abort() override;
    QPaintDevice* paintDevice() override;

private:
    void applyPage();
    std::unique_ptr<QPdfWriter> writer_;
};

// One image per page, dots per metre X and Y apart; end() writes the PNG files:
// file itself for page 1, "<base>-<n>.png" for the pages after it.
class ImageLabelDevice : public PaperLabelDevice {
public:
    ImageLabelDevice(const QString& file, const LabelPaper& paper);
    void setLabelLength(int tenths) override;
    bool begin() override;
    bool newPage() override;
    bool end() override;
    void abort() override;
    QPaintDevice* paintDevice() override { return &measure_; }
    const std::vector<QImage>& pages() const { return pages_; }
    QStringList files() const { return files_; }

private:
    QImage blankPage() const;
    QImage measure_;
    std::vector<QImage> pages_;
    QStringList files_;
};

// Everything drawn, in order.
struct LabelOp {
    enum Kind { Line, Rect, Text, Image, NewPage, End, Abort } kind;
    QLineF line;
    QRectF rect;      // Rect; Image: the target rectangle
    QString text;
    QFont font;
    QPointF pos;      // Text: the baseline start
    QImage image;
};

class RecordingPaintDevice;

class RecordingLabelDevice : public LabelDevice {
public:
    explicit RecordingLabelDevice(int dpiX = 300, int dpiY = 300);
    ~RecordingLabelDevice() override;
    int resolutionX() const override { return dpiX_; }
    int resolutionY() const override { return dpiY_; }
    QRect printableRect() const override { return printable_; }
    QRect paperRect() const override { return paper_; }
    QString paperName() const override { return paperName_; }
    QStringList paperNames() const override { return paperNames_; }
    void setPaperName(const QString& name) override {
        if (paperNames_.contains(name)) paperName_ = name;
    }
    QString printerName() const override { return printerName_; }
    void setLabelLength(int tenths) override { labelLengths.push_back(tenths); }
    bool begin() override;
    bool newPage() override;
    bool end() override;
    void abort() override;
    bool printing() const override { return printing_; }
    QPainter& painter() override { return painter_; }
    QPaintDevice* paintDevice() override;

    void setPaper(const QRect& paper, const QRect& printable) {
        paper_ = paper;
        printable_ = printable;
    }
    void setPaperNames(const QString& current, const QStringList& offered) {
        paperName_ = current;
        paperNames_ = offered;
    }
    void setPrinterName(const QString& name) { printerName_ = name; }
    std::vector<LabelOp> ops;
    std::vector<int> labelLengths;
    int jobs = 0;
    bool failBegin = false;

private:
    int dpiX_, dpiY_;
    QRect paper_, printable_;
    QString paperName_, printerName_ = QStringLiteral("Recorder");
    QStringList paperNames_;
    std::unique_ptr<RecordingPaintDevice> device_;
    QPainter painter_;
    bool printing_ = false;
};

}  // namespace vorak
