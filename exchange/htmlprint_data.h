#pragma once
// The dataset side of the HTML prints: rows of datasets as the template engine sees them,
// the pictures of table foto, and the two list printers PrintListe (one detail list, with
// the supplier rule of order forms) and PrintListeDet (a sub-list per row).
#include <QString>
#include <functional>
#include <optional>

#include "exchange/htmlprint.h"

namespace vorak {

class TDataSet;
class TZConnection;
class TZQuery;

// The current row of ds: every field with its display text, full text and date.
PrintRow PrintRowOf(TDataSet& ds);
// Field names of ds joined by ", " (the log lines of the printers).
QString FieldNameLine(const TDataSet& ds);

// The pictures of one picture ID: "SELECT * FROM foto WHERE ID=" + id / " OR ID_ID=" + id.
std::vector<PrintPicture> ReadPictures(TZConnection& db, qint64 fotoId);
QString PictureText(TZConnection& db, qint64 fotoId);
// The pictures of an order line's part (or of its type when the part has none), variant
// and package, in that order.
QString PartPictureText(TZConnection& db, qint64 partId, qint64 variantId);

// What a list print needs beyond its datasets.
struct ListPrintEnv {
    TZConnection* db = nullptr;
    QString tempDir;  // with trailing "/"
    PrintClock clock;
    int logLevel = 0;
    std::function<void(const QString&)> log;
    std::function<void()> markerMessage;                      // text 83
    std::function<void(const QString& file, bool html)> open; // browser or default application
    std::function<std::optional<QString>()> projectImage;     // "$PROJEKT.IMAGE$"
    std::function<QString(qint64 adrId, const QString& encodedBestellNr)> urlBestnr;
    std::function<QString(const QString& fieldName)> subFormat;  // format of a SubData field, empty: keep
};

// Prints Data (and Main) through the list template; true when it wrote a supplier choice
// into an order line. file: the written file (empty when nothing was written).
bool PrintListe(const QString& templateFile, TDataSet* data, TDataSet* main, qint64 supplierId,
                const ListPrintEnv& env, QString* file = nullptr);
// Prints Data with a sub-list per row (SubData opened with :VID = the row's variant).
// Returns false; file as for PrintListe.
bool PrintListeDet(const QString& templateFile, TDataSet* data, TZQuery* subData, TDataSet* main,
                   const ListPrintEnv& env, QString* file = nullptr);

}  // namespace vorak
