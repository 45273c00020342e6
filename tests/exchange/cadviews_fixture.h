#pragma once
// The CAD views' fixture: the type tree (roots "Halbleiter" with two levels below, "Passiv"
// with two sub-types, "Mechanik" alone), the macro directories, and rows for a database:
// packages with two members and none, variants that the views list and that they leave out.
// Shared by the logic tests and the window tests.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

#include "exchange/cadviews.h"
#include "parts/typtree.h"
#include "testutil.h"

namespace vorak::test {

inline TMacroDirs FixtureMacroDirs() {
    return {QStringLiteral("/srv/vorak/Handbuch"), QStringLiteral("/srv/vorak/Lib"),    QStringLiteral("/srv/vorak/Projekt"),
            QStringLiteral("/srv/vorak/Geraet"),   QStringLiteral("/srv/vorak/Doku"),   QStringLiteral("/srv/vorak/Bilder")};
}

// The same directories as the configuration file's lines.
inline QByteArray FixtureMacroIni() {
    return "[Bauteil]\nDefHandbuchDir=/srv/vorak/Handbuch\nDefLibDir=/srv/vorak/Lib\n"
           "[Projekt]\nDefHandbuchDir=/srv/vorak/Projekt\nGeraetDefHandbuchDir=/srv/vorak/Geraet\n"
           "DokuDefHandbuchDir=/srv/vorak/Doku\n"
           "[Programm]\nBildDir=/srv/vorak/Bilder\n";
}

inline std::vector<TypRow> FixtureTypeRows() {
    return {{1, 0, QStringLiteral("Halbleiter")}, {2, 1, QStringLiteral("Diode")},      {3, 2, QStringLiteral("Zener")},
            {4, 1, QStringLiteral("Transistor")}, {10, 0, QStringLiteral("Passiv")},    {11, 10, QStringLiteral("Widerstand")},
            {12, 10, QStringLiteral("Kondensator")}, {20, 0, QStringLiteral("Mechanik")}};
}

inline TTypTree FixtureTree() {
    TTypTree t;
    t.Build(FixtureTypeRows());
    return t;
}

// The type rows and the parts, in an order that foreign keys accept.
inline QStringList FixtureSeed() {
    QStringList sql;
    for (const TypRow& r : FixtureTypeRows())
        sql << QStringLiteral("INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (%1, %2, '%3')")
                   .arg(r.id)
                   .arg(r.parentId ? QString::number(r.parentId) : QStringLiteral("NULL"), r.text);
    sql << QStringLiteral("INSERT INTO adr (ID, Bezeichnung) VALUES (1, 'Vishay')")
        << QStringLiteral("INSERT INTO bauteilverwandt (ID, Bezeichnung) VALUES (5, 'R 10k')")
        << QStringLiteral("INSERT INTO gehause (ID, Bezeichnung, SMD, Pins, Library, LibraryRef) VALUES "
                          "(1, 'R0805', 1, 2, 'Pkg', '{\"F1\":\"fp1\",\"F2\":\"fp2\"}'), (2, 'Axial', 0, 2, NULL, NULL)")
        << QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Handbuch) VALUES "
                          "(100, 10, 'Widerstand 10k', '($H)/r10k.pdf'), (101, 11, 'R 22k', NULL), "
                          "(102, 12, 'C 100n', NULL), (103, 1, 'BC547', NULL), (104, 20, 'Schraube M3', NULL)")
        // 1000 with two related variants; 1001 a through-hole one; 1002 Art 1, 1003 and 1004
        // without symbol library or name: not listed
        << QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, BezKurz, ArtikelNr, Library, "
                          "LibraryRef, Gehause_ID, Adr_ID, BauteilVerwandt_ID, Art, RoHS, Handbuch) VALUES "
                          "(1000, 100, '0805 1%', '10k', 'X0', 'Device', 'R', 1, 1, 5, 0, 1, NULL), "
                          "(1001, 100, 'axial', NULL, 'A1', 'Device', 'R', 2, NULL, 5, NULL, 3, '($H)/axial.pdf'), "
                          "(1002, 100, 'alt', NULL, 'A2', 'Device', 'R', 1, NULL, 5, 1, NULL, NULL), "
                          "(1003, 100, 'nolib', NULL, 'N1', '', 'R', 1, NULL, NULL, NULL, NULL, NULL), "
                          "(1004, 100, 'noref', NULL, 'N2', 'Device', NULL, 1, NULL, NULL, NULL, NULL, NULL), "
                          "(1010, 101, NULL, NULL, 'B1', 'Device', 'R_Small', 1, NULL, NULL, NULL, 2, NULL), "
                          "(1020, 102, 'X7R', NULL, 'C1', 'Device', 'C', 1, NULL, NULL, NULL, NULL, NULL), "
                          "(1030, 103, NULL, NULL, 'T1', 'Transistor_BJT', 'BC547', 2, NULL, NULL, NULL, NULL, NULL), "
                          "(1040, 104, NULL, NULL, 'M1', 'Mechanical', 'Screw', NULL, NULL, NULL, NULL, NULL, NULL)");
    return sql;
}

inline QString CadDataPath(const QString& name) { return SourceDir() + QStringLiteral("/tests/exchange/data/") + name; }

inline QByteArray ReadCadData(const QString& name) {
    QFile f(CadDataPath(name));
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing ") + name.toUtf8() + '>';
    return f.readAll();
}

// Lines as the file holds them: each followed by a line feed.
inline QByteArray LinesText(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) out += l.toUtf8() + '\n';
    return out;
}

// The statements of view lines: the text between the lines that hold only ";" (the rest,
// without such a line, is one statement).
inline QStringList SqlStatements(const QStringList& lines) {
    QStringList out;
    QStringList current;
    for (const QString& l : lines) {
        if (l == QLatin1String(";")) {
            if (!current.isEmpty()) out << current.join(QLatin1Char('\n'));
            current.clear();
        } else {
            current << l;
        }
    }
    if (!current.isEmpty()) out << current.join(QLatin1Char('\n'));
    return out;
}

// Every view of the fixture tree for the database type, in tree order, as the handler
// builds it.
inline QStringList FixtureKiCadLines(int dbType, int footprints) {
    const TTypTree tree = FixtureTree();
    QStringList lines;
    for (qint64 top : tree.Children(0))
        lines += KiCadViewSql(dbType, footprints, PathMacroTexts(FixtureMacroDirs()), tree.Text(top), TypeIdList(tree, top));
    return lines;
}

}  // namespace vorak::test
