#pragma once
// Barcode numbers of part variants, stock places and single devices, built from format
// texts: runs of equal characters, each written as a zero-padded number or as itself.
//
//   BarcodeNumbers numbers(DB());          // keeps the global variant format for the run
//   QString code = numbers.GenerateBarcode(variantId, 0);
//
// Counter runs ("+") are handed out atomically: one short write transaction reads and
// raises the reservation row param 35 ("BarcodeCounter", ValText "V:"/"E:" + prefix,
// ValInt the last value handed out), so two numbers generated before either is saved
// differ. Nothing here writes a Barcode column.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vorak {

class TZConnection;

struct BarcodeRun {
    QChar ch;
    QString text;  // the run itself, its length is the width of the number
};
QList<BarcodeRun> SplitBarcodeFormat(const QString& format);

// What a run character stands for; nullopt = the run is written as it is; a value <= 0 of
// a conditional run = the run adds nothing.
using BarcodeRunValue = std::function<std::optional<qint64>(QChar ch, bool* conditional)>;
// Completes the barcode for counter value n (the counter and the runs after it).
using BarcodeFinish = std::function<QString(qint64 n)>;
// Chooses the counter for the text written so far and returns the complete barcode, or an
// empty text when none can be given.
using BarcodeCounter = std::function<QString(const QString& prefix, const BarcodeRun& run, const BarcodeFinish& finish)>;

// The number for a run: zero-padded to the run's length; a longer number is kept whole and
// logged "Barcode FormatError "<run>": Number "<n>" is too long!" (kind 0).
QString PadBarcodeNumber(const BarcodeRun& run, qint64 n, bool* tooLong = nullptr);
QString WriteBarcodeRuns(const QList<BarcodeRun>& runs, const BarcodeRunValue& value, const BarcodeCounter& counter);

// The run tables: part variants and stock places; single devices.
struct VariantBarcodeIds {
    qint64 variant = 0, part = 0, type = 0, place = 0;
};
struct DeviceBarcodeIds {
    qint64 device = 0, project = 0, part = 0, variant = 0;
};
BarcodeRunValue VariantRunValues(const VariantBarcodeIds& ids);
BarcodeRunValue DeviceRunValues(const DeviceBarcodeIds& ids);

// The highest number that follows prefix in the barcodes (the whole digit run; barcodes
// that do not begin exactly with prefix are skipped); 0 when none.
qint64 HighestBarcodeCounter(const QStringList& barcodes, const QString& prefix);

inline constexpr int kBarcodeCounterParNr = 35;
inline const char* const kDefaultVariantBarcodeFormat = "######KKKKKK";
inline const char* const kDefaultDeviceBarcodeFormat = "PPPPBBBBBBVVVVVV######";

class BarcodeNumbers {
public:
    explicit BarcodeNumbers(TZConnection& conn) : conn_(conn) {}

    // The current part of the parts page: when variant equals its variant, part and type
    // come from here instead of the database.
    struct CurrentVariant {
        qint64 variant = 0, part = 0, type = 0;
    };
    struct CurrentDevice {
        qint64 device = 0, project = 0, part = 0, variant = 0;
    };

    // Empty when the variant has no part or no format applies.
    QString GenerateBarcode(qint64 variantId, qint64 placeId, const CurrentVariant* current = nullptr);
    QString GenerateBarcodePE(qint64 deviceId, const CurrentDevice* current = nullptr);

    // The format in force for a type: the type's own BarFormat, then its parents'; a cycle
    // or more than 100 steps log "E: tree_typ cycle at ID <n>" and give none.
    QString TypeFormat(qint64 typeId);
    // param 10 (kept for the run once read), else the default; empty for an empty row.
    QString GlobalVariantFormat();
    QString DeviceFormat();  // param 24, read at each use

    // Next free counter value for prefix: above the reservation and the existing barcodes
    // (kind 'V': bauteilvariante and bauteilkiste, 'E': projekteinzel); the complete
    // barcode must be unused. Empty after 1,000 tries ("E: Barcode counter: no free
    // number for <prefix>").
    QString Counter(char kind, const QString& prefix, const BarcodeFinish& finish);

private:
    TZConnection& conn_;
    std::optional<QString> globalFormat_;
};

}  // namespace vorak
