/*
 * Finds the variants or stock rows that have no barcode, gives them codes from a caller's
 * generator, and looks up codes that several variants share. The count and the writing run use the
 * same select, so both see the same rows as long as the data does not change in between. The
 * duplicate search returns plain codes, and the list statement offers one placeholder per code for
 * the caller to bind.
 */
#include "parts/barcodetools.h"

#include <QSqlError>
#include <QSqlQuery>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dberror.h"
#include "database/queryfactory.h"

namespace vorak {

// Stock rows also bring BauteilVariante_ID, because the generator receives the variant's key as
// well as the row's own.
QString MissingBarcodeSql(BarcodeTarget target) {
    return target == BarcodeTarget::Variants
               ? QStringLiteral("SELECT ID, Barcode FROM bauteilvariante WHERE Barcode IS NULL OR Barcode= :Leer ")
               : QStringLiteral("SELECT ID, BauteilVariante_ID, Barcode FROM bauteilkiste WHERE Barcode IS NULL OR Barcode= :Leer ");
}

int CountMissingBarcodes(TZConnection& conn, BarcodeTarget target) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(MissingBarcodeSql(target));
    q->ParamByName(QStringLiteral("Leer"))->SetAsString(QStringLiteral(""));
    q->Open();
    return q->RecordCount();
}

int WriteMissingBarcodes(TZConnection& conn, BarcodeTarget target, const BarcodeGenerator& gen,
                         const std::function<void()>& step) {
    const bool stock = target == BarcodeTarget::StockRows;
    // Declared before the query and the prepared statement, so when an exception leaves the
    // function both are destroyed before the guard ends the transaction.
    TransactionGuard tx(conn);
    std::unique_ptr<TZQuery> q(CreateQuery(&conn));
    q->SQL().SetText(MissingBarcodeSql(target));
    q->SetUpdateTable(stock ? QStringLiteral("bauteilkiste") : QStringLiteral("bauteilvariante"));
    q->ParamByName(QStringLiteral("Leer"))->SetAsString(QStringLiteral(""));
    q->Open();
    // one statement, prepared once, writes the codes: the list's rows hold nothing else to post
    const QString update = QStringLiteral("UPDATE ") + (stock ? QStringLiteral("bauteilkiste") : QStringLiteral("bauteilvariante")) +
                           QStringLiteral(" SET Barcode= :Barcode WHERE ID= :ID");
    // This query works directly on the Qt handle, so the loop reports the statement to the
    // connection itself through NotifyStatement.
    QSqlQuery write(conn.Handle());
    if (!write.prepare(update)) throw EDatabaseError(QStringLiteral("SQL error: ") + write.lastError().text() + QLatin1Char('\n') + update);
    int written = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        // a row another step gave a code meanwhile keeps it
        if (q->FieldByName(QStringLiteral("Barcode"))->AsString().isEmpty()) {
            const qint64 id = q->FieldByName(QStringLiteral("ID"))->AsLargeInt();
            const qint64 variant = stock ? q->FieldByName(QStringLiteral("BauteilVariante_ID"))->AsLargeInt() : id;
            // For stock row 7 of variant 3 the generator gets (3, 7); for variant 3 itself it gets
            // (3, 0).
            const QString code = gen(variant, stock ? id : 0);
            if (!code.isEmpty()) {
                conn.NotifyStatement(update);
                write.bindValue(QStringLiteral(":Barcode"), code);
                write.bindValue(QStringLiteral(":ID"), qlonglong(id));
                if (!write.exec())
                    throw EDatabaseError(QStringLiteral("SQL error: ") + write.lastError().text() + QLatin1Char('\n') + update);
                // Rows the generator left without a code are not counted, though step still runs
                // for them, so the result can be lower than the number of steps.
                ++written;
            }
        }
        if (step) step();
    }
    // Lets go of the prepared statement's result before the transaction is committed.
    write.finish();
    tx.Commit();
    return written;
}

// Rows without a code are excluded in the WHERE; otherwise the empty string, shared by many
// variants, would be reported as a duplicate.
QStringList DuplicateVariantBarcodes(TZConnection& conn) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringList{QStringLiteral("SELECT count(ID) AS CNT, MIN(ID) AS ID, Barcode"),
                                 QStringLiteral(" FROM bauteilvariante"),
                                 QStringLiteral(" WHERE NOT (Barcode IS NULL OR Barcode= :Leer )"),
                                 QStringLiteral(" GROUP BY Barcode"), QStringLiteral(" ORDER BY CNT DESC, Barcode")}
                         .join(QLatin1Char('\n')));
    q->ParamByName(QStringLiteral("Leer"))->SetAsString(QStringLiteral(""));
    // The group count is tested by the dataset's filter, not in the SQL: a code with CNT 1 drops
    // out, one with CNT 2 stays.
    q->SetFilter(TFilterExpr::Compare(QStringLiteral("CNT"), TFilterExpr::Op::Gt, 1));
    q->SetFiltered(true);
    q->Open();
    QStringList codes;
    for (q->First(); !q->Eof(); q->Next()) codes << q->FieldByName(QStringLiteral("Barcode"))->AsString();
    return codes;
}

// With codes = 3 the condition reads :BC0, :BC1 and :BC2. The first placeholder belongs to the
// fixed text, so it is there even for 0. Through the left join a variant with two stock rows
// appears twice, and one without stock appears once with empty stock columns.
QStringList DuplicateBarcodeListSql(int codes) {
    QStringList sql{QStringLiteral("SELECT b.ID AS BID, b.Bezeichnung AS BBez, v.*, v.EPreis*k.Menge AS GPreis,"),
                    QStringLiteral(" k.Menge, k.MengeV, k.MengeMin, k.Haltbar, k.Kiste_ID, k.LagerNr"),
                    QStringLiteral(" FROM bauteilvariante v"),
                    QStringLiteral(" LEFT JOIN bauteil b ON (v.Bauteil_ID=b.ID)"),
                    QStringLiteral(" LEFT JOIN bauteilkiste k ON (k.BauteilVariante_ID=v.ID)"),
                    QStringLiteral(" WHERE (v.Barcode= :BC0 ")};
    for (int i = 1; i < codes; ++i) sql << QStringLiteral(" OR v.Barcode= :BC") + QString::number(i) + QStringLiteral(" ");
    sql << QStringLiteral("  )") << QStringLiteral(" ORDER BY Barcode, BBez, Bezeichnung");
    return sql;
}

}  // namespace vorak
