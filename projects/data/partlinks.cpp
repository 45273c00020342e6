/*
 * Passes the part data of one position on to the project's other positions that have no part yet.
 * PartLinkSourceOf reads the source from the current row of a dataset, and TargetsQuery selects
 * the matching positions. CountPartLinkTargets and CopyPartLink share that query, so the number
 * counted and the rows written follow the same conditions. Only CopyPartLink writes, row by row
 * within one transaction.
 */
#include "projects/data/partlinks.h"

#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "orders/preisstaffel.h"

namespace vorak {

namespace {

// Returns the query already open and owned by the caller. projektpos is set as its update table
// because CopyPartLink edits and posts the rows of this result.
std::unique_ptr<TZQuery> TargetsQuery(TZConnection& conn, qint64 projektId, const PartLinkSource& s) {
    std::unique_ptr<TZQuery> q(CreateQuery(&conn));
    q->SetUpdateTable(QStringLiteral("projektpos"));
    q->SQL().SetText(PartLinkTargetsSQL(projektId, s.id).join(QLatin1Char('\n')));
    q->ParamByName(QStringLiteral("Wert"))->SetValue(s.wert);
    q->ParamByName(QStringLiteral("Gehause"))->SetValue(s.gehause);
    q->Open();
    return q;
}

}  // namespace

std::optional<PartLinkSource> PartLinkSourceOf(const TDataSet& p) {
    if (!p.Active() || p.IsEmpty()) return std::nullopt;
    auto value = [&p](const char* f) {
        // A column missing from the dataset gives an invalid QVariant, which reads as 0 or empty
        // text below; without Bauteil_ID there is therefore no source.
        const TField* field = p.FindField(QLatin1String(f));
        return field ? field->Value() : QVariant();
    };
    PartLinkSource s;
    s.id = value("ID").toLongLong();
    s.part = value("Bauteil_ID").toLongLong();
    s.variant = value("BauteilVariante_ID").toLongLong();
    s.name = value("Bezeichnung").toString();
    s.wert = value("Wert").toString();
    s.gehause = value("Gehause").toString();
    s.ePreis = value("EPreis");
    s.smd = value("SMD");
    s.barcode = value("Barcode");
    s.artikelNr = value("ArtikelNr");
    s.art = value("Art");
    // Value and package are the only features that tie targets to the source, so an empty one
    // would link positions that have nothing in common.
    if (s.part == 0 || s.wert.isEmpty() || s.gehause.isEmpty()) return std::nullopt;
    return s;
}

// 0 and NULL both count as no part. CopyPartLink reads and sets its fields by name, so each column
// it touches must stay in this list.
QStringList PartLinkTargetsSQL(qint64 projektId, qint64 positionId) {
    // Rabatt too: the total follows the positions' own price rule
    return {QStringLiteral("SELECT ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, EPreis, SMD, Menge, GPreis, Barcode, "
                           "ArtikelNr, Art, Rabatt "),
            QStringLiteral(" FROM projektpos WHERE Projekt_ID=") + QString::number(projektId),
            QStringLiteral(" AND ID<>") + QString::number(positionId),
            QStringLiteral(" AND (Bauteil_ID=0 OR Bauteil_ID IS NULL)"),
            QStringLiteral(" AND (BauteilVariante_ID=0 OR BauteilVariante_ID IS NULL)"),
            QStringLiteral(" AND Wert= :Wert"),
            QStringLiteral(" AND Gehause= :Gehause")};
}

int CountPartLinkTargets(TZConnection& conn, qint64 projektId, const PartLinkSource& source) {
    std::unique_ptr<TZQuery> q = TargetsQuery(conn, projektId, source);
    return q->RecordCount();
}

int CopyPartLink(TZConnection& conn, qint64 projektId, const PartLinkSource& s) {
    TransactionGuard tx(conn);
    std::unique_ptr<TZQuery> q = TargetsQuery(conn, projektId, s);
    int written = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        q->Edit();
        auto set = [&q](const char* f, const QVariant& v) { q->FieldByName(QLatin1String(f))->SetValue(v); };
        if (q->FieldByName(QStringLiteral("Bezeichnung"))->AsString().isEmpty()) set("Bezeichnung", s.name);
        set("Bauteil_ID", s.part);
        // A source without a variant writes NULL, not 0.
        if (s.variant > 0) set("BauteilVariante_ID", s.variant);
        else q->FieldByName(QStringLiteral("BauteilVariante_ID"))->Clear();
        set("EPreis", s.ePreis);
        set("SMD", s.smd);
        // Computed for each row, since quantity and discount are the target's own. Without a
        // result the total is cleared, so no amount from an earlier price remains.
        const std::optional<double> total =
            PreisSumme(s.ePreis, q->FieldByName(QStringLiteral("Menge"))->Value(), q->FieldByName(QStringLiteral("Rabatt"))->Value());
        if (total) q->FieldByName(QStringLiteral("GPreis"))->SetAsFloat(*total);
        else q->FieldByName(QStringLiteral("GPreis"))->Clear();
        set("Barcode", s.barcode);
        set("ArtikelNr", s.artikelNr);
        set("Art", s.art);
        q->Post();
        ++written;
    }
    tx.Commit();
    return written;
}

// The price is not part of the text; :EP has to be bound before the statement runs.
QString ProductPriceSQL(qint64 variant) {
    return QStringLiteral("UPDATE bauteilvariante SET EPreis= :EP WHERE ID=") + QString::number(variant);
}

}  // namespace vorak
