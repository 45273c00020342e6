#pragma once
// Contact persons: rows of adr whose ID_ID names their address. The statements of the
// contact rules (project flag from references, duplicate name, references cleared before a
// delete), the kind text and the contact as clipboard text with the address's fallbacks.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "orders/adr.h"

namespace vorak {

class TDataSet;
class TZConnection;

// The kinds of contact persons (param ParNr 22): caption and number, in list order.
using ContactKinds = QList<QPair<QString, qint64>>;

// The references that make a stored contact a project or history partner: the rows naming
// its ID as address, and the cost estimates and history entries naming it as contact.
QStringList ContactProjektCheck(qint64 id);
// The contacts of an address named like a new one (":Bez").
QStringList ContactDuplicateSql(qint64 addressId);
// The references to a contact cleared before it is deleted.
QStringList ContactDeleteStatements(qint64 id);
// The kind column: the caption of the kind, other numbers as they are, "" for 0 or NULL.
QString KontaktArtText(const QVariant& kind, const ContactKinds& kinds);
// The clipboard lines of a contact; empty fields fall back to the address's, except the name.
QStringList ContactClipboardLines(const AdrRecordText& contact, const AdrRecordText& address);

// Sets Projekt of a stored contact when a reference calls for it (never clears it).
void ContactSetProjektFromReferences(TDataSet& ds, TZConnection& conn);
// The ID of a contact of addressId named name, 0 when none.
qint64 ContactDuplicateID(TZConnection& conn, qint64 addressId, const QString& name);
// The question and the cleared references before the contact of ds is deleted; runs inside
// the dataset's delete transaction.
void ContactBeforeDelete(TDataSet& ds, TZConnection& conn);

} // namespace vorak
