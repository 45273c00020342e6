/*
 * Prints labels through a QPrinter and holds the one printer that single codes share during a run.
 * Sizes come from the page layout in the printer's resolution, and one painter stays active from
 * begin() until end() or abort(). MainLabelDevice and MainLabelPrinter hand out the shared pair,
 * or the test pair while one is set.
 */
#include "labels/forms/labelprinter_qt.h"

#include <QApplication>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinterInfo>

namespace vorak {

// printer_ is taken from own_, so own_ has to stay declared before it in the class.
PrinterLabelDevice::PrinterLabelDevice() : own_(std::make_unique<QPrinter>(QPrinter::HighResolution)), printer_(own_.get()) {}

PrinterLabelDevice::PrinterLabelDevice(QPrinter* printer) : printer_(printer) {}

int PrinterLabelDevice::resolutionX() const { return printer_->logicalDpiX(); }
int PrinterLabelDevice::resolutionY() const { return printer_->logicalDpiY(); }

QRect PrinterLabelDevice::printableRect() const {
    const QPageLayout l = printer_->pageLayout();
    return l.paintRectPixels(printer_->resolution());
}

QRect PrinterLabelDevice::paperRect() const { return printer_->pageLayout().fullRectPixels(printer_->resolution()); }

QString PrinterLabelDevice::paperName() const { return printer_->pageLayout().pageSize().name(); }

QStringList PrinterLabelDevice::paperNames() const {
    QStringList out;
    for (const QPageSize& s : QPrinterInfo(*printer_).supportedPageSizes()) out << s.name();
    return out;
}

void PrinterLabelDevice::setPaperName(const QString& name) {
    for (const QPageSize& size : QPrinterInfo(*printer_).supportedPageSizes())
        if (size.name() == name) {
            printer_->setPageSize(size);
            return;
        }
}

void PrinterLabelDevice::setPortrait() { printer_->setPageOrientation(QPageLayout::Portrait); }

void PrinterLabelDevice::setLabelLength(int tenths) {
    // a printer keeps its paper; a PDF chosen in the print dialog shows the tape
    if (tenths <= 0 || printer_->outputFormat() != QPrinter::PdfFormat) return;
    const QSizeF mm = printer_->pageLayout().pageSize().size(QPageSize::Millimeter);
    // Only the length changes: 425 becomes 42.5 mm at the same width. ExactMatch keeps Qt from
    // replacing the size with a similar standard one.
    printer_->setPageSize(QPageSize(QSizeF(mm.width(), tenths / 10.0), QPageSize::Millimeter, {}, QPageSize::ExactMatch));
}

bool PrinterLabelDevice::begin() {
    // A second begin() during a job is refused, so the running job is not disturbed.
    if (painter_.isActive()) return false;
    if (!painter_.begin(printer_)) return false;
    painter_.setPen(Qt::black);
    painter_.setBrush(Qt::white);
    return true;
}

bool PrinterLabelDevice::end() { return painter_.isActive() && painter_.end(); }

void PrinterLabelDevice::abort() {
    if (!painter_.isActive()) return;
    // The job is cancelled before the painter ends, because ending first would finish it normally.
    printer_->abort();
    painter_.end();
}

QStringList QtPrinterCatalog::printers() const { return QPrinterInfo::availablePrinterNames(); }

bool QtPrinterCatalog::select(const QString& name) {
    device_.printer().setPrinterName(name);
    // Qt leaves the printer unchanged for an unknown name, so reading the name back shows whether
    // the choice worked.
    return device_.printerName() == name;
}

std::unique_ptr<PrinterCatalog> PrinterCatalogFor(LabelDevice& device) {
    auto* printer = dynamic_cast<PrinterLabelDevice*>(&device);
    if (!printer) return nullptr;
    return std::make_unique<QtPrinterCatalog>(*printer);
}

bool RunLabelPrintDialog(LabelDevice& device) {
    auto* printer = dynamic_cast<PrinterLabelDevice*>(&device);
    if (!printer) return true;
    QPrintDialog dialog(&printer->printer(), QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace vorak

namespace vorak {

namespace {

// The order of the members matters: catalog refers to device, and printer is built from both.
struct MainPrinter {
    PrinterLabelDevice device;
    QtPrinterCatalog catalog{device};
    LabelPrinter printer{device, catalog};
    LabelDevice* testDevice = nullptr;
    std::unique_ptr<LabelPrinter> testPrinter;
};

MainPrinter& mainPrinter() {
    static MainPrinter p;
    return p;
}

}  // namespace

LabelDevice& MainLabelDevice() {
    MainPrinter& p = mainPrinter();
    return p.testDevice ? *p.testDevice : p.device;
}

LabelPrinter& MainLabelPrinter() {
    MainPrinter& p = mainPrinter();
    return p.testPrinter ? *p.testPrinter : p.printer;
}

void SetMainLabelDevice(LabelDevice* device, PrinterCatalog* catalog) {
    MainPrinter& p = mainPrinter();
    // Takes effect only when both are given; a single nullptr brings back the system printer. The
    // device is not owned and has to live until it is replaced.
    p.testDevice = device && catalog ? device : nullptr;
    p.testPrinter = p.testDevice ? std::make_unique<LabelPrinter>(*device, *catalog) : nullptr;
}

}  // namespace vorak
