// Upgrade steps: each changes the schema through the alteration helpers inside the
// frame's transaction, moves data where the schema changed shape, and ends by writing
// its target version.
#include <QDateTime>
#include <QFile>
#include <QSet>
#include <memory>

#include "database/alter.h"
#include "database/creators.h"
#include "database/dblog.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "database/integrity.h"
#include "database/tabledefs.h"
#include "foundation/clock.h"
#include "foundation/configvalues.h"
#include "foundation/uErrMessages.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dialect.h"
#include "database/indexes.h"
#include "database/queryfactory.h"
#include "database/upgrade.h"
#include "database/version.h"

namespace vorak {

namespace {

// One column to add. The arrays are worked through from top to bottom, so an entry may name a
// column of an earlier entry in "after": ZType follows ZNummer, which the entry before it adds.
// Keep such chains in order when inserting rows.
struct Column {
    const char* table;
    const char* column;
    const char* type;
    const char* after;
    bool nullable;
    const char* defaultValue;  // nullptr: none
};

// A defaultValue of nullptr is passed on as a null QString, which differs from the text "0", so a
// column without a default stays distinct from one that defaults to zero.
void addColumn(TZQuery& q, int type, const Column& c) {
    CreateNewField(q, QLatin1String(c.table), QLatin1String(c.column), QLatin1String(c.type), QLatin1String(c.after), type,
                   c.nullable, c.defaultValue ? QLatin1String(c.defaultValue) : QString());
}

// The pointer is wrapped at once, so the step owns the query and it is released even when a later
// statement throws.
std::unique_ptr<TZQuery> stepQuery(TZConnection& conn) { return std::unique_ptr<TZQuery>(CreateQuery(&conn)); }

// Tests only whether the statement yields a row. Update67 uses it so that a cleaning statement and
// its log line appear only when there is something to clean.
bool hasRows(TZConnection& conn, const QString& sql) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(sql);
    q->Open();
    const bool rows = !q->IsEmpty();
    q->Close();
    return rows;
}

// Columns that steps 66 and 69 both add.
const Column kColumns66And69[] = {
    {"adr", "ZNummer", "VARCHAR(50)", "Bemerkung", true, nullptr},
    {"adr", "ZType", "VARCHAR(50)", "ZNummer", true, nullptr},
    {"bauteilvariante", "ZNummer", "VARCHAR(50)", "TecData", true, nullptr},
    {"bauteilvariante", "ZHersteller", "VARCHAR(100)", "ZNummer", true, nullptr},
    {"bauteilvariante", "ZULand", "VARCHAR(50)", "ZHersteller", true, nullptr},
    {"bauteilvariante", "ZURegion", "VARCHAR(50)", "ZULand", true, nullptr},
    {"bauteil", "LibraryRef", "VARCHAR(70)", "Library", true, nullptr},
    {"bauteilvariante", "BezKurz", "VARCHAR(70)", "Handbuch", true, nullptr},
    {"bauteilvariante", "LibraryRef", "VARCHAR(70)", "Library", true, nullptr},
};

// Used by steps 66 and 68. A database that passes through both asks for these columns twice, so
// the code counts on CreateNewField coping with a column that is already there. MengeEP is placed
// after EPreisM and must stay second.
const Column kPriceColumns[] = {
    {"bauteiladr", "EPreisM", "DOUBLE", "BestellNr", true, nullptr},
    {"bauteiladr", "MengeEP", "DOUBLE", "EPreisM", true, nullptr},
};

void addColumns(TZQuery& q, int type, std::span<const Column> cols) {
    for (const Column& c : cols) addColumn(q, type, c);
}

// Text of a field for the log line. NULL is tested first so that it can be told from an empty
// string, and date values are cut to the day in ISO form, such as 2021-03-05.
QString valueText(TField* f) {
    if (f->IsNull()) return QStringLiteral("NULL");
    const QVariant v = f->AsVariant();
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) return f->AsDate().toString(Qt::ISODate);
    return f->AsString();
}

// Stock of the variants moves into bauteilkiste, one row a variant whose part exists;
// the stock columns of every variant taken are cleared. A variant whose part is missing
// keeps no stock: its values are logged (and so kept in the upgrade log) first.
void moveStockIntoBoxes(UpdateStepFrame& frame, TZConnection& conn) {
    // The IDs of all parts are loaded once, so each variant is checked in memory instead of with a
    // query per row.
    QSet<qint64> parts;
    {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
        q->SQL().SetText(QStringLiteral("SELECT ID FROM bauteil"));
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) parts.insert(q->Fields(0)->AsLargeInt());
        q->Close();
    }
    // The stock values stay QVariants so that NULL survives until the insert, where each column
    // has its own rule for it.
    struct Stock {
        qint64 id, part;
        QVariant box, number, amount, amountV, amountMin, shelfLife, bware;
        QString logText;
    };
    // All rows are collected and the reader is closed before anything is written, because the loop
    // further down updates the same table that this SELECT reads.
    std::vector<Stock> rows;
    {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
        // One value that is not NULL is enough to take the row. A Menge of 0 counts as a value, so
        // a variant with Menge=0 and six NULLs still gets a box row.
        q->SQL().SetText(QStringLiteral("SELECT * FROM bauteilvariante\n"
                                        "WHERE NOT(Kiste_ID IS NULL) OR NOT(LagerNr IS NULL) OR NOT(Menge IS NULL)\n"
                                        "   OR NOT(MengeV IS NULL) OR NOT(MengeMin IS NULL)\n"
                                        "   OR NOT(Haltbar IS NULL) OR NOT(BWare IS NULL)"));
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
            // Reads from the row the cursor stands on, so it is only meaningful inside this pass
            // of the loop.
            const auto f = [&](const char* name) { return q->FieldByName(QLatin1String(name)); };
            Stock s{f("ID")->AsLargeInt(), f("Bauteil_ID")->AsLargeInt(), f("Kiste_ID")->AsVariant(), f("LagerNr")->AsVariant(),
                    f("Menge")->AsVariant(), f("MengeV")->AsVariant(), f("MengeMin")->AsVariant(), f("Haltbar")->AsVariant(),
                    f("BWare")->AsVariant(), {}};
            QStringList parts2;
            for (const char* name : {"Kiste_ID", "LagerNr", "Menge", "MengeV", "MengeMin", "Haltbar", "BWare"})
                parts2 << QLatin1String(name) + QLatin1Char('=') + valueText(f(name));
            // Built for every row while the fields can still be read, though only variants without
            // a part use it. By the time it is logged the reader is closed.
            s.logText = QStringLiteral("W: Update66: stock not moved, part missing: bauteilvariante.ID=") + QString::number(s.id) +
                        QStringLiteral(", Bauteil_ID=") + QString::number(s.part) + QStringLiteral(", ") + parts2.join(QStringLiteral(", "));
            rows.push_back(std::move(s));
        }
        q->Close();
    }
    // Amounts that are NULL become 0.0, so the three quantity columns of a new box row always hold
    // a number.
    const auto number = [](const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); };
    for (const Stock& s : rows) {
        if (parts.contains(s.part)) {
            const QDateTime now = Clock::instance().now();
            // A shelf life that was never set stays unset (0 would read as 30.12.1899).
            const QVariant shelfLife = s.shelfLife.isNull() ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(s.shelfLife.toDate());
            // Example: variant 12 of part 7 with Menge 5 and everything else NULL becomes a row
            // with Bauteil_ID 7, BauteilVariante_ID 12, Kiste_ID 0, Menge 5, MengeV 0, MengeMin 0,
            // an unset Haltbar and BWare 0. The Kiste_ID of 0 is only an interim value: step 67
            // turns it into NULL.
            conn.ExecSQL(QStringLiteral("INSERT INTO bauteilkiste (Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV, "
                                        "MengeMin, Haltbar, Lagernr, BWare, IDGUID, IDGUIDT) VALUES (:p, :v, :k, :m, :mv, :mm, "
                                        ":h, :l, :b, :g, :gt)"),
                         {{QStringLiteral("p"), s.part},
                          {QStringLiteral("v"), s.id},
                          {QStringLiteral("k"), s.box.isNull() ? 0 : s.box.toLongLong()},
                          {QStringLiteral("m"), number(s.amount)},
                          {QStringLiteral("mv"), number(s.amountV)},
                          {QStringLiteral("mm"), number(s.amountMin)},
                          {QStringLiteral("h"), shelfLife},
                          {QStringLiteral("l"), s.number.isNull() ? QString() : s.number.toString()},
                          {QStringLiteral("b"), s.bware.isNull() ? 0 : s.bware.toInt()},
                          {QStringLiteral("g"), NewGUIDText()},
                          {QStringLiteral("gt"), DateTimeToDayNumber(now)}});
        } else {
            // This line is the only record of the values, since the UPDATE below clears them for
            // this variant too. It has to be written before that statement.
            frame.Log(s.logText, int(clLogNote));
        }
        // Runs in both cases. Afterwards the row no longer matches the SELECT above, so the same
        // stock cannot be moved a second time.
        conn.ExecSQL(QStringLiteral("UPDATE bauteilvariante SET Kiste_ID=NULL, Menge=NULL, MengeV=NULL, \n"
                                    " MengeMin=NULL, Haltbar=NULL, LagerNr=NULL, BWare=NULL \n"
                                    " WHERE ID = :ID "),
                     {{QStringLiteral("ID"), s.id}});
    }
    // This function advances the frame twice. The branch of Update66 that skips it makes the same
    // two calls, so change both places together.
    frame.Advance();
    // Movements of a variant point at its box row.
    std::vector<std::pair<qint64, qint64>> boxes;
    {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
        // Reads the box rows back because the inserts above do not return the new IDs. Rows that
        // were in bauteilkiste before are included if they name a variant.
        q->SQL().SetText(QStringLiteral("SELECT ID, BauteilVariante_ID FROM bauteilkiste WHERE NOT BauteilVariante_ID IS NULL"));
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) boxes.emplace_back(q->Fields(0)->AsLargeInt(), q->Fields(1)->AsLargeInt());
        q->Close();
    }
    // Only movements without a box are touched, so existing links are kept. If a variant has boxes
    // 5 and 9, the one read first takes all its open movements and the second UPDATE finds none
    // left.
    for (const auto& [box, variant] : boxes)
        conn.ExecSQL(QStringLiteral("UPDATE bauteilbewegung SET BauteilKiste_ID= :Kiste \n"
                                    " WHERE BauteilKiste_ID IS NULL AND BauteilVariante_ID= :Vari "),
                     {{QStringLiteral("Kiste"), box}, {QStringLiteral("Vari"), variant}});
    frame.Advance();
}

// The statement of a primary key on ID for a PostgreSQL table that has none.
QString PgPrimaryKeySQL(const QString& table) {
    // The inner SELECT gives NULL when the table has no primary key, and only then does the ALTER
    // run, so the block can be repeated. The name is compared as text with information_schema,
    // where PostgreSQL keeps unquoted names in lower case, so callers must pass it in lower case.
    return QStringList{QStringLiteral("DO $do$ BEGIN"),
                       QStringLiteral("IF (SELECT constraint_name FROM information_schema.table_constraints WHERE table_name = '") +
                           table + QStringLiteral("'  AND constraint_type = 'PRIMARY KEY' ) IS NULL THEN"),
                       QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD PRIMARY KEY (id);"),
                       QStringLiteral("END IF;"), QStringLiteral("END $do$")}
        .join(QLatin1Char('\n'));
}

void CreatePrimaryKey(TZQuery& q, const QString& table) {
    // The statement runs on a clone, which is owned here and freed on return, so the SQL held by
    // the caller's query is not replaced.
    std::unique_ptr<TZQuery> copy(CloneQuery(q));
    ExecQuerySQL(*copy, PgPrimaryKeySQL(table));
}

// Describes one statistics row to rewrite. A row is changed only if its ValInt, its name and its
// statement all fit; tables lists the names to quote in newText when the stored statement was in
// the quoted form.
struct InfoRule {
    int valInt;
    QStringList names;
    const char* oldText;
    const char* newName;  // nullptr: unchanged
    const char* newText;
    QStringList tables;  // names quoted in the second form
};

// Puts double quotes around table names that stand as whole words. The match is case-sensitive and
// needs a space in front, so in "FROM bauteilvariante v ... k.BauteilVariante_ID" only the table
// name after FROM is quoted.
QString quoteTables(QString text, const QStringList& tables) {
    for (const QString& t : tables) text.replace(QLatin1Char(' ') + t + QLatin1Char(' '), QStringLiteral(" \"") + t + QStringLiteral("\" "));
    // The first loop needs a space on both sides and so misses a name that ends the statement, as
    // in "SELECT COUNT(ID) FROM bauteillager". This loop handles that position.
    for (const QString& t : tables)
        if (text.endsWith(QLatin1Char(' ') + t)) text = text.left(text.size() - t.size()) + QLatin1Char('"') + t + QLatin1Char('"');
    return text;
}

// Info statistics rows that counted in the old stock table read the new tables.
void rewriteInfoStatistics(UpdateStepFrame& frame, TZConnection& conn) {
    struct Row {
        qint64 id;
        int valInt;
        QString name, text, memo;
    };
    // The rows are copied out first, since the UPDATE below writes to the param table that is
    // being read here.
    std::vector<Row> rows;
    {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
        q->SQL().SetText(QStringLiteral("SELECT * FROM param WHERE ParNr=20"));
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            rows.push_back({q->FieldByName(QStringLiteral("ID"))->AsLargeInt(), q->FieldByName(QStringLiteral("ValInt"))->AsInteger(),
                            q->FieldByName(QStringLiteral("ParName"))->AsString(), q->FieldByName(QStringLiteral("ValText"))->AsString(),
                            q->FieldByName(QStringLiteral("ValMemo"))->AsString()});
        q->Close();
    }
    // Leaves before the log line, so a database without statistics rows gets no message about
    // them.
    if (rows.empty()) return;
    frame.Log(QStringLiteral("Update Info-Statistik..."));
    const InfoRule rules[] = {
        {2, {QStringLiteral("Summe Lager/Gehäuse:"), QStringLiteral("Summe Gehäuse/Lager:")}, "SELECT COUNT(ID) FROM bauteillager",
         "Summe Varianten:", "SELECT COUNT(ID) FROM bauteilvariante", {QStringLiteral("bauteilvariante")}},
        {3, {QStringLiteral("Menge Bauteile:")}, "SELECT SUM(Menge) FROM bauteillager", nullptr, "SELECT SUM(Menge) FROM bauteilkiste",
         {QStringLiteral("bauteilkiste")}},
        {4, {QStringLiteral("Lagerwert (Menge*EPreis):")}, "SELECT SUM(EPreis * Menge) FROM bauteillager", nullptr,
         "SELECT SUM(v.EPreis * k.Menge) FROM bauteilvariante v LEFT JOIN bauteilkiste k ON (k.BauteilVariante_ID = v.ID)",
         {QStringLiteral("bauteilvariante"), QStringLiteral("bauteilkiste")}},
    };
    for (const InfoRule& r : rules) {
        // Only the first row with this ValInt is looked at. If its name does not fit, the rule is
        // dropped even when a later row has the same ValInt.
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.valInt == r.valInt; });
        if (it == rows.end()) continue;
        // Names are compared without regard to case, and a rule may list several spellings, as the
        // first one does for "Lager/Gehäuse" and "Gehäuse/Lager".
        const bool nameFits = std::any_of(r.names.begin(), r.names.end(),
                                          [&](const QString& n) { return it->name.compare(n, Qt::CaseInsensitive) == 0; });
        if (!nameFits) continue;
        const QString plainOld = QLatin1String(r.oldText);
        // The old statement may be stored plain or with its table name quoted. The new text is
        // written in the form that was found, and any other statement, for instance one edited by
        // a user, is left alone.
        const QString quotedOld = quoteTables(plainOld, {QStringLiteral("bauteillager")});
        const QString current = it->text.trimmed();
        QString newText;
        if (current == plainOld)
            newText = QLatin1String(r.newText);
        else if (current == quotedOld)
            newText = quoteTables(QLatin1String(r.newText), r.tables);
        else
            continue;
        // ValMemo follows the new statement only when it held the same text as ValText, apart from
        // outer spaces. A memo with its own content is kept.
        const QString memo = it->memo.trimmed() == it->text.trimmed() ? newText : it->memo;
        conn.ExecSQL(QStringLiteral("UPDATE param SET ParName= :n, ValText= :t, ValMemo= :m WHERE ID= :id"),
                     {{QStringLiteral("n"), r.newName ? QString::fromUtf8(r.newName) : it->name},
                      {QStringLiteral("t"), newText},
                      {QStringLiteral("m"), memo},
                      {QStringLiteral("id"), it->id}});
    }
}

}  // namespace

// Turns the old stock table bauteillager into bauteilvariante and moves its quantities into
// bauteilkiste. The order matters: the table is renamed before columns are added to it, link
// columns are renamed before new ones are placed after them, and the stock columns are dropped
// only after their values were moved.
void Update66(TZConnection& conn, int type) {
    UpdateStepFrame frame(conn, type, 66);
    auto q = stepQuery(conn);
    // Creates only what is missing. bauteilkiste has to be there before its link column is renamed
    // and before moveStockIntoBoxes inserts into it.
    for (const char* t : {"bauteilverwandt", "bauteilkiste", "opl"})
        if (!TableExists(*q, QLatin1String(t), type)) CreateTable(*q, QLatin1String(t), type);
    frame.Reconnect();
    frame.Advance();
    // The table is missing under its old name if it was renamed before, and the DELETE would then
    // fail.
    if (TableExists(*q, QStringLiteral("bauteillager"), type))
        ExecQuerySQL(*q, QStringLiteral("DELETE FROM bauteillager WHERE Bauteil_ID=0"));
    frame.Advance();
    RenameTable(*q, QStringLiteral("bauteillager"), QStringLiteral("bauteilvariante"), type);
    frame.Reconnect();
    frame.Advance();
    // The shared array is cut by position: its first two entries belong to adr, the rest to
    // bauteil and bauteilvariante. An entry inserted at the front moves that cut.
    const std::span<const Column> shared(kColumns66And69);
    addColumns(*q, type, shared.first(2));
    static const Column variantLinks[] = {
        {"bauteilvariante", "BauteilVerwandt_ID", "INTEGER", "Adr_ID", true, nullptr},
        {"bauteilvariante", "Pinout", "VARCHAR(50)", "SMD_Text", true, nullptr},
    };
    addColumns(*q, type, variantLinks);
    addColumns(*q, type, shared.subspan(2));
    // Verwandt does not allow NULL, so it brings the default 1, which gives existing projektpos
    // rows a value.
    static const Column cols[] = {
        {"gehause", "LibraryRef", "JSON", "Library", true, nullptr},
        {"projektpos", "Verwandt", "INTEGER", "SMD", false, "1"},
    };
    addColumns(*q, type, cols);
    addColumns(*q, type, kPriceColumns);
    frame.Advance();
    // notNull states whether the renamed column refuses NULL. The helper takes the opposite flag,
    // hence the negation in the call below.
    struct Renamed {
        const char* table;
        bool notNull;
    };
    static const Renamed renamed[] = {{"bauteiladr", false}, {"bauteilkiste", true},   {"bauteilbewegung", true},
                                      {"bestellen", false},  {"projekt", false},       {"projektpos", false},
                                      {"projektversion", false}, {"projektdoku", false}, {"projekteinzel", false},
                                      {"kostenpos", false},  {"storeteile", false}};
    for (const Renamed& r : renamed)
        RenameField(*q, QLatin1String(r.table), QStringLiteral("BauteilLager_ID"), QStringLiteral("BauteilVariante_ID"),
                    QStringLiteral("INTEGER"), type, !r.notNull);
    frame.Advance();
    // Old and new name are the same here and in the translate loop, so nothing is renamed: the
    // call is there to give the column the stated type.
    RenameField(*q, QStringLiteral("tree_typ"), QStringLiteral("ID_ID"), QStringLiteral("ID_ID"), QStringLiteral("INTEGER"), type);
    for (const char* c : {"Current", "DE", "DE_Waren", "EN", "ES", "FR", "IT", "NL", "PL", "RU"})
        RenameField(*q, QStringLiteral("translate"), QLatin1String(c), QLatin1String(c), QStringLiteral("TEXT"), type);
    frame.Advance();
    // Several of these columns are placed after BauteilVariante_ID, a name that exists only since
    // the renames above. bauteilbewegung.BauteilKiste_ID must be present before moveStockIntoBoxes
    // fills it.
    static const Column boxColumns[] = {
        {"bestellen", "BauteilKiste_ID", "INTEGER", "BauteilVariante_ID", true, nullptr},
        {"bestellen", "Fracht", "VARCHAR(50)", "Auftrag", true, nullptr},
        {"bauteilbewegung", "BauteilKiste_ID", "INTEGER", "BauteilVariante_ID", true, nullptr},
        {"bauteilbewegung", "Fracht", "VARCHAR(50)", "Grund", true, nullptr},
        {"bauteilbewegung", "EPreis", "DOUBLE", "Menge", true, nullptr},
        {"projekt", "Kiste_ID", "INTEGER", "BauteilVariante_ID", true, nullptr},
    };
    addColumns(*q, type, boxColumns);
    RenameField(*q, QStringLiteral("projekteinzel"), QStringLiteral("Projekt_ID"), QStringLiteral("Projekt_ID"), QStringLiteral("INTEGER"),
                type);
    frame.Advance();
    // storeteile refers to storeuser through StoreUser_ID, so it is dropped first and created
    // last. The contents of both tables are discarded.
    DropTable(*q, QStringLiteral("storeteile"), type);
    DropTable(*q, QStringLiteral("storeuser"), type);
    CreateTable(*q, QStringLiteral("storeuser"), type);
    CreateTable(*q, QStringLiteral("storeteile"), type);
    frame.Reconnect();
    frame.Advance();
    // Kiste_ID serves as the sign that bauteilvariante still carries stock. Without it there is
    // nothing to move, and the SELECT inside moveStockIntoBoxes would fail on the missing column.
    if (TableFieldExists(*q, QStringLiteral("bauteilvariante"), QStringLiteral("Kiste_ID"), type)) {
        moveStockIntoBoxes(frame, conn);
        // SQL Server refuses to drop a column while an index uses it, so the two indexes go first.
        // Their names still begin with bauteillager because they were made under the old table
        // name.
        if (IsMsSQLFamily(type)) {
            DropIndex(*q, QStringLiteral("bauteilvariante"), QStringLiteral("Kiste_ID"), QStringLiteral("bauteillager_Kiste_ID_IX"), type);
            DropIndex(*q, QStringLiteral("bauteilvariante"), QStringLiteral("Lagernr"), QStringLiteral("bauteillager_Lagernr_IX"), type);
        }
        for (const char* c : {"Kiste_ID", "Menge", "MengeV", "MengeMin", "Haltbar", "Lagernr"})
            DropField(*q, QStringLiteral("bauteilvariante"), QLatin1String(c), type);
    } else {
        // These two calls stand in for the two inside moveStockIntoBoxes, so the frame has
        // advanced equally far on either path.
        frame.Advance();
        frame.Advance();
    }
    frame.Advance();
    // Every listed table that has an ID column is visited; the generated block itself skips those
    // that already have a primary key. The name is lowered for the lookup in information_schema.
    if (type == dbtPostgreSQL) {
        InitTableList();
        for (const QString& t : TableList())
            if (TableFieldExists(*q, t, QStringLiteral("ID"), type)) CreatePrimaryKey(*q, t.toLower());
    }
    frame.Advance();
    // Comes after the stock has moved, since the new statements read bauteilvariante and
    // bauteilkiste.
    rewriteInfoStatistics(frame, conn);
    frame.Advance();
    if (IsMsSQLFamily(type)) CheckMsSQLFields(*q, type);
    frame.Advance();
    // Closes the step's transaction. What follows is no longer undone by a rollback, so nothing
    // that the new schema depends on may be placed below this line.
    frame.End();
    if (type == dbtSQLite) {
        // Compaction cannot run inside a transaction: it follows the step's commit.
        VaccumDB(*q, type);
    }
    frame.Advance();
    if (!TableFile.isEmpty() && QFile::exists(TableFile)) QFile::remove(TableFile);
    frame.Advance();
}

// Prepares the tables for foreign keys and then creates them. Rows with empty links are removed
// first, then integrity is checked, then indexes are built, and the keys come last, because a
// database rejects a key that existing rows violate.
void Update67(TZConnection& conn, int type) {
    UpdateStepFrame frame(conn, type, 67);
    auto q = stepQuery(conn);
    if (hasRows(conn, QStringLiteral("SELECT ID FROM bauteilbewegung WHERE BauteilVariante_ID=0"))) {
        frame.Log(QStringLiteral("Delete from bauteilbewegung where BauteilVariante_ID=0"));
        ExecQuerySQL(*q, QStringLiteral("DELETE FROM bauteilbewegung WHERE BauteilVariante_ID=0"));
    }
    // The same condition is used for the test and for the DELETE, so the two cannot drift apart. A
    // bauteiladr row is dropped if just one of its three links is 0 or NULL.
    const QString adrWhere = QStringLiteral("WHERE BauteilVariante_ID=0\n OR BauteilVariante_ID IS NULL\n"
                                            " OR Bauteil_ID=0 OR Bauteil_ID IS NULL\n OR Adr_ID=0 OR Adr_ID IS NULL");
    if (hasRows(conn, QStringLiteral("SELECT ID FROM bauteiladr ") + adrWhere)) {
        frame.Log(QStringLiteral("Delete from bauteiladr where BauteilVariante_ID=0 OR Bauteil_ID=0"));
        ExecQuerySQL(*q, QStringLiteral("DELETE FROM bauteiladr ") + adrWhere);
    }
    // 0 is what step 66 writes for stock without a box. A foreign key lets NULL pass, while 0
    // would need a box with that ID.
    if (hasRows(conn, QStringLiteral("SELECT ID FROM bauteilkiste WHERE Kiste_ID=0"))) {
        frame.Log(QStringLiteral("Update bauteilkiste where Kiste_ID=0"));
        ExecQuerySQL(*q, QStringLiteral("UPDATE bauteilkiste SET Kiste_ID=NULL WHERE Kiste_ID=0"));
    }
    frame.Advance();
    // A result of true means that nothing had to be repaired. Either result lets the step go on;
    // only an exception stops it.
    const bool fine = CheckIntegrity(*q, type);
    frame.Log(fine ? QStringLiteral("CheckIntegrity -> IO") : QStringLiteral("CheckIntegrity -> Fixed"));
    frame.Advance();
    // These two indexes are removed before CreateAllIndex runs, so it does not meet their old
    // definitions.
    DropIndex(*q, QStringLiteral("adr"), QStringLiteral("Bezeichnung"), QStringLiteral("Adr_Bezeichnung_IX"), type);
    DropIndex(*q, QStringLiteral("kosten"), QStringLiteral("Bezeichnung"), QStringLiteral("kosten_Bezeichnung_IX"), type);
    frame.Advance();
    CreateAllIndex(*q, type);
    frame.Advance();
    CreateAllForeignKeys(*q, type);
    frame.Advance();
    frame.End();
    // Reached only if nothing above threw, so a failed step leaves this value as it was.
    PendingHelpContext = 4;
}

// Repeats parts of step 66 for databases that start later. Example: build 0x20200 is past the
// limits of steps 66 and 67, so this is its first step and the price columns may still be missing.
void Update68(TZConnection& conn, int type) {
    UpdateStepFrame frame(conn, type, 68);
    auto q = stepQuery(conn);
    addColumns(*q, type, kPriceColumns);
    frame.Advance();
    RenameField(*q, QStringLiteral("projekteinzel"), QStringLiteral("Projekt_ID"), QStringLiteral("Projekt_ID"), QStringLiteral("INTEGER"),
                type);
    frame.Advance();
    frame.End();
}

// build is the number read before the first step ran, not the version written by the step before
// this one. RegisterUpgradeSteps supplies it.
void Update69(TZConnection& conn, int type, int build) {
    UpdateStepFrame frame(conn, type, 69);
    auto q = stepQuery(conn);
    addColumns(*q, type, kColumns66And69);
    // Only for a database that started at exactly this build is LibraryRef dropped, so that the
    // next line creates it afresh as JSON. Its contents are lost in that case.
    if (build == 0x21408) DropField(*q, QStringLiteral("gehause"), QStringLiteral("LibraryRef"), type);
    addColumn(*q, type, {"gehause", "LibraryRef", "JSON", "Library", true, nullptr});
    if (type == dbtMySQL) RenameField(*q, QStringLiteral("foto"), QStringLiteral("Bild"), QStringLiteral("Bild"), QStringLiteral("BLOB"), type);
    frame.Advance();
    // The Handbuch column tells the current shape of storeuser from the earlier one. If it is
    // missing, both store tables are rebuilt and their rows are discarded.
    if (!TableFieldExists(*q, QStringLiteral("storeuser"), QStringLiteral("Handbuch"), type)) {
        // The keys are removed before the tables so that they cannot block the drops.
        for (const char* c : {"StoreUser_ID", "Bauteil_ID", "BauteilVariante_ID"})
            DropForeignKey(*q, QStringLiteral("storeteile"), QLatin1String(c), type);
        DropTable(*q, QStringLiteral("storeteile"), type);
        DropTable(*q, QStringLiteral("storeuser"), type);
        CreateTable(*q, QStringLiteral("storeuser"), type);
        CreateTable(*q, QStringLiteral("storeteile"), type);
        // Needs both tables: storeuser is the target of the key and was created first.
        CreateForeignKey(*q, QStringLiteral("storeteile"), QStringLiteral("StoreUser_ID"), QStringLiteral("storeuser"),
                         QStringLiteral("ID"), fkaRestrict, fkaCascade, type);
    }
    frame.Advance();
    frame.End();
}

void Update70(TZConnection& conn, int type) {
    UpdateStepFrame frame(conn, type, 70);
    auto q = stepQuery(conn);
    // The order carries chains such as VLibrary, VInfo, VBezKurz, where each column is placed
    // after the one added just before it.
    static const Column cols[] = {
        {"adr", "EPreis", "DOUBLE", "IBAN", true, nullptr},
        {"adr", "VPreis", "DOUBLE", "EPreis", true, nullptr},
        {"adr", "TecData", "JSON", "ZType", true, nullptr},
        {"bauteilvariante", "EAN", "VARCHAR(40)", "Barcode", true, nullptr},
        {"bauteilvariante", "VerwandtPrio", "INTEGER", "LibraryRef", true, nullptr},
        {"bauteilkiste", "Einzel", "INTEGER", "Status", true, "0"},
        {"bauteiladr", "WDatum", "DATE", "Bemerkung", true, nullptr},
        {"tree_typ", "VLibrary", "VARCHAR(70)", "Bemerkung", true, nullptr},
        {"tree_typ", "VInfo", "VARCHAR(255)", "VLibrary", true, nullptr},
        {"tree_typ", "VBezKurz", "VARCHAR(70)", "VInfo", true, nullptr},
        {"projekt", "BKiste_ID", "INTEGER", "Kiste_ID", true, nullptr},
        {"projekt", "BKisteStatus", "INTEGER", "Termin", true, nullptr},
        {"projekt", "TecData", "JSON", "Variante", true, nullptr},
        {"kiste", "Status", "INTEGER", "Nummer", true, nullptr},
        {"kosten", "Handbuch", "VARCHAR(250)", "DAbnahme", true, nullptr},
        {"kostenpos", "Handbuch", "VARCHAR(250)", "DLief", true, nullptr},
        {"wissen", "TecData", "JSON", "Handbuch", true, nullptr},
    };
    for (const Column& c : cols) addColumn(*q, type, c);
    frame.Advance();
    // Flags left NULL by older versions read as 0; inside the step's transaction so the
    // version row never claims a step whose rows were not cleaned.
    conn.ExecSQL(QStringLiteral("UPDATE bauteilkiste SET Einzel=0 WHERE Einzel IS NULL"));
    // kiste.Status, like projekt.BKisteStatus below, is added without a default, so rows that
    // existed before hold NULL until these statements run.
    conn.ExecSQL(QStringLiteral("UPDATE kiste SET Status=0 WHERE Status IS NULL"));
    conn.ExecSQL(QStringLiteral("UPDATE projekt SET BKisteStatus=0 WHERE BKisteStatus IS NULL"));
    frame.Advance();
    frame.End();
}

void Update71(TZConnection& conn, int type) {
    UpdateStepFrame frame(conn, type, 71);
    auto q = stepQuery(conn);
    // Status refuses NULL and therefore needs its default of 0 for the variants already stored.
    // PosY1 is placed after PosX1 and has to follow it.
    static const Column cols[] = {
        {"bauteilvariante", "Status", "INTEGER", "Bezeichnung", false, "0"},
        {"foto", "PosX1", "INTEGER", "PosY0", true, nullptr},
        {"foto", "PosY1", "INTEGER", "PosX1", true, nullptr},
        {"historie", "Projekteinzel_ID", "INTEGER", "ProjektPos_ID", true, nullptr},
    };
    for (const Column& c : cols) addColumn(*q, type, c);
    CreateIndex(*q, QStringLiteral("historie"), QStringLiteral("Projekteinzel_ID"), type);
    // From here on the step counts as done. If creating the key below fails, the new columns and
    // the index remain; the MS SQL family gets no key at all.
    frame.End();
    // the key comes after the step's commit, on the new column
    if (!IsMsSQLFamily(type))
        CreateForeignKey(*q, QStringLiteral("historie"), QStringLiteral("Projekteinzel_ID"), QStringLiteral("projekteinzel"),
                         QStringLiteral("ID"), fkaRestrict, fkaCascade, type);
}

void Update72(TZConnection& conn, int type) {
    UpdateStepFrame frame(conn, type, 72);
    auto q = stepQuery(conn);
    // Each new Status column is followed at once by an UPDATE that sets any remaining NULL to 0,
    // inside the same transaction as the version.
    addColumn(*q, type, {"adr", "Status", "INTEGER", "Bezeichnung", false, "0"});
    conn.ExecSQL(QStringLiteral("UPDATE adr SET Status=0 WHERE Status IS NULL"));
    addColumn(*q, type, {"gehause", "Status", "INTEGER", "Typ", false, "0"});
    conn.ExecSQL(QStringLiteral("UPDATE gehause SET Status=0 WHERE Status IS NULL"));
    frame.End();
}

void Update73(TZConnection& conn, int type) {
    UpdateStepFrame frame(conn, type, 73);
    auto q = stepQuery(conn);
    // Each entry is placed after the one before it, from TecData to VersatzRZ, so the array order
    // is also the column order.
    static const Column cols[] = {
        {"gehause", "TecData", "JSON", "SMD", true, nullptr},
        {"gehause", "VersatzX", "DOUBLE", "TecData", true, nullptr},
        {"gehause", "VersatzY", "DOUBLE", "VersatzX", true, nullptr},
        {"gehause", "VersatzZ", "DOUBLE", "VersatzY", true, nullptr},
        {"gehause", "VersatzRZ", "DOUBLE", "VersatzZ", true, nullptr},
    };
    for (const Column& c : cols) addColumn(*q, type, c);
    frame.End();
}

void Update74(TZConnection& conn, int type) {
    UpdateStepFrame frame(conn, type, 74);
    auto q = stepQuery(conn);
    // Unlike the Status columns of step 72 this one allows NULL, and no UPDATE follows, so code
    // that reads it must be ready for NULL.
    addColumn(*q, type, {"projekt", "Status", "INTEGER", "Termin", true, "0"});
    addColumn(*q, type, {"projekteinzel", "Kiste_ID", "INTEGER", "BauteilVariante_ID", true, nullptr});
    frame.End();
}

// Must run before CheckDBUpdate: a step that is due but not registered is treated as failed. The
// numbers have to match those in the step table of version.cpp.
void RegisterUpgradeSteps() {
    SetUpdateStep(66, Update66);
    SetUpdateStep(67, Update67);
    SetUpdateStep(68, Update68);
    // The lambda asks for the build when the step runs. At registration no check is under way and
    // CheckedBuild would give -1.
    SetUpdateStep(69, [](TZConnection& conn, int type) { Update69(conn, type, CheckedBuild()); });
    SetUpdateStep(70, Update70);
    SetUpdateStep(71, Update71);
    SetUpdateStep(72, Update72);
    SetUpdateStep(73, Update73);
    SetUpdateStep(74, Update74);
}

}  // namespace vorak
