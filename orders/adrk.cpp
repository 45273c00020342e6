/*
 * Keeps contact persons consistent with the rows that refer to them and prepares their texts. The
 * functions that return statements only build SQL from IDs; ContactSetProjektFromReferences,
 * ContactDuplicateID and ContactBeforeDelete run those statements on the connection passed in. The
 * text functions need no database: one resolves a kind number against the list of kinds, the other
 * merges a contact with its address and hands the result to AdrClipboardLines. Nothing is kept
 * between calls.
 */
#include "orders/adrk.h"

#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/uErrMessages.h"

namespace vorak {

// The IDs come from different tables and mean nothing together; the caller only asks whether a row
// exists, so one hit in one branch is enough.
QStringList ContactProjektCheck(qint64 id) {
    const QString n = QString::number(id);
    const QString u = QStringLiteral("UNION");
    return {QStringLiteral("SELECT ID FROM kosten WHERE Adr_ID=") + n, u,
            QStringLiteral("SELECT ID FROM projekt WHERE Adr_ID=") + n, u,
            QStringLiteral("SELECT ID FROM historie WHERE Adr_ID=") + n,
            // a contact is named through AdrK_ID by cost estimates and history entries
            u, QStringLiteral("SELECT ID FROM kosten WHERE AdrK_ID=") + n, u,
            QStringLiteral("SELECT ID FROM historie WHERE AdrK_ID=") + n};
}

QStringList ContactDuplicateSql(qint64 addressId) {
    return {QStringLiteral("SELECT ID FROM adr WHERE ID_ID=") + QString::number(addressId),
            QStringLiteral(" AND Bezeichnung = :Bez")};
}

// The referring rows stay and lose only their contact: AdrK_ID becomes NULL, while a reference
// through Adr_ID is not touched here.
QStringList ContactDeleteStatements(qint64 id) {
    QStringList l;
    for (const char* t : {"historie", "projekteinzel", "opl", "kosten"})
        l << QStringLiteral("UPDATE ") + QLatin1String(t) + QStringLiteral(" SET AdrK_ID=NULL WHERE AdrK_ID=") +
                 QString::number(id);
    return l;
}

QString KontaktArtText(const QVariant& kind, const ContactKinds& kinds) {
    if (!kind.isValid() || kind.isNull())
        return QString();
    const qint64 v = kind.toLongLong();
    // 0 stands for no kind, so a listed kind numbered 0 never shows its caption.
    if (v == 0)
        return QString();
    for (const auto& [caption, number] : kinds)
        if (number == v)
            return caption;
    return QString::number(v);
}

QStringList ContactClipboardLines(const AdrRecordText& c, const AdrRecordText& a) {
    auto either = [](const QString& own, const QString& fallback) { return own.isEmpty() ? fallback : own; };
    AdrRecordText r;
    r.Bezeichnung = c.Bezeichnung;
    r.Firma = either(c.Firma, a.Firma);
    r.Strasse = either(c.Strasse, a.Strasse);
    // Postcode and town are taken as a pair. A contact with only a town keeps its empty postcode,
    // since filling it from the address could join a postcode to the wrong town. The two phone
    // numbers and the two mail addresses below follow the same rule.
    const bool ownTown = !c.PLZ.isEmpty() || !c.Ort.isEmpty();
    r.PLZ = ownTown ? c.PLZ : a.PLZ;
    r.Ort = ownTown ? c.Ort : a.Ort;
    r.Land = either(c.Land, a.Land);
    const bool ownPhone = !c.Telefon.isEmpty() || !c.Telefon2.isEmpty();
    r.Telefon = ownPhone ? c.Telefon : a.Telefon;
    r.Telefon2 = ownPhone ? c.Telefon2 : a.Telefon2;
    r.Mobil = either(c.Mobil, a.Mobil);
    const bool ownMail = !c.EMail.isEmpty() || !c.EMail2.isEmpty();
    r.EMail = ownMail ? c.EMail : a.EMail;
    r.EMail2 = ownMail ? c.EMail2 : a.EMail2;
    return AdrClipboardLines(r);
}

void ContactSetProjektFromReferences(TDataSet& ds, TZConnection& conn) {
    TField* id = ds.FindField(QStringLiteral("ID"));
    TField* projekt = ds.FindField(QStringLiteral("Projekt"));
    // A record without a positive ID is skipped, and a flag that is already set saves the query.
    if (!id || id->IsNull() || id->AsLargeInt() <= 0 || !projekt || projekt->AsInteger() != 0)
        return;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(ContactProjektCheck(id->AsLargeInt()).join(QLatin1Char('\n')));
    // The limit is added to the finished statement, so the text has to be set first; a single row
    // answers the question.
    SQLAddLimitOne(*q, conn.TypeIndex());
    q->Open();
    const bool found = !q->IsEmpty();
    q->Close();
    // This only changes the field in the dataset; no post happens here.
    if (found)
        projekt->SetAsInteger(1);
}

qint64 ContactDuplicateID(TZConnection& conn, qint64 addressId, const QString& name) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(ContactDuplicateSql(addressId).join(QLatin1Char('\n')));
    // The name is bound as a parameter, so quotes in it cannot break the statement.
    q->ParamByName(QStringLiteral("Bez"))->SetValue(name);
    q->Open();
    // Without an ORDER BY, which ID is returned among several contacts of the same name is left to
    // the database.
    const qint64 found = q->IsEmpty() ? 0 : q->Fields(0)->AsLargeInt();
    q->Close();
    return found;
}

void ContactBeforeDelete(TDataSet& ds, TZConnection& conn) {
    TraceScope trace(QStringLiteral("TfrmMain.qAdrKBeforeDelete"));
    qryDeleteFoto(ds);  // the question came before the delete's transaction
    std::unique_ptr<TZQuery> q(CreateQuery(&conn));
    // The ID is read from the current row of ds, so ds must still stand on the contact to be
    // deleted. One query object runs the updates in turn.
    for (const QString& s : ContactDeleteStatements(ds.FieldByName(QStringLiteral("ID"))->AsLargeInt()))
        ExecQuerySQL(*q, s);
}

} // namespace vorak
