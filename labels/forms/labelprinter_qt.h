#pragma once
// The printer back end of the label print seam: a QPrinter (CUPS, or the PDF file the print
// dialog chooses), the installed printers, and the print dialog the dialog seam runs.
#include <QPrinter>
#include <memory>

#include "labels/labeldevice.h"
#include "labels/labelprinter.h"

namespace vorak {

class PrinterLabelDevice : public LabelDevice {
public:
    PrinterLabelDevice();
    explicit PrinterLabelDevice(QPrinter* printer);  // not owned
    int resolutionX() const override;
    int resolutionY() const override;
    QRect printableRect() const override;
    QRect paperRect() const override;
    QString paperName() const override;
    QStringList paperNames() const override;
    void setPaperName(const QString& name) override;
    QString printerName() const override { return printer_->printerName(); }
    int copies() const override { return printer_->copyCount(); }
    void setCopies(int n) override { printer_->setCopyCount(std::max(1, n)); }
    void setPortrait() override;
    void setLabelLength(int tenths) override;
    bool begin() override;
    bool newPage() override { return printer_->newPage(); }
    bool end() override;
    void abort() override;
    bool printing() const override { return painter_.isActive(); }
    QPainter& painter() override { return painter_; }
    QPaintDevice* paintDevice() override { return printer_; }
    QPrinter& printer() { return *printer_; }

private:
    std::unique_ptr<QPrinter> own_;
    QPrinter* printer_;
    QPainter painter_;
};

// QPrinterInfo's printers; select sets the device's printer.
class QtPrinterCatalog : public PrinterCatalog {
public:
    explicit QtPrinterCatalog(PrinterLabelDevice& device) : device_(device) {}
    QStringList printers() const override;
    QString current() const override { return device_.printerName(); }
    bool select(const QString& name) override;

private:
    PrinterLabelDevice& device_;
};

// The installed printers of a printer device (nullptr for other devices), for the label
// printer of the run (SetLabelPrinterCatalog).
std::unique_ptr<PrinterCatalog> PrinterCatalogFor(LabelDevice& device);

// QPrintDialog on a PrinterLabelDevice; other devices print without asking.
bool RunLabelPrintDialog(LabelDevice& device);

}  // namespace vorak

namespace vorak {

// The main window's printer of single codes (the 2D part code, the command codes, the
// scanner test codes): one device and one label printer per run, so the label printer is
// chosen once.
LabelDevice& MainLabelDevice();
LabelPrinter& MainLabelPrinter();
// Tests: the device and printers the main window's printer of single codes uses from now on
// (a fresh label printer over them); nullptr: the system printer again.
void SetMainLabelDevice(LabelDevice* device, PrinterCatalog* catalog);

}  // namespace vorak
