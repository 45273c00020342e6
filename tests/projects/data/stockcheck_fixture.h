#pragma once
// The stock-check tests' data: the part "BC547" with the variants V (11), W (12) and X (13)
// of one related group and the labour variant L (14); boxes in "Lager A" and "Lager B",
// a blocked one, project A's assembler box (status 5) and another assembler box; the
// project A (3 open, Typ NULL), the device B (nothing open itself; version rows "2"/"B"
// with 2 open and "3" with 1 open), C (Geloescht 0, 1 open) and the deleted D. IDs from 11.
#include <QString>
#include <functional>

namespace vorak::test {

struct StockCheckFixture {
    static constexpr int V = 11, W = 12, X = 13, L = 14;
    static constexpr int A = 31, B = 41, B2 = 42, B3 = 43, C = 35, D = 36;
    static constexpr int KisteA = 21, KisteB = 22, Gesperrt = 23, BoxOfA = 24, OtherBox = 25, NoStatus = 26;

    static void seed(const std::function<void(const QString&)>& exec) {
        const char* const rows[] = {
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, BauteilVerwandt_ID, Bezeichnung) "
            "VALUES (11, 1, 0, 0, 0, 5, 'V')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, BauteilVerwandt_ID, Bezeichnung) "
            "VALUES (12, 1, 0, 0, 0, 5, 'W')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, BauteilVerwandt_ID, Bezeichnung) "
            "VALUES (13, 1, 0, 0, 0, 5, 'X')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, Bezeichnung) VALUES (14, 1, 0, 0, 1, 'L')",
            "INSERT INTO kiste (ID, Bezeichnung, Status, Lagerort) VALUES (21, 'Box A', 0, 'Lager A')",
            "INSERT INTO kiste (ID, Bezeichnung, Status, Lagerort) VALUES (22, 'Box B', 0, 'Lager B')",
            "INSERT INTO kiste (ID, Bezeichnung, Status, Lagerort) VALUES (23, 'Sperrkiste', 8, 'Lager A')",
            "INSERT INTO kiste (ID, Bezeichnung, Status, Lagerort) VALUES (24, 'Bestücker A', 5, 'Lager A')",
            "INSERT INTO kiste (ID, Bezeichnung, Status, Lagerort) VALUES (25, 'Bestücker X', 5, 'Lager A')",
            "INSERT INTO kiste (ID, Bezeichnung, Status, Lagerort) VALUES (26, 'Ohne Status', NULL, 'Lager A')",
            "INSERT INTO projekt (ID, Typ, Bezeichnung, MengeOffen, BKiste_ID) VALUES (31, NULL, 'A', 3, 24)",
            "INSERT INTO projekt (ID, Typ, Bezeichnung, MengeOffen, Geloescht) VALUES (35, 0, 'C', 1, 0)",
            "INSERT INTO projekt (ID, Typ, Bezeichnung, MengeOffen, Geloescht) VALUES (36, 0, 'D', 1, 1)",
            "INSERT INTO projekt (ID, Typ, Bezeichnung, MengeOffen) VALUES (41, 1, 'B', 0)",
            "INSERT INTO projektversion (ID, Projekt_ID, Bezeichnung, Version, Revision, Status) VALUES (51, 41, 'Erste', '2', 'B', 1)",
            "INSERT INTO projektversion (ID, Projekt_ID, Bezeichnung, Version, Status) VALUES (52, 41, 'Zweite', '3', 2)",
            "INSERT INTO projekt (ID, ID_ID_Version, ProjektVersion_ID, Typ, Bezeichnung, MengeOffen) VALUES (42, 41, 51, 1, 'B', 2)",
            "INSERT INTO projekt (ID, ID_ID_Version, ProjektVersion_ID, Typ, Bezeichnung, MengeOffen) VALUES (43, 41, 52, 1, 'B', 1)",
        };
        for (const char* r : rows) exec(QString::fromUtf8(r));
    }
    // A position row of a project (stamp 0: not stamped by a version).
    static QString pos(int id, int projekt, int vid, double menge, int verwandt, int status = 0,
                       const QString& variante = QString(), int stamp = 0) {
        return QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, ProjektVersion_ID, Bauteil_ID, BauteilVariante_ID, Menge, "
                              "Verwandt, Status, Variante, Geloescht) VALUES (%1, %2, %3, 1, %4, %5, %6, %7, %8, 0)")
            .arg(id)
            .arg(projekt)
            .arg(stamp > 0 ? QString::number(stamp) : QStringLiteral("NULL"))
            .arg(vid)
            .arg(menge)
            .arg(verwandt)
            .arg(status)
            .arg(variante.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + variante + QLatin1Char('\''));
    }
    // A stock row of a variant in a box (0: none).
    static QString stock(int id, int vid, int kiste, double menge, int status = 0, double mengeMin = 0) {
        return QStringLiteral("INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeMin, Status) "
                              "VALUES (%1, 1, %2, %3, %4, %5, %6)")
            .arg(id)
            .arg(vid)
            .arg(kiste > 0 ? QString::number(kiste) : QStringLiteral("NULL"))
            .arg(menge)
            .arg(mengeMin)
            .arg(status);
    }
    // An order line of a variant (projekt 0: none).
    static QString order(int id, int vid, double menge, int status, int archiv, int projekt) {
        return QStringLiteral("INSERT INTO bestellen (ID, Bauteil_ID, BauteilVariante_ID, Menge, Status, Archiv, Projekt_ID) "
                              "VALUES (%1, 1, %2, %3, %4, %5, %6)")
            .arg(id)
            .arg(vid)
            .arg(menge)
            .arg(status)
            .arg(archiv)
            .arg(projekt > 0 ? QString::number(projekt) : QStringLiteral("NULL"));
    }
};

}  // namespace vorak::test
