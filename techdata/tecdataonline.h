#pragma once
// Technical data from a distributor's product details: the conversion of a distributor value
// into the own parameter's value text.
#include <QString>
#include <QStringList>
#include <vector>

#include "foundation/orderedjson.h"

namespace vorak {

// One data row of the product-details grid: the distributor's parameter number, name and
// value, the own name it maps to and the own value.
struct TTecDataGridRow {
    QString id;
    QString name;
    QString value;
    QString ownName;
    QString ownValue;
};

// What the product-details window shows of a Digi-Key product reply.
struct TTecDataReply {
    bool product = false;  // the reply had an object "Product"
    QString productUrl;
    QString inStock;
    QString status;
    bool discontinued = false;
    bool endOfLife = false;
    QString manufacturer;
    QString partNumber;
    // one row per element of "Parameters" (an element without a positive "ParameterId" gives
    // an empty row), then the extra rows "Serie", "Kategorie", "RohsStatus" when not empty
    std::vector<TTecDataGridRow> rows;
};

// Reads the reply; mapping (param row 43) gives the own names and WertText the own values.
// Members missing or of another type are skipped.
TTecDataReply ReadTecDataReply(const OrderedJson& reply, const QStringList& mapping);

// The own value of a distributor value for an own parameter name with its unit in "[...]"
// (or "(...)"): the first of several listed values, without the unit, "Ohms"/"Ohm" (for Ω),
// "±" and blanks, read with SI prefixes and written back with them ("4.7 kOhms" for
// "Widerstand [Ω]" gives "4,7k"). A name without a unit, or a value that gives no number
// other than 0, keeps the distributor value.
QString WertText(const QString& ownName, const QString& value);

// The variant's TecData after the take-over: the plain members of oldTecData (blocks dropped),
// each own name with an own value set (numbers with SI prefixes stored plain for units that
// take them, also for new members), then the block "$" + supplier + "$" with one
// {"ID","Name","Value"} object per row that has a name and a value. Without rows only the
// plain members. A TecData that is not a JSON object counts as empty.
QString TecDataTakeOver(const QString& oldTecData, const std::vector<TTecDataGridRow>& rows, const QString& supplier);

// The parameter-name mapping of param row 43: lines "ID<number>=<own name>".
QString MappedOwnName(const QStringList& mapping, const QString& number);
// Sets the own name of a parameter number (an empty name keeps the line with an empty value);
// false when it was already so.
bool SetMappedOwnName(QStringList& mapping, const QString& number, const QString& ownName);

}  // namespace vorak
