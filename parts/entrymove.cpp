/*
 * Moves and merges rows of parts, variants, projects and addresses by changing the ids they refer
 * to, and carries single records over as text. The statement functions only build SQL with the ids
 * written in; RunStatements executes such a list in one transaction, while MergeVariantRows
 * executes its own steps and leaves the transaction to its caller. Address move and merge find
 * their tables by column name in the schema's table list, which InitTableList has to prepare
 * before TableList is read. ReadRecordValues and WriteRecordValues form a pair that must agree on
 * the text form of dates and on the separate Bemerkung buffer.
 */
#include "parts/entrymove.h"

#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "database/tabledefs.h"
#include "foundation/uErrMessages.h"
#include "parts/bauteil.h"

namespace vorak {

namespace {

QString Num(qint64 v) { return QString::number(v); }

// A table without a definition counts as not having the column, so callers skip it.
bool TableHasColumn(const QString& table, const QString& column) {
    const TableDef* t = FindTableDef(table);
    return t && t->column(column) != nullptr;
}

bool IsDateKind(TFieldKind k) {
    return k == TFieldKind::Date || k == TFieldKind::Time || k == TFieldKind::DateTime || k == TFieldKind::TimeStamp;
}

bool IsBemerkung(const QString& name) { return name.compare(QLatin1String("Bemerkung"), Qt::CaseInsensitive) == 0; }

}  // namespace

QStringList MoveVariantStatements(qint64 oldPart, qint64 newPart, qint64 variant) {
    // Both ids must match, so other variants of the old part stay. Moving variant 20 from part 3
    // to 9 sets Bauteil_ID = 9 where Bauteil_ID = 3 and BauteilVariante_ID = 20.
    auto byPart = [&](const char* table) {
        return QStringLiteral("UPDATE %1 SET Bauteil_ID = ").arg(QLatin1String(table)) + Num(newPart) +
               QStringLiteral("\n WHERE Bauteil_ID = ") + Num(oldPart) + QStringLiteral("\n AND BauteilVariante_ID = ") +
               Num(variant);
    };
    QStringList out;
    for (const char* t : {"bauteilkiste", "bauteiladr", "bauteilbewegung"}) out << byPart(t);
    // The variant's own row is found by its ID, as here the variant is the row itself and not a
    // reference.
    out << QStringLiteral("UPDATE bauteilvariante SET Bauteil_ID = ") + Num(newPart) + QStringLiteral("\n WHERE ID = ") +
               Num(variant);
    // projektversion holds the part with the variant as well: it follows like the others
    for (const char* t : {"bestellen", "projekt", "projektpos", "projekteinzel", "projektdoku", "kostenpos",
                          "projektversion", "storeteile"})
        out << byPart(t);
    return out;
}

QString MovePositionStatement(qint64 newProject, qint64 position) {
    return QStringLiteral("UPDATE projektpos SET Projekt_ID = ") + Num(newProject) + QStringLiteral("\n WHERE ID = ") +
           Num(position);
}

QStringList MoveAddressStatements(qint64 oldAdr, qint64 newAdr) {
    QStringList out;
    InitTableList();
    // the schema's tables only: a shared server database may hold tables that are not ours
    for (const QString& table : TableList())
        if (table != QLatin1String("adr") && TableHasColumn(table, QStringLiteral("Adr_ID")))
            out << QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Adr_ID=") + Num(newAdr) +
                       QStringLiteral(" WHERE Adr_ID=") + Num(oldAdr);
    // adr was left out of the loop because its rows are linked through ID_ID. For address 5 into
    // 8, the contacts of 5 get ID_ID 8, then row 5 itself becomes a contact of 8.
    out << QStringLiteral("UPDATE adr SET ID_ID = ") + Num(newAdr) + QStringLiteral("\n WHERE ID_ID = ") + Num(oldAdr);
    out << QStringLiteral("UPDATE adr SET ID_ID = ") + Num(newAdr) + QStringLiteral("\n WHERE ID = ") + Num(oldAdr);
    return out;
}

QString MoveContactStatement(qint64 contact, qint64 newAdr) {
    // An independent address has ID_ID NULL, so 0 and negative ids must not be written as a
    // reference.
    if (newAdr < 1) return QStringLiteral("UPDATE adr SET ID_ID = NULL\n WHERE ID = ") + Num(contact);
    return QStringLiteral("UPDATE adr SET ID_ID = ") + Num(newAdr) + QStringLiteral(" WHERE ID = ") + Num(contact);
}

void RunStatements(TZConnection& conn, const QStringList& statements) {
    // An exception from any statement skips the commit below, so this function does not commit
    // part of the list.
    TransactionGuard tx(conn);
    std::unique_ptr<TZQuery> q(CreateQuery(&conn));
    for (const QString& s : statements) ExecQuerySQL(*q, s);
    tx.Commit();
}

QString MergeRepointStatement(const QString& table, qint64 s, qint64 t, qint64 p) {
    // The condition names only the old variant, so a row gets part P whatever part it named
    // before. S=4, T=6, P=2 sets variant 6 and part 2 where the variant is 4.
    return QStringLiteral("UPDATE ") + table + QStringLiteral("\nSET BauteilVariante_ID=") + Num(t) + QStringLiteral(", ") +
           QStringLiteral("\n Bauteil_ID=") + Num(p) + QStringLiteral("\nWHERE BauteilVariante_ID=") + Num(s);
}

bool OfferHasTwin(TZConnection& conn, qint64 t, const QVariant& adrId, const QVariant& bestellNr, const QVariant& epMenge,
                  const QVariant& vpeMenge, const QVariant& divMenge) {
    // In SQL a comparison with NULL does not hold, so an offer lacking one of these values has no
    // twin and is moved by the merge, not deleted.
    for (const QVariant* v : {&adrId, &bestellNr, &epMenge, &vpeMenge, &divMenge})
        if (!v->isValid() || v->isNull()) return false;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    // Offers of T with Geloescht set do not count as twins. The quantities are bound as numbers,
    // which avoids any formatting of decimals in the SQL text.
    q->SQL().SetText(QStringLiteral("SELECT * FROM bauteiladr WHERE BauteilVariante_ID=") + Num(t) +
                     QStringLiteral("\n AND Adr_ID=") + Num(adrId.toLongLong()) +
                     QStringLiteral("\n AND BestellNr= :BestellNr \n AND EPMenge= :EPMenge\n AND VPEMenge= :VPEMenge\n"
                                    " AND DivMenge= :DivMenge\n AND Geloescht IS NULL"));
    q->ParamByName(QStringLiteral("BestellNr"))->SetAsString(bestellNr.toString());
    q->ParamByName(QStringLiteral("EPMenge"))->SetAsFloat(epMenge.toDouble());
    q->ParamByName(QStringLiteral("VPEMenge"))->SetAsFloat(vpeMenge.toDouble());
    q->ParamByName(QStringLiteral("DivMenge"))->SetAsFloat(divMenge.toDouble());
    q->Open();
    return !q->IsEmpty();
}

// The order of the steps matters: offers without a twin must have left S before the rest of its
// offers are deleted. An exception ends the merge midway, so the caller has to roll back.
void MergeVariantRows(TZConnection& conn, qint64 s, qint64 t, qint64 p) {
    TraceScope trace(QStringLiteral("MergeVariantRows"));
    std::unique_ptr<TZQuery> q(CreateQuery(&conn));
    // 1. stock rows (kept as rows of their own), 2. movements
    for (const char* table : {"bauteilkiste", "bauteilbewegung"})
        ExecQuerySQL(*q, MergeRepointStatement(QLatin1String(table), s, t, p));
    // 3. offers T does not have yet move over
    {
        std::unique_ptr<TZReadOnlyQuery> offers(CreateROQuery(&conn));
        offers->SQL().SetText(QStringLiteral("SELECT * FROM bauteiladr WHERE BauteilVariante_ID=") + Num(s));
        offers->Open();
        // The ids are collected first and updated after the loop, so the open result is not
        // changed while it is read. Each offer is thus compared with T as it was before the move:
        // two equal offers on S without a twin on T both move.
        QList<qint64> moved;
        for (offers->First(); !offers->Eof(); offers->Next()) {
            auto v = [&](const char* n) { return offers->FieldByName(QLatin1String(n))->AsVariant(); };
            if (!OfferHasTwin(conn, t, v("Adr_ID"), v("BestellNr"), v("EPMenge"), v("VPEMenge"), v("DivMenge")))
                moved << offers->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        }
        for (qint64 id : moved)
            ExecQuerySQL(*q, QStringLiteral("UPDATE bauteiladr SET BauteilVariante_ID=") + Num(t) +
                                 QStringLiteral(", Bauteil_ID=") + Num(p) + QStringLiteral(" WHERE ID=") + Num(id));
    }
    // 4. the duplicates left on S, with their pictures
    qryDeleteSub(QStringLiteral("bauteiladr"), QStringLiteral("BauteilVariante_ID"), s, &conn);
    // 5. every other table of the schema that names part and variant
    InitTableList();
    for (const QString& table : TableList()) {
        // The first two tables are already done, and the row of S in bauteilvariante must stay for
        // the caller to delete. bauteilbewegung passes through again, but step 2 has left it no
        // rows of S.
        if (table == QLatin1String("bauteilkiste") || table == QLatin1String("bauteiladr") ||
            table == QLatin1String("bauteilvariante"))
            continue;
        // The statement sets both columns, so a table with only one of them would make it fail.
        if (!TableHasColumn(table, QStringLiteral("BauteilVariante_ID")) || !TableHasColumn(table, QStringLiteral("Bauteil_ID")))
            continue;
        ExecQuerySQL(*q, MergeRepointStatement(table, s, t, p));
    }
}

QString FreeCopyName(TZConnection& conn, const QString& name) {
    QString candidate = name + QStringLiteral(" (copy)");
    // The number starts at 1 after the plain form: with "X (copy)" and "X (copy 1)" taken, the
    // result is "X (copy 2)".
    for (int n = 1; FindDuplicatePart(conn, candidate); ++n)
        candidate = name + QStringLiteral(" (copy ") + QString::number(n) + QLatin1Char(')');
    return candidate;
}

TRecordValues ReadRecordValues(const TDataSet& ds) {
    TRecordValues r;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField* f = ds.Fields(i);
        // Each field adds one entry to names and one to items, also for NULL and Bemerkung,
        // because the writer pairs the two lists by index.
        r.names << f->FieldName();
        if (IsBemerkung(f->FieldName())) {
            r.items << QString();
            if (!f->IsNull()) {
                r.bemerkung = f->AsString().toUtf8();
                // Tells an empty remark from a NULL one, which the empty buffer alone could not.
                r.bemerkungSet = true;
            }
        } else if (f->IsNull()) {
            r.items << QString();
        } else if (IsDateKind(f->Kind())) {
            // 17 significant digits bring a double back exactly and keep the text free of any date
            // format: 45000.5 is written as "45000.5".
            r.items << QString::number(f->AsFloat(), 'g', 17);
        } else {
            r.items << f->AsString();
        }
    }
    return r;
}

void WriteRecordValues(TDataSet& ds, const TRecordValues& values, const QStringList& leftOut,
                       const std::function<void(const QString& name, const QString& value)>& refused) {
    for (int i = 0; i < values.names.size(); ++i) {
        const QString& name = values.names[i];
        if (leftOut.contains(name, Qt::CaseInsensitive)) continue;
        TField* f = ds.FindField(name);
        // A field that the target does not have is passed over without a report.
        if (!f) continue;
        if (IsBemerkung(name)) {
            // An empty remark that was set is written as well, unlike the other fields, where
            // empty text is skipped.
            if (values.bemerkungSet) {
                try {
                    f->SetAsString(QString::fromUtf8(values.bemerkung));
                } catch (const std::exception&) {
                    if (refused) refused(name, QString::fromUtf8(values.bemerkung));
                }
            }
            continue;
        }
        const QString& item = values.items[i];
        // NULL and empty text look the same here; both leave the field as it is, for instance with
        // a value given to a new record.
        if (item.isEmpty()) continue;
        // Caught for each field, so one refused value does not keep the remaining fields from
        // being written.
        try {
            if (IsDateKind(f->Kind()))
                f->SetAsFloat(item.toDouble());
            else
                f->SetAsString(item);
        } catch (const std::exception&) {
            if (refused) refused(name, item);
        }
    }
}

}  // namespace vorak
