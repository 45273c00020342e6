/*
 * Builds the SQL text and menu states for changing many order lines at once, and runs the changes.
 * GlobalChangeUpdate and ArchiveUpdate produce a statement head with its bound values,
 * IdChunkStatements adds the ID lists, and RunIdUpdate executes the result. Only DrawOrderNumber
 * and RunIdUpdate use the connection; the rest are pure functions of their arguments.
 */
#include "orders/ordernumbers.h"

#include <algorithm>

#include "orders/runningnumber.h"

namespace vorak {

QString DrawOrderNumber(TZConnection& conn) {
    return DrawRunningNumber(conn, 11, QStringLiteral("BestellAuftragFormat"), QStringLiteral("$Dyyyy$/$Dmm$/EK######"));
}

// A new number is offered only while the line's order number is empty, so an existing one is not
// replaced from this item.
OAuftMenuEnable OAuftMenuRules(bool readOnly, bool listEmpty, bool auftragEmpty) {
    OAuftMenuEnable e;
    e.glob = !readOnly && !listEmpty;
    e.autoNum = e.glob && auftragEmpty;
    return e;
}

// The two export items stay enabled in read-only mode, and bestMengeMin needs an open list but
// accepts an empty one.
OExpMenuEnable OExpMenuRules(bool readOnly, bool open, bool empty, bool archiveDown) {
    OExpMenuEnable e;
    const bool lines = open && !empty;
    e.archivSicht = !readOnly && lines && !archiveDown;
    e.expReichelt = lines;
    e.expBestNr = lines;
    e.bucheLager = !readOnly && lines;
    e.bestMengeMin = !readOnly && open;
    return e;
}

IdUpdate GlobalChangeUpdate(const BestellAenderungResult& r) {
    IdUpdate u;
    u.head << QStringLiteral("UPDATE bestellen SET");
    // A head of size 1 holds just the UPDATE line, so the first assignment gets no comma.
    auto add = [&u](const QString& line) { u.head << (u.head.size() == 1 ? line : QStringLiteral(",") + line); };
    auto date = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); };
    if (r.aendStatus) add(QStringLiteral(" Status=") + QString::number(r.status));
    if (r.aendArchiv) add(QStringLiteral(" Archiv=") + QLatin1String(r.archiv ? "1" : "0"));
    if (r.aendAuftrag) {
        add(QStringLiteral(" Auftrag= :Auft "));
        u.values.emplace_back(QStringLiteral("Auft"), r.auftrag);
    }
    if (r.aendTermin1) {
        add(QStringLiteral(" Termin1= :Termin1 "));
        u.values.emplace_back(QStringLiteral("Termin1"), date(r.termin1));
    }
    if (r.aendTermin2) {
        add(QStringLiteral(" Termin2= :Termin2 "));
        u.values.emplace_back(QStringLiteral("Termin2"), date(r.termin2));
    }
    if (r.aendFracht) {
        add(QStringLiteral(" Fracht= :Fracht "));
        u.values.emplace_back(QStringLiteral("Fracht"), r.fracht);
    }
    if (r.aendBemerkung) {
        add(QStringLiteral(" Bemerkung= :Bemerkung "));
        u.values.emplace_back(QStringLiteral("Bemerkung"), r.bemerkung);
    }
    return u;
}

bool GlobalChangeHits(const BestellAenderungResult& r, const QString& lineAuftrag, const QString& remembered) {
    return r.alleSichtbare || lineAuftrag == remembered;
}

IdUpdate ArchiveUpdate() { return IdUpdate{{QStringLiteral("UPDATE bestellen SET Archiv=1")}, {}}; }

// Chunk must be above 0, being the loop's step. 2500 IDs with chunk 1000 give three statements of
// 1000, 1000 and 500 IDs.
QStringList IdChunkStatements(const QStringList& head, const std::vector<qint64>& ids, int chunk) {
    QStringList out;
    const QString text = head.join(QLatin1Char('\n'));
    for (size_t at = 0; at < ids.size(); at += size_t(chunk)) {
        QStringList part;
        for (size_t i = at; i < std::min(ids.size(), at + size_t(chunk)); ++i) part << QString::number(ids[i]);
        out << text + QStringLiteral("\n WHERE ID IN (") + part.join(QLatin1Char(',')) + QStringLiteral(")");
    }
    return out;
}

void RunIdUpdate(TZConnection& conn, const IdUpdate& u, const std::vector<qint64>& ids, int chunk) {
    if (ids.empty()) return;
    TransactionGuard tx(conn);
    // Every chunk runs with the same bound values.
    for (const QString& sql : IdChunkStatements(u.head, ids, chunk)) conn.ExecSQL(sql, u.values);
    tx.Commit();
}

}  // namespace vorak
