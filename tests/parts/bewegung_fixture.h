#pragma once
// The stock fixture of the movement tests: variant V (rows A 10, B 1), U (row D 3),
// Z (row E 0), W (no rows), X (Art 1), R related to V (row C 4, another part).
#include "stock_fixture.h"

namespace vorak::test {

struct BewegungIds {
    static constexpr int P = 1, PR = 2;                                   // parts
    static constexpr int V = 10, U = 20, Z = 30, W = 40, X = 50, R = 60;  // variants
    static constexpr qint64 A = 1, B = 2, D = 3, E = 4, C = 5;            // stock rows
    static constexpr int Order = 100, Project = 200;
};

inline void fillBewegungFixture(StockDb& d) {
    d.createTables();
    d.exec("INSERT INTO bauteil (ID, Bezeichnung) VALUES (1, 'BC547'), (2, 'BC548')");
    d.exec("INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, BauteilVerwandt_ID) VALUES "
           "(10, 1, 'V', 0, 7), (20, 1, 'U', 0, NULL), (30, 1, 'Z', NULL, NULL), (40, 1, 'W', 0, NULL),"
           " (50, 1, 'X', 1, NULL), (60, 2, 'R', 0, 7)");
    d.exec("INSERT INTO kiste (ID, Bezeichnung) VALUES (1, 'Box 4'), (2, 'Regal 1')");
    d.exec("INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV, Lagernr, LagerPosX,"
           " LagerPosY) VALUES (1, 1, 10, 1, 10, 0, 'A3', 2, 5), (2, 1, 10, 2, 1, 0, NULL, 0, 0),"
           " (3, 1, 20, 1, 3, 0, NULL, 0, 0), (4, 1, 30, 1, 0, 0, NULL, 0, 0), (5, 2, 60, 2, 4, 0, NULL, 0, 0)");
    d.exec("INSERT INTO bestellen (ID, Auftrag, Status) VALUES (100, 'B-100', 0)");
    d.exec("INSERT INTO projekt (ID, Auftrag) VALUES (200, 'P-200')");
}

}  // namespace vorak::test
