/*
 * Checks the typed texts of a new part against the database, derives what a dialog shows and may
 * create, and writes the missing rows. BauteilNeuLookup only reads, BauteilNeuCheck works on
 * values alone, and BauteilNeuWrite relies on the IDs and flags of the state it is given. They
 * share nothing but the passed structs, in which an ID of 0 means no row. The write looks nothing
 * up again, so its state must stem from the same input.
 */
#include "parts/bauteilneu.h"

#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"

namespace vorak {

namespace {

// The first row of a statement with its text bound as :s1; empty query result: nullptr.
std::unique_ptr<TZReadOnlyQuery> Find(TZConnection& conn, const QString& sql, const QString& text) {
    auto q = std::unique_ptr<TZReadOnlyQuery>(CreateROQuery(&conn));
    q->SQL().SetText(sql);
    q->ParamByName(QStringLiteral("s1"))->SetValue(text);
    q->Open();
    if (q->IsEmpty()) return nullptr;
    return q;
}

// NULL and a stored 0 both give 0, which the callers read as "none".
qint64 Id(TZReadOnlyQuery& q, const char* field) {
    const TField* f = q.FieldByName(QLatin1String(field));
    return f->IsNull() ? 0 : f->AsLargeInt();
}

// WHERE ID=0 opens the columns without fetching existing rows, as long as no row has ID 0. The new
// ID is read from the same dataset, so this must stay after Post.
qint64 Insert(TZConnection& conn, const QString& table, const std::vector<std::pair<const char*, QVariant>>& values) {
    std::unique_ptr<TZQuery> q(CreateQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ID=0"));
    q->Open();
    q->Append();
    for (const auto& [field, value] : values) q->FieldByName(QLatin1String(field))->SetAsVariant(value);
    q->Post();
    return q->FieldByName(QStringLiteral("ID"))->AsLargeInt();
}

}  // namespace

BauteilNeuFound BauteilNeuLookup(TZConnection& conn, const BauteilNeuInput& in) {
    BauteilNeuFound f;
    if (!in.part.isEmpty())
        if (auto q = Find(conn, QStringLiteral("SELECT ID, Bezeichnung, tree_typ_ID FROM bauteil WHERE UPPER(Bezeichnung) = UPPER(:s1) "),
                          in.part)) {
            f.partId = Id(*q, "ID");
            f.partTyp = Id(*q, "tree_typ_ID");
            f.partName = q->FieldByName(QStringLiteral("Bezeichnung"))->AsString();
        }
    if (!in.package.isEmpty())
        if (auto q = Find(conn, QStringLiteral("SELECT ID, Bezeichnung FROM gehause WHERE UPPER(Bezeichnung) = UPPER(:s1) "),
                          in.package)) {
            f.packageId = Id(*q, "ID");
            f.packageName = q->FieldByName(QStringLiteral("Bezeichnung"))->AsString();
        }
    // A variant name counts only within its part, so this search needs the partId found above.
    // Unlike the other searches it also runs for an empty text.
    if (f.partId > 0)
        if (auto q = Find(conn,
                          QStringLiteral("SELECT * FROM bauteilvariante WHERE Bauteil_ID=") + QString::number(f.partId) +
                              QStringLiteral(" AND UPPER(Bezeichnung) = UPPER(:s1) "),
                          in.variant))
            f.variantId = Id(*q, "ID");
    if (!in.article.isEmpty())
        f.articleUsed = Find(conn,
                             QStringLiteral("SELECT ID FROM bauteilvariante WHERE UPPER(ArtikelNr) = UPPER(:s1) OR "
                                            "UPPER(ArtikelNr2) = UPPER(:s1) "),
                             in.article) != nullptr;
    return f;
}

// A found part overrides the input: with type 7 chosen and a stored part of type 3, TypID becomes
// 3 and the stored spelling is shown.
BauteilNeuState BauteilNeuCheck(const BauteilNeuInput& in, const BauteilNeuFound& found) {
    BauteilNeuState s;
    s.ok = true;
    s.TypID = in.typId;
    s.partName = in.part;
    if (in.part.isEmpty()) {
        s.partColor = kNeuMissing;
        s.ok = false;
    } else if (found.partId > 0) {
        s.BauteilID = found.partId;
        s.TypID = found.partTyp;
        s.partName = found.partName;
        s.partColor = kNeuFound;
    }
    s.typButtonOn = s.BauteilID == 0;
    s.partExists = s.BauteilID > 0;
    // Also reached for a found part whose type is NULL or 0, so an existing part can still leave
    // ok false.
    if (s.TypID == 0) {
        s.typColor = kNeuMissing;
        s.ok = false;
    } else {
        s.typColor = clBtnFace;
    }
    s.packageName = in.package;
    if (!in.package.isEmpty() && found.packageId > 0) {
        s.GehauseID = found.packageId;
        s.packageName = found.packageName;
        s.packageColor = kNeuFound;
    }
    s.newPackage = s.GehauseID == 0 && !in.package.isEmpty();
    s.newVariant = true;
    // The part already has a variant of this name, so there is nothing to create and ok is
    // withdrawn.
    if (s.BauteilID > 0 && found.variantId > 0) {
        s.VariID = found.variantId;
        s.newVariant = false;
        s.variantColor = kNeuMissing;
        s.ok = false;
    }
    // A used article number only warns; ok stays as it is.
    s.articleWarning = !in.article.isEmpty() && found.articleUsed;
    s.articleColor = s.articleWarning ? kNeuArticle : clDefault;
    return s;
}

// st.ok is not consulted here, so the caller has to test it first.
BauteilNeuIds BauteilNeuWrite(TZConnection& conn, const BauteilNeuInput& in, const BauteilNeuState& st) {
    BauteilNeuIds ids{st.GehauseID, st.BauteilID, 0};
    TransactionGuard tx(conn);
    if (ids.GehauseID == 0 && !in.package.isEmpty() && st.newPackage)
        ids.GehauseID = Insert(conn, QStringLiteral("gehause"), {{"Bezeichnung", in.package}});
    if (ids.BauteilID == 0 && !st.partExists)
        ids.BauteilID = Insert(conn, QStringLiteral("bauteil"), {{"Bezeichnung", in.part}, {"Tree_Typ_ID", qlonglong(st.TypID)}});
    // The variant row stores the IDs of part and package, so both must exist by now.
    if (ids.BauteilID > 0 && st.newVariant) {
        std::vector<std::pair<const char*, QVariant>> v{{"Bauteil_ID", qlonglong(ids.BauteilID)}};
        // Empty texts are left out of the insert, so no empty string is written to those columns.
        if (!in.variant.isEmpty()) v.push_back({"Bezeichnung", in.variant});
        if (ids.GehauseID > 0) v.push_back({"Gehause_ID", qlonglong(ids.GehauseID)});
        if (!in.article.isEmpty()) v.push_back({"ArtikelNr", in.article});
        ids.VariID = Insert(conn, QStringLiteral("bauteilvariante"), v);
    }
    tx.Commit();
    return ids;
}

}  // namespace vorak
