#pragma once
// Order numbers and changes of many order lines at once: the next order number (settings
// row 11), the enabling of the orders page's number and import/export menus, and the
// statements of a global change and of archiving the listed lines. Lines are changed by
// ID lists in chunks inside one transaction, so no statement outgrows an engine's limits.
#include <QString>
#include <QStringList>
#include <vector>

#include "database/connection.h"
#include "orders/bestellaenderung.h"

namespace vorak {

// The next order number: the pattern and counter of param row 11 (created with
// "BestellAuftragFormat" and "$Dyyyy$/$Dmm$/EK######" when missing).
QString DrawOrderNumber(TZConnection& conn);

// popOAuft: mnOAuftGlob and mnOAuftAutoNum.
struct OAuftMenuEnable {
    bool glob = false;
    bool autoNum = false;
};
OAuftMenuEnable OAuftMenuRules(bool readOnly, bool listEmpty, bool auftragEmpty);

// popOExp (with mnOArchivSicht of the archive menu).
struct OExpMenuEnable {
    bool archivSicht = false, expReichelt = false, expBestNr = false, bucheLager = false, bestMengeMin = false;
};
OExpMenuEnable OExpMenuRules(bool readOnly, bool open, bool empty, bool archiveDown);

// A statement head ("UPDATE … SET …" lines) with its bound values, run for a list of IDs.
struct IdUpdate {
    QStringList head;
    NamedValues values;
};

// The SET lines of a global change: "UPDATE bestellen SET", then one line per ticked box
// (every line after the first with ","); the texts and dates bound (an empty date NULL).
IdUpdate GlobalChangeUpdate(const BestellAenderungResult& r);
// Whether a shown line is changed: every line with chkAlleSichtbare, else the lines of the
// remembered order number (NULL as "").
bool GlobalChangeHits(const BestellAenderungResult& r, const QString& lineAuftrag, const QString& remembered);
IdUpdate ArchiveUpdate();

// The statements for ids: head + " WHERE ID IN (" + at most chunk IDs + ")".
QStringList IdChunkStatements(const QStringList& head, const std::vector<qint64>& ids, int chunk = 1000);
// Runs them in one transaction (nothing for no IDs); an error rolls every chunk back and
// is thrown on.
void RunIdUpdate(TZConnection& conn, const IdUpdate& u, const std::vector<qint64>& ids, int chunk = 1000);

}  // namespace vorak
