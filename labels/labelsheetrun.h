#pragma once
// The print run of the label sheet: the page geometry in device pixels, the print query of
// the box, cutting its rows into labels, placing them on the sheet (row by row, column by
// column, or at the position their compartment number gives) and printing the pages.
//
//   LabelSheetRun run(settings, device, measurer, trace);
//   LabelSheetResult r = run.Run();
//   if (r.printed()) store the box's settings and write r.firstPos back
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "labels/labelcontent.h"
#include "labels/labelsheet.h"

namespace vorak {

class LabelDevice;
class TextMeasurer;
class TZConnection;

// The data list's current row, while the list is open.
struct LabelDataRow {
    qint64 ID = 0, KID = 0, VID = 0;
};

// The numeric orders: the compartment number of each label (blanks removed) and whether all
// of them read as decimal or as hexadecimal integers.
struct LabelNumbers {
    QStringList numbers;
    bool decimal = true, hex = true;
    int fillWidth = 0;
    long long value(int i) const;  // decimal when all are, else hexadecimal
};
LabelNumbers MakeLabelNumbers(const QStringList& lagerNrs);

// The placement list of sort index 0..3 for the label starts (record numbers); 0 marks a
// blank position. numbers holds the label starts' compartment numbers for 2 and 3; on a
// refused numeric order the result is nullopt. heightCount: edHeightCount (0 when empty).
std::optional<std::vector<int>> LabelPlacement(int sort, std::vector<int> starts, const QStringList& numbers, int cols,
                                               int rows, int heightCount);

inline const char* const kLabelRefusal = "Error: Cannot print this type of label. (TfrmDruckEtikett.btnPrintClick)";

class LabelSheetRun {
public:
    LabelSheetRun(const LabelSheetSettings& settings, LabelDevice& device, const TextMeasurer& measurer,
                  std::function<void(const QString&)> log);

    TZConnection* conn = nullptr;           // default: the program's connection
    std::optional<LabelDataRow> dataRow;    // "Nur 1 gewähltes Bauteil" with the data list open
    std::function<bool(LabelDevice&)> printDialog;  // default: the dialog seam
    std::optional<double> moduleMm;         // default: param 25

    LabelSheetResult Run();

private:
    std::vector<LabelRow> readRows();
    void trace(const QString& line) const {
        if (log_) log_(line);
    }

    LabelSheetSettings s_;
    LabelDevice& device_;
    const TextMeasurer& measurer_;
    std::function<void(const QString&)> log_;
};

// The device the dialog prints on; installed by the program (the printer) or by tests.
using LabelSheetDeviceFactory = std::function<std::unique_ptr<LabelDevice>()>;
void SetLabelSheetDevice(LabelSheetDeviceFactory factory);
std::unique_ptr<LabelDevice> MakeLabelSheetDevice();

// The label printer of the run, for information labels and label sheets. Each print makes
// its own device; the first print of the run selects the preferred label printer
// (LabelPrinter::SelectLabelPrinter over the catalogue SetLabelPrinterCatalog makes for the
// device), later prints start on the printer, paper and copies chosen in the last print
// dialog. AskLabelPrinter prepares the device that way and shows the print dialog (dialog,
// or the seam's); false: cancelled. A new device factory starts the run's choice anew.
class PrinterCatalog;
using LabelPrinterCatalogFactory = std::function<std::unique_ptr<PrinterCatalog>(LabelDevice&)>;
void SetLabelPrinterCatalog(LabelPrinterCatalogFactory factory);
bool AskLabelPrinter(LabelDevice& device, const std::function<bool(LabelDevice&)>& dialog = {});

// The dialog's print run on the installed device with the device's font metrics.
LabelSheetResult PrintLabelSheet(const LabelSheetSettings& settings, const std::optional<LabelDataRow>& dataRow,
                                 std::function<void(const QString&)> log);

}  // namespace vorak
