/*
 * Creates a small database in the shape it had at an older version, without storing any old
 * schema. buildModel copies the current definitions into an editable model and lets undoStep take
 * back the pending steps, newest first. From that model createText, createIndexes and writeRows
 * produce tables, indexes and rows, so all three follow the shape of the model rather than
 * comparing version numbers. UpgradeFixtureTables stops at the model and needs no connection.
 * BuildUpgradeFixture also sets the global schema connection, type and quote characters, and
 * leaves them set.
 */
#include "database/upgrade_fixture.h"

#include <QDate>
#include <memory>

#include "database/alter.h"
#include "database/connection.h"
#include "database/creators.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/dialect.h"
#include "database/indexes.h"
#include "database/queryfactory.h"
#include "database/tabledefs.h"
#include "database/version.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

// Owns its strings, unlike ColumnDef, because undoStep renames columns and adds new ones.
struct Col {
    QString name, definition;
};
struct Table {
    QString name;
    std::vector<Col> cols;
};
using Model = std::vector<Table>;

// Compares the exact spelling, whereas column lookups ignore case. The pointer is into the model's
// vector, so erasing tables can invalidate it.
Table* findTable(Model& m, const QString& name) {
    for (Table& t : m)
        if (t.name == name) return &t;
    return nullptr;
}

bool hasColumn(const Table& t, const QString& col) {
    return std::any_of(t.cols.begin(), t.cols.end(), [&](const Col& c) { return c.name.compare(col, Qt::CaseInsensitive) == 0; });
}

// A table or column that is not found is passed over silently, so a misspelt name here shows up
// only as a column left in the fixture.
void dropColumns(Model& m, const char* table, std::initializer_list<const char*> cols) {
    Table* t = findTable(m, QLatin1String(table));
    if (!t) return;
    for (const char* c : cols)
        std::erase_if(t->cols, [&](const Col& x) { return x.name.compare(QLatin1String(c), Qt::CaseInsensitive) == 0; });
}

void dropTable(Model& m, const char* table) {
    std::erase_if(m, [&](const Table& t) { return t.name == QLatin1String(table); });
}

// Undoes one step on the model: what the step added goes, what it renamed gets its old
// name back.
void undoStep(Model& m, int step) {
    // Steps must be undone from newest to oldest. Undoing 66 renames bauteilvariante to
    // bauteillager; if 71 came after it, its dropColumns on "bauteilvariante" would find no table
    // and do nothing. A new step that changes a table's shape needs its own case, otherwise
    // default leaves the new columns in the old schema.
    switch (step) {
    case 74:
        dropColumns(m, "projekt", {"Status"});
        dropColumns(m, "projekteinzel", {"Kiste_ID"});
        break;
    case 73: dropColumns(m, "gehause", {"TecData", "VersatzX", "VersatzY", "VersatzZ", "VersatzRZ"}); break;
    case 72:
        dropColumns(m, "adr", {"Status"});
        dropColumns(m, "gehause", {"Status"});
        break;
    case 71:
        dropColumns(m, "bauteilvariante", {"Status"});
        dropColumns(m, "foto", {"PosX1", "PosY1"});
        dropColumns(m, "historie", {"Projekteinzel_ID"});
        break;
    case 70:
        dropColumns(m, "adr", {"EPreis", "VPreis", "TecData"});
        dropColumns(m, "bauteilvariante", {"EAN", "VerwandtPrio"});
        dropColumns(m, "bauteilkiste", {"Einzel"});
        dropColumns(m, "bauteiladr", {"WDatum"});
        dropColumns(m, "tree_typ", {"VLibrary", "VInfo", "VBezKurz"});
        dropColumns(m, "projekt", {"BKiste_ID", "BKisteStatus", "TecData"});
        dropColumns(m, "kiste", {"Status"});
        dropColumns(m, "kosten", {"Handbuch"});
        dropColumns(m, "kostenpos", {"Handbuch"});
        dropColumns(m, "wissen", {"TecData"});
        break;
    case 69: dropColumns(m, "storeuser", {"Handbuch"}); break;
    case 66: {
        dropTable(m, "bauteilverwandt");
        dropTable(m, "bauteilkiste");
        dropTable(m, "opl");
        dropColumns(m, "adr", {"ZNummer", "ZType"});
        dropColumns(m, "bauteilvariante", {"BauteilVerwandt_ID", "Pinout", "ZNummer", "ZHersteller", "ZULand", "ZURegion", "BezKurz",
                                           "LibraryRef"});
        dropColumns(m, "bauteil", {"LibraryRef"});
        dropColumns(m, "gehause", {"LibraryRef"});
        dropColumns(m, "projektpos", {"Verwandt"});
        dropColumns(m, "bauteiladr", {"EPreisM", "MengeEP"});
        dropColumns(m, "bestellen", {"BauteilKiste_ID", "Fracht"});
        dropColumns(m, "bauteilbewegung", {"BauteilKiste_ID", "Fracht", "EPreis"});
        dropColumns(m, "projekt", {"Kiste_ID"});
        // Runs over all tables still in the model, so each reference column gets the old name and
        // keeps its position and definition. The match is case-sensitive.
        for (Table& t : m)
            for (Col& c : t.cols)
                if (c.name == QLatin1String("BauteilVariante_ID")) c.name = QStringLiteral("BauteilLager_ID");
        // Looked up after the dropTable calls above, since those move elements within the vector.
        if (Table* v = findTable(m, QStringLiteral("bauteilvariante"))) {
            v->name = QStringLiteral("bauteillager");
            const auto at = std::find_if(v->cols.begin(), v->cols.end(), [](const Col& c) { return c.name == QLatin1String("Bezeichnung"); });
            // Puts the stock columns right behind Bezeichnung. The current definition must keep a
            // column of exactly that name, because at + 1 is valid only for a position that was
            // found.
            v->cols.insert(at + 1, {{QStringLiteral("Kiste_ID"), QStringLiteral("INTEGER")},
                                    {QStringLiteral("Lagernr"), QStringLiteral("VARCHAR(40)")},
                                    {QStringLiteral("Menge"), QStringLiteral("DOUBLE")},
                                    {QStringLiteral("MengeV"), QStringLiteral("DOUBLE")},
                                    {QStringLiteral("MengeMin"), QStringLiteral("DOUBLE")},
                                    {QStringLiteral("Haltbar"), QStringLiteral("DATE")}});
        }
        break;
    }
    default: break;  // 67 and 68 changed no table shape the fixture keeps
    }
}

// An unreadable version throws here, before either public function has touched a database.
std::vector<int> stepsOf(const QString& version) {
    const auto v = ParseDBVersion(version);
    if (!v) throw Exception(QStringLiteral("Not a database version: ") + version);
    return StepsForVersion(*v);
}

Model buildModel(const QString& version) {
    Model m;
    for (const TableDef& d : TableDefs()) {
        // Optional tables never enter the model, so the fixture neither creates nor lists them.
        if (d.optional) continue;
        Table t{d.tableName(), {}};
        for (const ColumnDef& c : d.columns) t.cols.push_back({QLatin1String(c.name), QLatin1String(c.definition)});
        m.push_back(std::move(t));
    }
    const std::vector<int> steps = stepsOf(version);
    // Walks the steps backwards: if the list is 72, 73, 74, then 74 is undone first and 72 last.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) undoStep(m, *it);
    return m;
}

// Gives the same layout as NeutralCreateSQL, but from the edited model, which a TableDef with its
// constant strings cannot represent.
QString createText(const Table& t) {
    QStringList lines{QStringLiteral("CREATE TABLE IF NOT EXISTS ") + t.name + QStringLiteral(" (")};
    for (std::size_t i = 0; i < t.cols.size(); ++i)
        lines << t.cols[i].name + QLatin1Char(' ') + t.cols[i].definition + (i + 1 < t.cols.size() ? QStringLiteral(",") : QString());
    lines << QStringLiteral(");");
    return lines.join(QLatin1Char('\n'));
}

// Indexes of the current set whose columns the old table has, under the old table's name.
void createIndexes(TZQuery& q, const Model& m, int type) {
    for (const IndexDef& d : AllIndexes()) {
        QString table = QLatin1String(d.table);
        // Only a model without bauteilvariante is redirected to the old name; otherwise the index
        // stays with its own table.
        if (table == QLatin1String("bauteilvariante") && !std::any_of(m.begin(), m.end(), [](const Table& t) { return t.name == QLatin1String("bauteilvariante"); }))
            table = QStringLiteral("bauteillager");
        const auto t = std::find_if(m.begin(), m.end(), [&](const Table& x) { return x.name == table; });
        // Skips indexes on tables or columns that the old shape lacks. That includes columns
        // renamed by undoStep: an index on BauteilVariante_ID has no match once the column is
        // called BauteilLager_ID.
        if (t == m.end() || !hasColumn(*t, QLatin1String(d.column))) continue;
        // column2 must not be null: a single-column index is marked by an empty text, which this
        // test reads through the pointer.
        if (*d.column2 && !hasColumn(*t, QLatin1String(d.column2))) continue;
        CreateIndex(q, table, QLatin1String(d.column), type, d.unique, QLatin1String(d.column2));
    }
    if (std::any_of(m.begin(), m.end(), [](const Table& t) { return t.name == QLatin1String("bauteillager"); })) {
        // These two columns are put in by undoStep and do not come from the current definition of
        // the table, so their indexes are created separately.
        CreateIndex(q, QStringLiteral("bauteillager"), QStringLiteral("Kiste_ID"), type);
        CreateIndex(q, QStringLiteral("bauteillager"), QStringLiteral("Lagernr"), type);
    }
}

// Each name serves as both column and parameter: ID and Menge give "(ID, Menge) VALUES (:ID,
// :Menge)". Table and column names go into the text unquoted, so pass fixed identifiers only; the
// values themselves are bound.
void insert(TZConnection& conn, const QString& table, const NamedValues& values) {
    QStringList names, params;
    for (const auto& [name, value] : values) {
        names << name;
        params << QLatin1Char(':') + name;
    }
    conn.ExecSQL(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                     QStringLiteral(") VALUES (") + params.join(QStringLiteral(", ")) + QLatin1Char(')'),
                 values);
}

void writeRows(TZConnection& conn, const Model& m, const QString& version) {
    // Decided by the model, not the version text, so the rows match the tables that were really
    // created.
    const bool old = std::any_of(m.begin(), m.end(), [](const Table& t) { return t.name == QLatin1String("bauteillager"); });
    const QString variants = old ? QStringLiteral("bauteillager") : QStringLiteral("bauteilvariante");
    const QString variantRef = old ? QStringLiteral("BauteilLager_ID") : QStringLiteral("BauteilVariante_ID");
    // The texts contain umlauts, which QLatin1String would turn into wrong characters.
    const auto S = [](const char* s) { return QString::fromUtf8(s); };
    insert(conn, S("param"), {{S("ParNr"), 1}, {S("ParName"), S("DB-Version")}, {S("ValText"), version}, {S("ValMemo"), S("")}});
    // Info statistics as older versions stored them: plain, in blanks, and double-quoted.
    insert(conn, S("param"), {{S("ParNr"), 20}, {S("ValInt"), 2}, {S("ParName"), S("summe lager/gehäuse:")},
                              {S("ValText"), S(" SELECT COUNT(ID) FROM bauteillager ")}, {S("ValMemo"), S("SELECT COUNT(ID) FROM bauteillager")}});
    // ValMemo holds free text here, while in the rows with ValInt 2 and 4 it repeats the query.
    // That gives the upgrade both kinds of memo to deal with.
    insert(conn, S("param"), {{S("ParNr"), 20}, {S("ValInt"), 3}, {S("ParName"), S("Menge Bauteile:")},
                              {S("ValText"), S("SELECT SUM(Menge) FROM \"bauteillager\"")}, {S("ValMemo"), S("eigene Notiz")}});
    insert(conn, S("param"), {{S("ParNr"), 20}, {S("ValInt"), 4}, {S("ParName"), S("Lagerwert (Menge*EPreis):")},
                              {S("ValText"), S("SELECT SUM(EPreis * Menge) FROM bauteillager")},
                              {S("ValMemo"), S("SELECT SUM(EPreis * Menge) FROM bauteillager")}});
    insert(conn, S("tree_typ"), {{S("ID"), 1}, {S("Bezeichnung"), S("Widerstände")}});
    insert(conn, S("kiste"), {{S("ID"), 1}, {S("Bezeichnung"), S("Kiste 1")}});
    insert(conn, S("bauteil"), {{S("ID"), 1}, {S("tree_typ_ID"), 1}, {S("Bezeichnung"), S("R 10k")}});
    insert(conn, S("bauteil"), {{S("ID"), 2}, {S("tree_typ_ID"), 1}, {S("Bezeichnung"), S("R 4k7")}});
    struct Variant {
        int id, part;
        const char* name;
        QVariant box, number, amount, amountMin, shelfLife;
    };
    // A default QVariant is null and stands for a column without a value.
    const QVariant none;
    // Each row covers a different stock case: with box and minimum, with stock and shelf life but
    // no box, without any stock, and with a missing part. In the old shape the statistics above
    // therefore have known results: 4 variants, a Menge sum of 100 + 50 + 7 = 157 and, at EPreis
    // 0.5, a value of 78.5. SUM leaves out the null amount of variant 3.
    const Variant rows[] = {
        {1, 1, "0805", 1, S("A1"), 100.0, 10.0, none},
        {2, 2, "0603", none, S("B2"), 50.0, none, QDate(2031, 5, 1)},
        {3, 2, "THT", none, none, none, none, none},
        {fixture::kOrphanVariant, fixture::kMissingPart, "verwaist", 1, S("X9"), 7.0, none, none},
    };
    for (const Variant& v : rows) {
        NamedValues values{{S("ID"), v.id}, {S("Bauteil_ID"), v.part}, {S("Bezeichnung"), S(v.name)}, {S("EPreis"), 0.5}};
        if (old) {
            values.push_back({S("Kiste_ID"), v.box});
            values.push_back({S("Lagernr"), v.number});
            values.push_back({S("Menge"), v.amount});
            values.push_back({S("MengeMin"), v.amountMin});
            // A missing date is passed as a null that still carries the QDate type, unlike the
            // untyped nulls of the other columns.
            values.push_back({S("Haltbar"), v.shelfLife.isNull() ? QVariant(QMetaType(QMetaType::QDate)) : v.shelfLife});
        }
        insert(conn, variants, values);
    }
    // In the newer shape the stock sits in bauteilkiste. Variants 1 and 2 get a row there, the
    // second without a box; the 7.0 of the orphan, the minimum and the shelf life are not written.
    if (!old) {
        insert(conn, S("bauteilkiste"), {{S("Bauteil_ID"), 1}, {S("BauteilVariante_ID"), 1}, {S("Kiste_ID"), 1}, {S("Menge"), 100.0}});
        insert(conn, S("bauteilkiste"), {{S("Bauteil_ID"), 2}, {S("BauteilVariante_ID"), 2}, {S("Menge"), 50.0}});
    }
    // The amounts equal the stock of variants 1 and 2, so movements and stock agree. variantRef
    // picks the column name that the model has.
    insert(conn, S("bauteilbewegung"), {{S("ID"), 1}, {S("Bauteil_ID"), 1}, {variantRef, 1}, {S("Menge"), 100.0}, {S("Grund"), S("Zugang")}});
    insert(conn, S("bauteilbewegung"), {{S("ID"), 2}, {S("Bauteil_ID"), 2}, {variantRef, 2}, {S("Menge"), 50.0}, {S("Grund"), S("Zugang")}});
}

}  // namespace

QList<FixtureTable> UpgradeFixtureTables(const QString& version) {
    QList<FixtureTable> out;
    for (const Table& t : buildModel(version)) {
        FixtureTable f{t.name, {}};
        for (const Col& c : t.cols) f.columns << c.name;
        out << f;
    }
    return out;
}

void BuildUpgradeFixture(TZConnection& conn, int type, const QString& version) {
    TraceScope trace(QStringLiteral("BuildUpgradeFixture"));
    // Built first, so that a bad version throws before the globals below change or the connection
    // is opened.
    const Model m = buildModel(version);
    SchemaConnection = &conn;
    SchemaDBType = type;
    std::tie(QuoteOpen, QuoteClose) =
        type == dbtPostgreSQL ? std::pair{QStringLiteral("\""), QStringLiteral("\"")} : std::pair{QStringLiteral("`"), QStringLiteral("`")};
    if (!conn.Connected()) conn.Connect();
    std::unique_ptr<TZQuery> q(CreateQuery(&conn));
    q->BeforePost = nullptr;
    // Must run before anything is created: the tables are made with IF NOT EXISTS, which would
    // quietly keep an existing table in its present shape. The presence of param alone decides
    // whether the database counts as used.
    if (TableExists(*q, QStringLiteral("param"), type)) throw Exception(QStringLiteral("The database is not empty"));
    // On MySQL no transaction is opened here, so tables created before an error remain in the
    // scratch database.
    const bool transaction = type != dbtMySQL;
    if (transaction) conn.BeginExclusive();
    try {
        for (const Table& t : m) {
            q->SQL().SetText(createText(t));
            // The statement is executed only when ChgQueryCreateSQL returns true for this table
            // and type.
            if (ChgQueryCreateSQL(*q, t.name, type)) ExecQuerySQL(*q);
        }
        createIndexes(*q, m, type);
        if (type == dbtPostgreSQL) ExecQuerySQL(*q, PgIfFunctionLines().join(QLatin1Char('\n')));
        writeRows(conn, m, version);
        if (transaction) conn.Commit();
    } catch (...) {
        // Asked again rather than relying on the local flag, because the failure may have come
        // when no transaction was open. An error during the rollback is swallowed, so that the
        // throw below passes on the original exception.
        if (conn.InTransaction()) {
            try {
                conn.Rollback();
            } catch (...) {
            }
        }
        throw;
    }
}

}  // namespace vorak
