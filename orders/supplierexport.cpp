/*
 * Finds the Reichelt address and builds a supplier's order-number list from the open order lines.
 * ReadExpBestNrRows runs the statement of ExpBestNrSql, BuildExpBestNr turns the rows into text
 * lines without touching the database, and WriteExpBestNrChoices stores the supplier choices that
 * came out of it. Reading and storing are separate steps, so a list can be built without changing
 * an order line.
 */
#include "orders/supplierexport.h"

#include <cmath>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"

namespace vorak {

qint64 GetReicheltID(TZConnection& conn) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT ID, Ort FROM adr WHERE Bezeichnung LIKE :Bez \n AND Lieferant=1 ORDER BY ID"));
    q->ParamByName(QStringLiteral("Bez"))->SetAsString(QStringLiteral("Reichelt%"));
    q->Open();
    qint64 first = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        const qint64 id = q->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        // 0 means that no row has been seen yet; the loop goes on because a later row in Sande
        // takes precedence over this one.
        if (first == 0) first = id;
        if (q->FieldByName(QStringLiteral("Ort"))->AsString().compare(QLatin1String("Sande"), Qt::CaseInsensitive) == 0)
            return id;
    }
    return first;
}

QString ExpBestNrSeparator(const QString& choice) { return choice == QLatin1String("TAB") ? QStringLiteral("\t") : choice; }

QStringList ExpBestNrSql(qint64 supplier, const std::optional<QString>& auftrag) {
    const QString l = QString::number(supplier);
    QStringList s{QStringLiteral("SELECT b.ID, b.Menge, b.UseLief12, b.Auftrag, b.Info, p.Bezeichnung AS PBez,"),
                  QStringLiteral("  b.Lief1_MengeVPE, b.Lief1_BestellNr, b.Lief1_Adr_ID,"),
                  QStringLiteral("  b.Lief2_MengeVPE, b.Lief2_BestellNr, b.Lief2_Adr_ID"),
                  QStringLiteral(" FROM bestellen b"),
                  QStringLiteral(" LEFT JOIN projekt p ON (p.ID=b.Projekt_ID)"),
                  QStringLiteral(" WHERE b.Status=0 AND (b.Archiv=0 OR b.Archiv IS NULL)"),
                  QStringLiteral("  AND (b.Lief1_Adr_ID=") + l + QStringLiteral(" OR b.Lief2_Adr_ID=") + l + QStringLiteral(")")};
    // Without a value the order filter is left out. An empty value must also find NULL, because
    // comparing NULL with an empty text is not true in SQL.
    if (auftrag) {
        s << QStringLiteral("  AND (b.Auftrag= :Auft1 ");
        s << (auftrag->isEmpty() ? QStringLiteral("   OR b.Auftrag IS NULL)") : QStringLiteral("  )"));
    }
    return s;
}

ExpBestNrResult BuildExpBestNr(const std::vector<ExpBestNrRow>& rows, const ExpBestNrOptions& o) {
    ExpBestNrResult r;
    const QString q = o.quotes ? QStringLiteral("\"") : QString();
    for (const ExpBestNrRow& row : rows) {
        QString info;
        if (o.info1 || o.info2) {
            // The column is written even when it has no text, so the lines of one list have the
            // same number of columns. With both options on, Info "rot", project "P1" and order
            // "A7" give "rot P1 A7".
            info = o.sep + q;
            if (o.info1 && !row.info.isEmpty()) info += row.info + QLatin1Char(' ');
            if (o.info2)
                info += !row.pbez.isEmpty() && !row.auftrag.isEmpty() ? row.pbez + QLatin1Char(' ') + row.auftrag
                                                                        : row.pbez + row.auftrag;
            info += q;
        }
        const int use = row.useLief12.isNull() ? 0 : row.useLief12.toInt();
        int exported = 0;
        for (int k = 1; k <= 2 && exported == 0; ++k) {
            // A line without a choice (0) tries supplier 1, then 2, and stops at the first that
            // can be exported. With preselected on, 0 equals neither k, so such a line is skipped
            // and yields no choice to store.
            const bool considered = o.preselected ? use == k : (use == 0 || use == k);
            const ExpBestNrRow::Supplier& s = row.lief[k - 1];
            if (!considered || s.adr != o.supplier) continue;
            const double packs = s.mengeVPE.isNull() ? 0.0 : s.mengeVPE.toDouble();
            // The pack count is rounded half away from zero: 0.5 passes as 1, while 0.4 counts as
            // 0 and is refused, as is NULL.
            if (std::llround(packs) < 1 || s.bestellNr.isEmpty()) {
                if (r.firstMissingId == 0) r.firstMissingId = row.id;
                continue;
            }
            r.lines << q + s.bestellNr + q + o.sep + q + s.mengeVPEText + q + info;
            exported = k;
            // Both suppliers of a line may be the same address. If supplier 1 lacked data but
            // supplier 2 was exported, the line no longer counts as missing; an earlier line's ID
            // stays.
            if (k == 2 && r.firstMissingId == row.id) r.firstMissingId = 0;
        }
        if (use == 0 && exported > 0) r.choices.emplace_back(row.id, exported);
    }
    return r;
}

QStringList ExpBestNrChoiceSql(qint64 id, int supplier, int dbType) {
    QStringList s{QStringLiteral("UPDATE bestellen SET UseLief12=") + QString::number(supplier)};
    // The placeholder exists under the same condition as the value bound in WriteExpBestNrChoices;
    // change both together.
    if (dbType == dbtSQLite) s << QStringLiteral(", AendDatum= :AendDatum ");
    s << QStringLiteral(" WHERE ID=") + QString::number(id);
    return s;
}

void WriteExpBestNrChoices(TZConnection& conn, const std::vector<std::pair<qint64, int>>& choices) {
    if (choices.empty()) return;
    const int type = conn.TypeIndex();
    TransactionGuard tx(conn);
    for (const auto& [id, k] : choices) {
        NamedValues v;
        if (type == dbtSQLite) v.emplace_back(QStringLiteral("AendDatum"), Clock::instance().now());
        conn.ExecSQL(ExpBestNrChoiceSql(id, k, type).join(QLatin1Char('\n')), v);
    }
    tx.Commit();
}

std::vector<ExpBestNrRow> ReadExpBestNrRows(TZConnection& conn, qint64 supplier, const std::optional<QString>& auftrag) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(ExpBestNrSql(supplier, auftrag).join(QLatin1Char('\n')));
    // the empty item binds "", never NULL
    if (auftrag) q->ParamByName(QStringLiteral("Auft1"))->SetAsString(auftrag->isEmpty() ? QStringLiteral("") : *auftrag);
    q->Open();
    std::vector<ExpBestNrRow> rows;
    auto text = [&q](const char* n) { return q->FieldByName(QLatin1String(n))->AsString(); };
    auto id = [&q](const char* n) {
        TField* f = q->FieldByName(QLatin1String(n));
        return f->IsNull() ? qint64(0) : f->AsLargeInt();
    };
    for (q->First(); !q->Eof(); q->Next()) {
        ExpBestNrRow r;
        r.id = id("ID");
        r.useLief12 = q->FieldByName(QStringLiteral("UseLief12"))->AsVariant();
        r.auftrag = text("Auftrag");
        r.info = text("Info");
        r.pbez = text("PBez");
        for (int k = 0; k < 2; ++k) {
            const QByteArray p = "Lief" + QByteArray::number(k + 1) + "_";
            TField* m = q->FieldByName(QLatin1String(p + "MengeVPE"));
            // The joined name is a temporary whose pointer lasts until the end of the statement,
            // which covers the field lookup.
            r.lief[k].adr = id((p + "Adr_ID").constData());
            // The value decides whether the line can be exported; the display text is what gets
            // written.
            r.lief[k].mengeVPE = m->IsNull() ? QVariant() : m->AsVariant();
            r.lief[k].mengeVPEText = m->DisplayText();
            r.lief[k].bestellNr = text((p + "BestellNr").constData());
        }
        rows.push_back(r);
    }
    return rows;
}

}  // namespace vorak
