#pragma once
// Installed printers for a recording label device: the names given, the device's printer
// name as the current one, and a choice that renames the device.
#include <QStringList>

#include "labels/labeldevice.h"
#include "labels/labelprinter.h"

namespace vorak::test {

class NamedPrinters : public PrinterCatalog {
public:
    NamedPrinters(RecordingLabelDevice& device, QStringList names) : device_(device), names_(std::move(names)) {}
    QStringList printers() const override { return names_; }
    QString current() const override { return device_.printerName(); }
    bool select(const QString& name) override {
        if (!names_.contains(name)) return false;
        device_.setPrinterName(name);
        return true;
    }

private:
    RecordingLabelDevice& device_;
    QStringList names_;
};

}  // namespace vorak::test
