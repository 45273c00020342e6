/*
 * Supplies the SQL and the database work behind the parts list: field layout, duplicate name
 * search, usage test and delete cascades. The cascades combine fixed statements built from keys
 * read beforehand, deletes of dependent rows with their pictures, and a sweep over the known
 * tables that clears remaining references. They leave the part or variant row itself in place, so
 * the caller deletes it afterwards. Which columns a table has is taken from the table definitions,
 * not asked of the database.
 */
#include "parts/bauteil.h"

#include <QHash>
#include <memory>

#include "database/queryfactory.h"
#include "database/tabledefs.h"

namespace vorak {

namespace {

// For complete statements only: the query is opened at once, so there is no chance to bind a
// parameter. The caller owns the result.
std::unique_ptr<TZReadOnlyQuery> OpenRO(TZConnection& conn, const QString& sql) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(sql);
    q->Open();
    return q;
}

// Keys go into the SQL text as plain digits, so they need neither quoting nor a parameter.
QString Num(qint64 v) { return QString::number(v); }

// A table without a definition counts as not having the column, so callers skip it instead of
// failing.
bool TableHasColumn(const QString& table, const QString& column) {
    const TableDef* t = FindTableDef(table);
    return t && t->column(column) != nullptr;
}

}  // namespace

QStringList BauteilSQLLines() {
    return {QStringLiteral("SELECT * FROM bauteil"), QStringLiteral("ORDER BY Bezeichnung")};
}

void DefineBauteilCalcFields(TDataSet& q) {
    // The test lets this be called again on the same dataset without adding the field twice.
    if (!q.FindField(QStringLiteral("tree_typ"))) {
        TField* f = q.AddCalcField(QStringLiteral("tree_typ"), TFieldKind::String, 1000);
        f->SetDisplayLabel(QStringLiteral("Typ"));
    }
}

void ApplyBauteilFieldProperties(TDataSet& q) {
    struct Prop { const char* name; const char* label; bool visible; bool readOnly; };
    static const Prop props[] = {
        {"ID", nullptr, false, true},           {"Foto_ID", nullptr, false, true},
        {"tree_typ_ID", "Typ ID", false, true}, {"tree_typ", "Typ", true, false},
        {"Bezeichnung", nullptr, true, false},  {"Beschreibung", nullptr, true, false},
        {"Handbuch", nullptr, true, false},     {"Library", nullptr, false, false},
        {"LibraryRef", nullptr, false, false},  {"Kennz", nullptr, true, false},
        {"Info", nullptr, true, false},         {"AendDatum", nullptr, false, true},
        {"IDGUID", nullptr, false, true},       {"IDGUIDT", nullptr, false, true},
    };
    // one layout change for the grids, not one per property
    struct Batch {
        TDataSet& ds;
        explicit Batch(TDataSet& d) : ds(d) { ds.BeginFieldChanges(); }
        // Closing the batch in the destructor keeps begin and end paired even if setting a
        // property throws.
        ~Batch() { ds.EndFieldChanges(); }
    } batch(q);
    // The position counts only the fields found, so a missing column leaves no gap: without
    // Foto_ID, tree_typ_ID moves up to index 1. The order of the table above is therefore the
    // order of the columns.
    int index = 0;
    for (const Prop& p : props) {
        TField* f = q.FindField(QString::fromLatin1(p.name));
        if (!f) continue;
        // A null label leaves the field's present caption alone.
        if (p.label) f->SetDisplayLabel(QString::fromLatin1(p.label));
        f->SetVisible(p.visible);
        f->SetReadOnly(p.readOnly);
        f->SetIndex(index++);
    }
    if (TField* k = q.FindField(QStringLiteral("Kennz"))) k->SetAlignment(TFieldAlignment::Center);
    // the type path holds up to 1000 characters; the column shows a readable part of it
    if (TField* t = q.FindField(QStringLiteral("tree_typ")); t && t->DisplayWidth() > 30) t->SetDisplayWidth(30);
    // Geloescht is not in the table above, so it is hidden here and its index stays as it was.
    if (TField* g = q.FindField(QStringLiteral("Geloescht"))) g->SetVisible(false);
}

// SQLite's NOCASE folds ASCII letters only, so names that differ in the case of an umlaut count as
// different there. In the default branch the database's collation decides about case.
QString DuplicateNameSQL(SqlFamily family) {
    switch (family) {
    case SqlFamily::SQLite: return QStringLiteral("SELECT ID FROM bauteil WHERE Bezeichnung = :Bezeichnung COLLATE NOCASE");
    case SqlFamily::PostgreSQL: return QStringLiteral("SELECT ID FROM bauteil WHERE UPPER(Bezeichnung) = UPPER(:Bezeichnung)");
    default: return QStringLiteral("SELECT ID FROM bauteil WHERE Bezeichnung = :Bezeichnung");
    }
}

// Returns the key of the first match, in no set order. The name is compared as given, so the
// caller trims it.
std::optional<qint64> FindDuplicatePart(TZConnection& conn, const QString& name) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(DuplicateNameSQL(conn.Family()));
    q->ParamByName(QStringLiteral("Bezeichnung"))->SetAsString(name);
    q->Open();
    if (q->IsEmpty()) return std::nullopt;
    return q->Fields(0)->AsLargeInt();
}

// Project positions are looked at first, and projekteinzel only when no position uses the part. A
// varianteId below 1 leaves the variant out of both tests.
QString BauteilUsageDetail(TZConnection& conn, qint64 bauteilId, qint64 varianteId, const UsageCaptions& captions) {
    const bool byVariant = varianteId >= 1;
    QString sql = QStringLiteral("SELECT ID FROM projektpos WHERE Bauteil_ID=") + Num(bauteilId);
    if (byVariant) sql += QStringLiteral("\n AND BauteilVariante_ID=") + Num(varianteId);
    if (!OpenRO(conn, sql)->IsEmpty()) {
        QString d = QStringLiteral("SELECT p.ID, m.Bezeichnung, m.Typ FROM projektpos p\n"
                                   "LEFT JOIN projekt m ON (m.ID = p.Projekt_ID)\n"
                                   "WHERE p.Bauteil_ID=") + Num(bauteilId);
        if (byVariant) d += QStringLiteral(" AND p.BauteilVariante_ID=") + Num(varianteId);
        auto q = OpenRO(conn, d);
        if (q->IsEmpty()) return {};
        // A Typ other than 0 selects the caption for devices. Position 12 in a project named
        // Netzteil with Typ 0 gives "Projekte: Netzteil [projektpos.12]" with the default
        // captions.
        const QString caption = q->Fields(2)->AsInteger() != 0 ? captions.geraet : captions.projekt;
        return caption + QStringLiteral(": ") + q->Fields(1)->AsString() + QStringLiteral(" [projektpos.") +
               Num(q->Fields(0)->AsLargeInt()) + QLatin1Char(']');
    }
    QString e = QStringLiteral("SELECT ID, Bezeichnung FROM projekteinzel WHERE Bauteil_ID=") + Num(bauteilId);
    if (byVariant) e += QStringLiteral(" AND BauteilVariante_ID=") + Num(varianteId);
    auto q = OpenRO(conn, e);
    if (q->IsEmpty()) return {};
    return captions.einzel + QStringLiteral(": ") + q->Fields(1)->AsString() + QStringLiteral(" [projekteinzel.") +
           Num(q->Fields(0)->AsLargeInt()) + QLatin1Char(']');
}

QString BauteilUsageMessage(const QString& text158, const QString& detail) {
    return text158 + QStringLiteral("\r\n") + detail;
}

QList<qint64> SelectIDs(TZConnection& conn, const QString& sql) {
    QList<qint64> ids;
    auto q = OpenRO(conn, sql);
    for (q->First(); !q->Eof(); q->Next()) ids << q->Fields(0)->AsLargeInt();
    return ids;
}

// Only reads the database and returns text, so it has to run while the offers and variants still
// exist. A part with two offers and one variant gives 2 x 2 updates for the offers, 7 updates and
// 3 deletes for the variant, and 7 updates for the part: 21 statements.
QStringList BauteilDeleteStatements(TZConnection& conn, qint64 id) {
    QStringList out;
    for (qint64 r : SelectIDs(conn, QStringLiteral("SELECT ID FROM bauteiladr WHERE Bauteil_ID=") + Num(id))) {
        // An order line can name an offer as first or second supplier, so both columns are cleared
        // before the offers are deleted.
        out << QStringLiteral("UPDATE bestellen SET Lief1_BauteilAdr_ID = NULL WHERE Lief1_BauteilAdr_ID = ") + Num(r);
        out << QStringLiteral("UPDATE bestellen SET Lief2_BauteilAdr_ID = NULL WHERE Lief2_BauteilAdr_ID = ") + Num(r);
    }
    static const char* const variantRefs[] = {"bestellen", "projekt", "projektpos", "projektversion",
                                              "projektdoku", "projekteinzel", "kostenpos"};
    for (qint64 v : SelectIDs(conn, QStringLiteral("SELECT ID FROM bauteilvariante WHERE Bauteil_ID=") + Num(id))) {
        for (const char* t : variantRefs)
            out << QStringLiteral("UPDATE %1 SET BauteilVariante_ID = NULL WHERE BauteilVariante_ID = ").arg(QLatin1String(t)) + Num(v);
        out << QStringLiteral("DELETE FROM bauteilbewegung WHERE BauteilVariante_ID=") + Num(v);
        out << QStringLiteral("DELETE FROM bauteilkiste WHERE BauteilVariante_ID=") + Num(v);
        out << QStringLiteral("DELETE FROM bauteiladr WHERE BauteilVariante_ID=") + Num(v);
    }
    for (const char* t : variantRefs)
        out << QStringLiteral("UPDATE %1 SET Bauteil_ID = NULL WHERE Bauteil_ID = ").arg(QLatin1String(t)) + Num(id);
    return out;
}

// The picture keys are collected before the delete, because the rows that hold them are gone
// afterwards.
void DeleteSubRows(TZConnection& conn, const QString& table, const QString& column, qint64 id) {
    QList<qint64> fotos;
    if (TableHasColumn(table, QStringLiteral("Foto_ID")))
        fotos = SelectIDs(conn, QStringLiteral("SELECT Foto_ID FROM ") + table + QStringLiteral(" WHERE ") + column +
                                    QLatin1Char('=') + Num(id) + QStringLiteral(" AND Foto_ID > 0"));
    conn.ExecSQL(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + column + QLatin1Char('=') + Num(id));
    // Without pictures the list would become "IN ()", which many databases reject.
    if (fotos.isEmpty()) return;
    QStringList list;
    for (qint64 f : fotos) list << Num(f);
    const QString in = list.join(QLatin1Char(','));
    // Rows that point to a picture through ID_ID go first, then the picture rows themselves.
    conn.ExecSQL(QStringLiteral("DELETE FROM foto WHERE ID_ID IN (") + in + QLatin1Char(')'));
    conn.ExecSQL(QStringLiteral("DELETE FROM foto WHERE ID IN (") + in + QLatin1Char(')'));
}

// The second column is cleared only in rows whose first column matches. For Bauteil_ID 12, a table
// with both columns gets "SET Bauteil_ID=NULL , BauteilVariante_ID=NULL WHERE Bauteil_ID=12".
void SetNullReferences(TZConnection& conn, const QString& column, qint64 id, const QString& second,
                       const QStringList& skipTables) {
    InitTableList();
    for (const QString& table : TableList()) {
        if (skipTables.contains(table, Qt::CaseInsensitive) || !TableHasColumn(table, column)) continue;
        QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column + QStringLiteral("=NULL");
        if (!second.isEmpty() && TableHasColumn(table, second)) sql += QStringLiteral(" , ") + second + QStringLiteral("=NULL");
        sql += QStringLiteral(" WHERE ") + column + QLatin1Char('=') + Num(id);
        conn.ExecSQL(sql);
    }
}

// The statement list is complete before its first entry runs, so its keys are read from untouched
// data. Variants come last among the dependent tables because the other three refer to them. The
// sweep at the end reaches tables that the fixed list does not name and leaves out bauteil itself.
void RunBauteilDeleteCascade(TZConnection& conn, qint64 id) {
    for (const QString& sql : BauteilDeleteStatements(conn, id)) conn.ExecSQL(sql);
    for (const char* t : {"bauteilbewegung", "bauteiladr", "bauteilkiste", "bauteilvariante"})
        DeleteSubRows(conn, QString::fromLatin1(t), QStringLiteral("Bauteil_ID"), id);
    SetNullReferences(conn, QStringLiteral("Bauteil_ID"), id, QStringLiteral("BauteilVariante_ID"),
                      {QStringLiteral("bauteil")});
}

// Movements, stock rows and offers are deleted by the variant's key. The sweep leaves out
// bauteilvariante, whose row is still there for the caller to delete.
void RunBVariDeleteCascade(TZConnection& conn, qint64 v) {
    for (const char* t : {"bauteilbewegung", "bauteilkiste", "bauteiladr"})
        DeleteSubRows(conn, QString::fromLatin1(t), QStringLiteral("BauteilVariante_ID"), v);
    SetNullReferences(conn, QStringLiteral("BauteilVariante_ID"), v, {}, {QStringLiteral("bauteilvariante")});
}

}  // namespace vorak
