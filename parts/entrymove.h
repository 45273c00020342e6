#pragma once
// Moving, merging and copying entries of the lists that share the menu popPosMove, and the
// free name of a copied part. Plain functions over a connection; the window's handlers
// ask the picker and the questions first and run one of these in one transaction.
//
//   TransactionGuard tx(conn);
//   MoveVariant(conn, oldPart, newPart, variant);
//   tx.Commit();
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace vorak {

class TDataSet;
class TZConnection;

// A variant V moves from part oldPart to newPart: one statement (three lines) per table
// that holds Bauteil_ID with the variant, bauteilvariante itself by its ID.
QStringList MoveVariantStatements(qint64 oldPart, qint64 newPart, qint64 variant);
// A project or device position moves to another project or device.
QString MovePositionStatement(qint64 newProject, qint64 position);
// Address oldAdr goes into newAdr: every table of the schema's list with Adr_ID (adr left
// out) re-pointed, the contacts of oldAdr and oldAdr itself made contacts of newAdr.
QStringList MoveAddressStatements(qint64 oldAdr, qint64 newAdr);
// Contact c goes to address newAdr; newAdr < 1 makes it an address of its own.
QString MoveContactStatement(qint64 contact, qint64 newAdr);
// Runs statements one after the other in one transaction (joining an open one).
void RunStatements(TZConnection& conn, const QStringList& statements);

// Merge of variant S into variant T of part P, the rows of S re-pointed and its duplicate
// offers deleted (S itself is left for the variants dataset to delete):
//  1. stock rows, 2. movements, 3. offers without an equal offer on T,
//  4. the offers left on S with their pictures, 5. every other table with both columns.
// Runs in the caller's transaction.
void MergeVariantRows(TZConnection& conn, qint64 s, qint64 t, qint64 p);
// The re-pointing statement of step 1, 2 and 5 for one table.
QString MergeRepointStatement(const QString& table, qint64 s, qint64 t, qint64 p);
// Whether T has an offer equal to the offer row (supplier, order number, tier, packing
// unit, divisor), compared exactly; NULL on either side never equals.
bool OfferHasTwin(TZConnection& conn, qint64 t, const QVariant& adrId, const QVariant& bestellNr, const QVariant& epMenge,
                  const QVariant& vpeMenge, const QVariant& divMenge);

// The first free name of a copy: name + " (copy)", then name + " (copy N)" for N = 1, 2, …,
// free by the duplicate rule of new parts (case as the database compares names).
QString FreeCopyName(TZConnection& conn, const QString& name);

// The values of a record, field by field in field order: a date or time field as its
// floating-point value written as text, others as their text, null as ""; Bemerkung goes
// into its own buffer (the item stays empty).
struct TRecordValues {
    QStringList names;
    QStringList items;
    QByteArray bemerkung;
    bool bemerkungSet = false;
};
TRecordValues ReadRecordValues(const TDataSet& ds);
// Writes the values into the current record of ds (in edit or insert state): a non-empty
// item into the field of the same name, dates through their floating-point value;
// Bemerkung from its buffer; the names in leftOut are skipped. A field that refuses its
// value keeps it and is reported through refused(name, value).
void WriteRecordValues(TDataSet& ds, const TRecordValues& values, const QStringList& leftOut,
                       const std::function<void(const QString& name, const QString& value)>& refused);

}  // namespace vorak
