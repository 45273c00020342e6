#pragma once
// Exports for one supplier: the distributor address of Reichelt, and the order-number
// list of TfrmExpBestNr (order numbers and packs of the open lines as text lines, the
// supplier choice stored for lines that had none).
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace vorak {

class TZConnection;

// The supplier address whose name begins "Reichelt": of several the first in "Sande"
// (case ignored), else the first by ID; 0 when none.
qint64 GetReicheltID(TZConnection& conn);

// One open line as the export reads it.
struct ExpBestNrRow {
    qint64 id = 0;
    QVariant useLief12;  // NULL counts 0
    QString auftrag, info, pbez;
    struct Supplier {
        qint64 adr = 0;
        QVariant mengeVPE;     // the value
        QString mengeVPEText;  // the field's text
        QString bestellNr;
    } lief[2];
};

struct ExpBestNrOptions {
    qint64 supplier = 0;  // L
    QString sep = QStringLiteral("\t");
    bool quotes = false;       // chkAnfz
    bool info1 = false;        // chkInfo1: the line's Info
    bool info2 = false;        // chkInfo2: project and order number
    bool preselected = false;  // chkLief12Vorwahl
};

struct ExpBestNrResult {
    QStringList lines;
    qint64 firstMissingId = 0;
    std::vector<std::pair<qint64, int>> choices;  // (line ID, supplier 1 or 2) to store
};

// The separator of cboTrenn ("TAB" is the tab character).
QString ExpBestNrSeparator(const QString& choice);
// The list's statement; auftrag nullopt for "*" (":Auft1" bound to the text otherwise).
QStringList ExpBestNrSql(qint64 supplier, const std::optional<QString>& auftrag);
ExpBestNrResult BuildExpBestNr(const std::vector<ExpBestNrRow>& rows, const ExpBestNrOptions& o);
// The statement storing one choice (":AendDatum" on SQLite).
QStringList ExpBestNrChoiceSql(qint64 id, int supplier, int dbType);
// Stores the choices in one transaction; an error rolls all back and is thrown on.
void WriteExpBestNrChoices(TZConnection& conn, const std::vector<std::pair<qint64, int>>& choices);
// Reads the rows of ExpBestNrSql.
std::vector<ExpBestNrRow> ReadExpBestNrRows(TZConnection& conn, qint64 supplier, const std::optional<QString>& auftrag);

}  // namespace vorak
