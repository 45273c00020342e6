#pragma once
// Database views for CAD programs: the SQL of one KiCad view per top-level part type, the
// KiCad database library file that names them ("Vorak.kicad_dbl"), and the SQL of the
// Altium view. The program only writes the SQL (into the SQL console) and the file; the
// user runs the SQL.
//
//   const int n = KiCadFootprintCount(MaxFootprintMembers(DB()));
//   for (qint64 top : tree.Children(0))
//       lines += KiCadViewSql(type, n, PathMacroTexts(ConfiguredMacroDirs()), tree.Text(top), TypeIdList(tree, top));
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "foundation/orderedjson.h"

namespace vorak {

class TZConnection;
class TTypTree;

// Which CAD items the export menu shows for a database type: Altium for MySQL/MariaDB,
// KiCad for that and SQLite, the separator above them when either shows.
struct TCadMenuItems {
    bool altium = false;
    bool kicad = false;
    bool separator = false;
};
TCadMenuItems CadMenuItems(int dbType);

// The largest member count of any stored package LibraryRef, at least 1. Throws Exception
// "LibraryRef is not JSON: gehause ID <id>" for the first package whose text does not parse.
int MaxFootprintMembers(TZConnection& conn);
// The footprint columns of the KiCad view: members + 3, at least 5.
int KiCadFootprintCount(int maxMembers);

// The directories behind the path macros, in the order the views replace them:
// ($H) ($L) ($P) ($G) ($D) ($F).
struct TMacroDirs {
    QString handbuch, lib, projekt, geraet, doku, bild;
};
TMacroDirs ConfiguredMacroDirs();
// The six REPLACE arguments "'($H)', x'…'" (the directory as a hex blob).
QStringList PathMacroTexts(const TMacroDirs& dirs);

// An identifier in backticks, every backtick in it doubled.
QString BacktickQuoted(const QString& name);
// "vorak_" + the type name in lower case (not quoted).
QString KiCadViewName(const QString& typeName);
// The type's ID, then every ID below it depth first (each node before its children), by ",".
QString TypeIdList(const TTypTree& tree, qint64 id);

// The view lines of one top-level type for SQLite (0) or MySQL/MariaDB (1); none otherwise.
QStringList KiCadViewSql(int dbType, int footprints, const QStringList& macroTexts, const QString& typeName,
                         const QString& idList);

// A technical-data name that fits into the JSON path literal '$."<name>"' of the view: no
// quote, double quote, backslash or control character.
bool UsableTecDataName(const QString& name);
// The lines of the Altium view with footprints + 1 footprint reference columns and one
// column per usable technical-data name; the names left out go to skipped.
QStringList AltiumViewSql(int footprints, const QStringList& macroTexts, const QStringList& tecDataNames,
                          QStringList* skipped = nullptr);

// What the library file says about the data source.
struct TKiCadSource {
    int dbType = 0;
    QString database;  // SQLite: the database file
    QString user;
    QString password;
};
// "DRIVER=SQLite3 ODBC Driver;DATABASE=" + the file; a file name holding ";", "{", "}" or
// leading or trailing blanks goes in braces with "}" doubled.
QString KiCadOdbcConnectionString(const QString& databaseFile);
// The document of "Vorak.kicad_dbl": one library per type name, in order.
OrderedJson KiCadLibraryDocument(const TKiCadSource& source, const QStringList& typeNames);
// The file's bytes: byte-order mark, the document indented by 2, a final line end.
QByteArray KiCadLibraryText(const OrderedJson& document);

inline constexpr const char* kKiCadLibraryFile = "Vorak.kicad_dbl";
inline constexpr const char* kKiCadLibraryOldFile = "Vorak_OLD.kicad_dbl";
// Puts bytes into dir + "Vorak.kicad_dbl" (mode 0600) and keeps the file it replaces as
// "Vorak_OLD.kicad_dbl". The new text goes into a temporary file of dir first; only when it
// is on disk are the old files rotated, so a failed write leaves both as they were. Throws
// Exception on failure. dir ends with "/".
void WriteKiCadLibraryFile(const QString& dir, const QByteArray& bytes);

}  // namespace vorak
