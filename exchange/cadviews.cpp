/*
 * Builds the SQL of database views that present the parts tables to KiCad and Altium, and writes
 * the KiCad library file that refers to such views. The view builders only return lines of SQL and
 * run nothing; their inputs come from the helpers here, with MaxFootprintMembers reading the
 * database for the footprint count and PathMacroTexts supplying the macro replacements.
 * KiCadLibraryDocument describes the views by the names and columns that KiCadViewSql gives them,
 * so both must change together. Its result passes through KiCadLibraryText to bytes, which
 * WriteKiCadLibraryFile swaps in while keeping the previous file.
 */
#include "exchange/cadviews.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <memory>
#include <unistd.h>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "foundation/configvalues.h"
#include "foundation/sqlliterals.h"
#include "foundation/uErrMessages.h"
#include "parts/typtree.h"

namespace vorak {

namespace {

QString n(int i) { return QString::number(i); }

// The six REPLACE calls around expr.
QString replaceMacros(const QString& expr, const QStringList& macroTexts) {
    // Each entry of macroTexts is a search and replacement pair, so two entries m1, v1 and m2, v2
    // give REPLACE(REPLACE(expr, m1, v1), m2, v2). The number of calls follows the list, which
    // must not be empty.
    return QStringLiteral("REPLACE(").repeated(int(macroTexts.size())) + expr + QStringLiteral(", ") +
           macroTexts.join(QStringLiteral("), ")) + QLatin1Char(')');
}

// The self join on BauteilVerwandt_ID finds the related variants for the Alternative column, and
// the grouping folds them back into one row per variant. A NULL Library or LibraryRef fails the
// comparison with '' and drops the variant, whereas a NULL Art has to be let in explicitly.
QStringList kicadTail(const QString& idList) {
    return {QStringLiteral(" FROM bauteil b"),
            QStringLiteral(" LEFT JOIN bauteilvariante v ON (v.Bauteil_ID=b.ID)"),
            QStringLiteral(" LEFT JOIN gehause g ON (g.ID=v.Gehause_ID)"),
            QStringLiteral(" LEFT JOIN adr a ON (a.ID=v.Adr_ID)"),
            QStringLiteral(" LEFT JOIN bauteilvariante c ON (c.BauteilVerwandt_ID=v.BauteilVerwandt_ID AND c.ID <> v.ID)"),
            QStringLiteral("WHERE v.Library <> '' AND v.LibraryRef <> '' AND (v.Art<>1 OR v.Art IS NULL)"),
            QStringLiteral(" AND b.tree_typ_ID IN (") + idList + QLatin1Char(')'),
            QStringLiteral("GROUP BY b.ID, v.ID, g.ID, a.ID"),
            QStringLiteral(";")};
}

// Gives '$."F1"' for F1. The member is not escaped, so AltiumViewSql first filters free names
// through UsableTecDataName.
QString jsonPath(const QString& member) { return QStringLiteral("'$.\"") + member + QStringLiteral("\"'"); }

}  // namespace

TCadMenuItems CadMenuItems(int dbType) {
    TCadMenuItems m;
    m.altium = dbType == dbtMySQL;
    m.kicad = m.altium || dbType == dbtSQLite;
    m.separator = m.altium || m.kicad;
    return m;
}

// The count is taken over the whole table, since a view has a fixed set of footprint members for
// all rows. Without any LibraryRef the result is 1; one that does not parse ends the call with its
// gehause ID in the message.
int MaxFootprintMembers(TZConnection& conn) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT ID, LibraryRef FROM gehause WHERE NOT LibraryRef IS NULL"));
    q->Open();
    int most = 1;
    for (q->First(); !q->Eof(); q->Next()) {
        const auto v = ParseOrderedJson(q->Fields(1)->AsString());
        if (!v) throw Exception(QStringLiteral("LibraryRef is not JSON: gehause ID ") + q->Fields(0)->AsString());
        // a stored array or number counts by its size, as the member count of an object does
        most = std::max(most, int(v->size()));
    }
    return most;
}

// Three spare members let footprints added later show up without a new view: 4 gives 7. The
// minimum of 5 also covers KiCadViewSql, which writes F1 and the last member separately and so
// needs at least 2.
int KiCadFootprintCount(int maxMembers) { return std::max(maxMembers + 3, 5); }

// The values are matched by position, so their order must follow the members of TMacroDirs.
TMacroDirs ConfiguredMacroDirs() {
    return {BauteilHandbuchDir, BauteilLibDir, ProjektHandbuchDir, GeraetHandbuchDir, DokuHandbuchDir, BildDir};
}

// Each text is one argument pair for replaceMacros: the quoted macro, a comma and the directory's
// UTF-8 bytes as SQLHexBlob writes them.
QStringList PathMacroTexts(const TMacroDirs& d) {
    const std::pair<const char*, const QString*> macros[] = {{"($H)", &d.handbuch}, {"($L)", &d.lib},
                                                             {"($P)", &d.projekt},  {"($G)", &d.geraet},
                                                             {"($D)", &d.doku},     {"($F)", &d.bild}};
    QStringList out;
    for (const auto& [macro, dir] : macros)
        out << QLatin1Char('\'') + QLatin1String(macro) + QStringLiteral("', ") + SQLHexBlob(dir->toUtf8());
    return out;
}

QString BacktickQuoted(const QString& name) {
    QString doubled = name;
    doubled.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + doubled + QLatin1Char('`');
}

// Both the view and the table entry of the library file take their name from here. Lower-casing
// means that type names have to differ in more than case to get separate views.
QString KiCadViewName(const QString& typeName) { return QStringLiteral("vorak_") + typeName.toLower(); }

// The type's own id comes first, so the list is never empty and IN (...) stays valid: 7 with
// descendants 12 and 15 gives 7,12,15.
QString TypeIdList(const TTypTree& tree, qint64 id) {
    QStringList ids{QString::number(id)};
    for (qint64 d : tree.Descendants(id)) ids << QString::number(d);
    return ids.join(QLatin1Char(','));
}

// The view's column list is matched to the SELECT items by position, so a column must be added at
// the same place in both, and in both dialects. A dbType other than SQLite or MySQL gives an empty
// list.
QStringList KiCadViewSql(int dbType, int footprints, const QStringList& macroTexts, const QString& typeName,
                         const QString& idList) {
    const QString view = BacktickQuoted(KiCadViewName(typeName));
    const QString datasheet = QStringLiteral(" CAST(") +
                              replaceMacros(QStringLiteral("IFNULL(v.Handbuch, b.Handbuch)"), macroTexts) +
                              QStringLiteral(" AS VARCHAR(255)) AS Datasheet");
    QStringList l;
    if (dbType == dbtSQLite) {
        // SQLite has no CREATE OR REPLACE VIEW, so the old view is dropped by a statement of its
        // own.
        l << QStringLiteral("DROP VIEW IF EXISTS ") + view << QStringLiteral(";")
          << QStringLiteral("CREATE VIEW IF NOT EXISTS ") + view + QStringLiteral(" (")
          << QStringLiteral(" ID, Description, DetailDescr, Comment, Value, MPN, Manufakturer, `Case`, SMD, Pins, "
                            "Symbol, Footprint, Alternative, Datasheet) AS")
          << QStringLiteral(" SELECT v.ID,")
          << QStringLiteral(" b.Bezeichnung AS Description, v.Bezeichnung AS DetailDescr, v.Bemerkung AS Comment,")
          << QStringLiteral(" IFNULL(IFNULL(IFNULL(v.BezKurz, v.Bezeichnung), v.ArtikelNr), b.Bezeichnung) AS Value,")
          << QStringLiteral(" v.ArtikelNr AS MPN, a.Bezeichnung AS Manufakturer, g.Bezeichnung AS `Case`, "
                            "IIF(g.SMD=1,'yes','no') AS SMD, g.Pins,")
          << QStringLiteral(" v.Library || ':' || v.LibraryRef AS Symbol,")
          << QStringLiteral(" JSON_EXTRACT(g.LibraryRef, ") + jsonPath(QStringLiteral("F1")) + QStringLiteral(") || ");
        // The semicolon sits inside IFNULL, so a missing member takes its separator along: F1 = A
        // and F3 = C give A;C. F1 has no IFNULL, so without it the whole Footprint is NULL. The
        // last member follows the loop because it ends the expression instead of continuing it.
        for (int i = 2; i < footprints; ++i)
            l << QStringLiteral("   IFNULL(';' || JSON_EXTRACT(g.LibraryRef, ") + jsonPath(QLatin1Char('F') + n(i)) +
                     QStringLiteral("), '') || ");
        l << QStringLiteral("   IFNULL(';' || JSON_EXTRACT(g.LibraryRef, ") + jsonPath(QLatin1Char('F') + n(footprints)) +
                 QStringLiteral("), '') AS Footprint,")
          << QStringLiteral(" GROUP_CONCAT(c.ArtikelNr, ' | ') AS Alternative,") << datasheet;
    } else if (dbType == dbtMySQL) {
        // MySQL's JSON_EXTRACT returns a string with its JSON quotes, which JSON_UNQUOTE takes
        // off; SQLite already returns plain text.
        const auto member = [](int i) {
            return QStringLiteral("JSON_UNQUOTE(JSON_EXTRACT(g.LibraryRef, ") + jsonPath(QLatin1Char('F') + n(i)) +
                   QStringLiteral("))");
        };
        l << QStringLiteral("CREATE OR REPLACE VIEW ") + view + QStringLiteral(" (")
          << QStringLiteral(" ID, Description, DetailDescr, `Comment`, Value, MPN, Manufakturer, `Case`, SMD, Pins, "
                            "Symbol, Footprint, Alternative, Datasheet) AS")
          << QStringLiteral(" SELECT v.ID,")
          << QStringLiteral(" b.Bezeichnung AS Description, v.Bezeichnung AS DetailDescr, v.Bemerkung AS `Comment`,")
          << QStringLiteral(" IFNULL(IFNULL(IFNULL(v.BezKurz, v.Bezeichnung), v.ArtikelNr), b.Bezeichnung) AS Value,")
          << QStringLiteral(" v.ArtikelNr AS MPN, a.Bezeichnung AS Manufakturer, g.Bezeichnung AS `Case`, "
                            "IF(g.SMD=1,'yes','no') AS SMD, g.Pins,")
          << QStringLiteral(" CONCAT(v.Library, ':', v.LibraryRef) AS Symbol,")
          << QStringLiteral(" CONCAT(") + member(1) + QLatin1Char(',');
        for (int i = 2; i < footprints; ++i) l << QStringLiteral("   IFNULL(CONCAT(';', ") + member(i) + QStringLiteral("), ''),");
        l << QStringLiteral("   IFNULL(CONCAT(';', ") + member(footprints) + QStringLiteral("), '')) AS Footprint,")
          << QStringLiteral(" CAST(GROUP_CONCAT(DISTINCT c.ArtikelNr SEPARATOR ' | ') AS VARCHAR(255)) AS Alternative,")
          << datasheet;
    } else {
        return {};
    }
    return l + kicadTail(idList);
}

// A name ends up in a JSON path between double quotes inside an SQL text between single quotes,
// where these characters would end or alter either one. A backtick may pass, because
// BacktickQuoted doubles it.
bool UsableTecDataName(const QString& name) {
    for (const QChar ch : name)
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('\\') || ch.unicode() < 32 ||
            ch.unicode() == 127)
            return false;
    return true;
}

// Here footprints counts the members after F1, unlike in KiCadViewSql: 2 gives the columns
// Footprint Ref 2 and 3, read from F2 and F3. Column list and SELECT are matched by position, so
// their two loops over footprints and over names must stay in step. Rejected names are appended to
// skipped if the caller passes it.
QStringList AltiumViewSql(int footprints, const QStringList& macroTexts, const QStringList& tecDataNames,
                          QStringList* skipped) {
    QStringList names;
    for (const QString& name : tecDataNames) {
        if (UsableTecDataName(name))
            names << name;
        else if (skipped)
            *skipped << name;
    }
    // No comma may follow the last column, so the fixed columns end with one only when names
    // follow, and the last name gets none.
    const auto comma = [](int i, int count) { return i + 1 < count ? QStringLiteral(",") : QString(); };
    const auto linkUrl = [&](const char* expr) {
        return QStringLiteral("  CAST(") + replaceMacros(QLatin1String(expr), macroTexts) + QStringLiteral(" AS VARCHAR(255)) AS ");
    };
    QStringList l;
    l << QStringLiteral("CREATE OR REPLACE VIEW `AltiumView` (")
      << QStringLiteral("  `ID`, `Part Number`, `Part Name`, `Library Path`, `Library Ref`,")
      << QStringLiteral("  `Footprint Path`, `Footprint Ref`,");
    for (int i = 1; i <= footprints; ++i) l << QStringLiteral("  `Footprint Ref ") + n(i + 1) + QStringLiteral("`,");
    l << QStringLiteral("  `Description`, `In Stock`,")
      << QStringLiteral("  `Comment`, `Wert`, `Manufacturer 1`, `Manufacturer Part Number 1`,")
      << QStringLiteral("  `ComponentLink1Description`, `ComponentLink1URL`, `ComponentLink2Description`, `ComponentLink2URL`,")
      << QStringLiteral("  `RoHS`, `Alternative`,")
      << QStringLiteral("  `Case/Package`, `Number of Pins`, `Weight`, `Price`") + (names.isEmpty() ? QString() : QStringLiteral(","));
    for (int i = 0; i < names.size(); ++i)
        l << QStringLiteral("  ") + BacktickQuoted(QStringLiteral("TD ") + names[i]) + comma(i, int(names.size()));
    // A part with a named variant reads as part | variant, otherwise as the part alone. The first
    // footprint falls back to the case's own name when LibraryRef is empty.
    l << QStringLiteral(") AS") << QStringLiteral("SELECT")
      << QStringLiteral("  CAST(v.ID AS VARCHAR(255)), CAST(v.ID AS VARCHAR(255)) AS `Part Number`,")
      << QStringLiteral("  CAST(IF(v.Bezeichnung IS NULL OR v.Bezeichnung='', b.Bezeichnung, CONCAT(b.Bezeichnung, ' | ', "
                        "v.Bezeichnung)) AS VARCHAR(255)) AS PartName,")
      << QStringLiteral("  CAST(v.Library AS VARCHAR(255)), CAST(v.LibraryRef AS VARCHAR(255)), CAST(g.Library AS "
                        "VARCHAR(255)) AS Footprint,")
      << QStringLiteral("  CAST(IF(g.LibraryRef IS NULL OR g.LibraryRef='', g.Bezeichnung, JSON_UNQUOTE(JSON_EXTRACT(g.LibraryRef, ") +
             jsonPath(QStringLiteral("F1")) + QStringLiteral("))) AS VARCHAR(255)) AS FootprintRef,");
    for (int k = 1; k <= footprints; ++k)
        l << QStringLiteral("  CAST(JSON_UNQUOTE(JSON_EXTRACT(g.LibraryRef, ") + jsonPath(QLatin1Char('F') + n(k + 1)) +
                 QStringLiteral(")) AS VARCHAR(255)) AS FootprintRef") + n(k + 1) + QLatin1Char(',');
    // the stock as a sum of its own: beside the related variants' join a joined sum would count
    // each stock row once per related variant
    l << QStringLiteral("  CAST(v.Bemerkung AS VARCHAR(255)) AS Description, CAST((SELECT SUM(k.Menge) FROM bauteilkiste k "
                        "WHERE k.BauteilVariante_ID = v.ID) AS VARCHAR(255)) AS InStock,")
      << QStringLiteral("  CAST(v.BezKurz AS VARCHAR(255)) AS `Comment`, CAST(v.BezKurz AS VARCHAR(255)) AS `Wert`, "
                        "CAST(a.Bezeichnung AS VARCHAR(255)) AS Manufacturer1, CAST(v.ArtikelNr AS VARCHAR(255)) AS "
                        "ManufacturerPartNr1,")
      << QStringLiteral("  CAST(SUBSTRING_INDEX(SUBSTRING_INDEX(IFNULL(b.Handbuch, IFNULL(v.Handbuch, '')), '/', -1), "
                        "'\\\\', -1) AS VARCHAR(255)) AS Link1Desc,")
      << linkUrl("IFNULL(b.Handbuch, IFNULL(v.Handbuch, ''))") + QStringLiteral("Link1URL,")
      << QStringLiteral("  CAST(SUBSTRING_INDEX(SUBSTRING_INDEX(IFNULL(v.Handbuch, ''), '/', -1), '\\\\', -1) AS "
                        "VARCHAR(255)) AS Link2Desc,")
      << linkUrl("IFNULL(v.Handbuch, '')") + QStringLiteral("Link2URL,")
      << QStringLiteral("  CAST(CASE") << QStringLiteral("    WHEN v.RoHS=1 THEN 'Yes'")
      << QStringLiteral("    WHEN v.RoHS=2 THEN 'Yes-X'") << QStringLiteral("    WHEN v.RoHS=3 THEN 'No'")
      << QStringLiteral("    WHEN v.RoHS=4 THEN 'NV'") << QStringLiteral("    ELSE ''")
      << QStringLiteral("  END AS VARCHAR(255)) AS RoHS,")
      << QStringLiteral("  CAST(GROUP_CONCAT(DISTINCT c.Bezeichnung SEPARATOR ' | ') AS VARCHAR(255)) AS `Alternative`,")
      << QStringLiteral("  CAST(g.Bezeichnung AS VARCHAR(255)) AS `Case/Package`, CAST(g.Pins AS VARCHAR(255)), "
                        "CAST(v.Gewicht AS VARCHAR(255)),")
      << QStringLiteral("  CAST(v.EPreis AS VARCHAR(255))") + (names.isEmpty() ? QString() : QStringLiteral(","));
    // The TD_ aliases do not reach the outside: the view's column list above sets the names, with
    // a blank after TD.
    for (int i = 0; i < names.size(); ++i)
        l << QStringLiteral("  CAST(JSON_UNQUOTE(JSON_EXTRACT(v.TecData, ") + jsonPath(names[i]) +
                 QStringLiteral(")) AS VARCHAR(255)) AS ") + BacktickQuoted(QStringLiteral("TD_") + names[i]) +
                 comma(i, int(names.size()));
    l << QStringLiteral("FROM bauteilvariante v") << QStringLiteral("LEFT JOIN bauteil b ON (b.ID = v.Bauteil_ID)")
      << QStringLiteral("LEFT JOIN gehause g ON (g.ID = v.Gehause_ID)")
      << QStringLiteral("LEFT JOIN adr a ON (a.ID = v.Adr_ID)")
      << QStringLiteral("LEFT JOIN bauteilvariante c ON (c.BauteilVerwandt_ID=v.BauteilVerwandt_ID AND c.ID<>v.ID)")
      << QStringLiteral("GROUP BY v.ID, g.ID, b.ID, a.Bezeichnung");
    // Unlike the KiCad text this is a single statement without a closing semicolon line.
    return l;
}

// A semicolon would end the value and outer blanks could be lost, so such paths go in braces, with
// each closing brace doubled: a}b becomes {a}}b}.
QString KiCadOdbcConnectionString(const QString& databaseFile) {
    const bool braced = databaseFile.contains(QLatin1Char(';')) || databaseFile.contains(QLatin1Char('{')) ||
                        databaseFile.contains(QLatin1Char('}')) || databaseFile != databaseFile.trimmed();
    QString value = databaseFile;
    if (braced) value = QLatin1Char('{') + value.replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
    return QStringLiteral("DRIVER=SQLite3 ODBC Driver;DATABASE=") + value;
}

// MySQL is reached through a DSN with user and password, SQLite through a connection string with
// the file; the fields of the other way stay empty strings. As the document can hold a password,
// WriteKiCadLibraryFile limits the file to its owner.
OrderedJson KiCadLibraryDocument(const TKiCadSource& source, const QStringList& typeNames) {
    const bool mysql = source.dbType == dbtMySQL;
    const bool sqlite = source.dbType == dbtSQLite;
    OrderedJson doc = OrderedJson::object();
    doc["meta"] = OrderedJson::object();
    doc["meta"]["version"] = 0;
    doc["name"] = "Vorak Database Library";
    doc["description"] = "Vorak components";
    OrderedJson src = OrderedJson::object();
    src["type"] = "odbc";
    src["dsn"] = mysql ? "vorak_kicad" : "";
    src["username"] = mysql ? source.user.toStdString() : std::string();
    src["password"] = mysql ? source.password.toStdString() : std::string();
    src["timeout_seconds"] = 10;
    src["connection_string"] = sqlite ? KiCadOdbcConnectionString(source.database).toStdString() : std::string();
    doc["source"] = std::move(src);
    OrderedJson libraries = OrderedJson::array();
    for (const QString& type : typeNames) {
        OrderedJson lib = OrderedJson::object();
        lib["name"] = type.toStdString();
        lib["table"] = KiCadViewName(type).toStdString();
        // These three are column names of the view from KiCadViewSql; ID is the variant's ID.
        lib["key"] = "ID";
        lib["symbols"] = "Symbol";
        lib["footprints"] = "Footprint";
        OrderedJson fields = OrderedJson::array();
        // AddField: an empty name takes the column
        const auto addField = [&fields](const QString& column, const QString& name, bool onAdd, bool inChooser,
                                        bool showName) {
            OrderedJson f = OrderedJson::object();
            f["column"] = column.toStdString();
            f["name"] = (name.isEmpty() ? column : name).toStdString();
            f["visible_on_add"] = onAdd;
            f["visible_in_chooser"] = inChooser;
            f["show_name"] = showName;
            fields.push_back(std::move(f));
        };
        // Symbol and Footprint are absent because the entries above already name them. Of these
        // columns only Value shows when a part is placed, while the chooser shows them all.
        for (const char* column : {"ID", "Description", "DetailDescr", "Comment", "Value", "MPN", "Manufakturer", "Case",
                                   "SMD", "Pins", "Alternative", "Datasheet"})
            addField(QLatin1String(column), QString(), QLatin1String(column) == QLatin1String("Value"), true, false);
        lib["fields"] = std::move(fields);
        libraries.push_back(std::move(lib));
    }
    doc["libraries"] = std::move(libraries);
    return doc;
}

QByteArray KiCadLibraryText(const OrderedJson& document) {
    return QByteArray("\xEF\xBB\xBF") + WriteJsonPretty(document, 2).toUtf8() + '\n';
}

// The new content is complete on disk before any existing file is touched, so a failed write
// leaves the current library as it was. dir is joined to the names as it stands and must end with
// a separator; the temporary file lies there too, so that the final rename stays within one
// directory.
void WriteKiCadLibraryFile(const QString& dir, const QByteArray& bytes) {
    const QString target = dir + QLatin1String(kKiCadLibraryFile);
    const QString old = dir + QLatin1String(kKiCadLibraryOldFile);
    constexpr auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QTemporaryFile tmp(dir + QStringLiteral("Vorak.kicad_dbl.XXXXXX"));
    // the temporary file is made 0600 by QTemporaryFile
    if (!tmp.open()) throw Exception(QStringLiteral("Cannot write ") + target + QStringLiteral(": ") + tmp.errorString());
    // flush hands Qt's buffer to the system and fsync forces it to disk; in the other order the
    // sync could miss data.
    if (tmp.write(bytes) != bytes.size() || !tmp.flush() || ::fsync(tmp.handle()) != 0)
        throw Exception(QStringLiteral("Cannot write ") + target + QStringLiteral(": ") + tmp.errorString());
    tmp.setPermissions(owner);
    // QFile::rename does not overwrite, so the previous backup has to go before the current file
    // can take its name.
    if (QFileInfo::exists(old) && !QFile::remove(old)) throw Exception(QStringLiteral("Cannot delete ") + old);
    if (QFileInfo::exists(target)) {
        if (!QFile::rename(target, old)) throw Exception(QStringLiteral("Cannot rename ") + target + QStringLiteral(" to ") + old);
        QFile::setPermissions(old, owner);
    }
    // The target name is free by now. If this step fails, the former library is still there under
    // the old name.
    if (!tmp.rename(target)) throw Exception(QStringLiteral("Cannot write ") + target + QStringLiteral(": ") + tmp.errorString());
    // Until here an exception lets the destructor delete the temporary file; after the rename that
    // would delete the finished library.
    tmp.setAutoRemove(false);
}

}  // namespace vorak
