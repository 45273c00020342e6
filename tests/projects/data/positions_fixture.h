/*
 * Supplies the rows that tests write into their database before they query position lists. The
 * caller passes in a function that runs one SQL statement, and the seeding hands it the inserts
 * one by one, so this header needs no connection type. The part comes first, then its variants,
 * the stock rows and last the positions that refer to them. The named IDs repeat numbers written
 * inside the statements, so both have to be changed together.
 */
#pragma once
// Positions the position-list tests share, on "Netzteil Platine" (102) of the project
// fixture: assembly variants "A", "A|B", "AB", "B|A|C", "" and NULL, statuses NULL, 0, 3, 6,
// 8 and 9, SMD and side mixed. BC547B (211) and BC547C (212) are one related group with
// stock 11 and 4; BC557 (213) is alone in its group and has no stock. T5 has no part.
#include <QString>
#include <functional>

namespace vorak::test {

struct PositionFixture {
    // The project row is not inserted here; positions 701 to 706 carry this ID.
    static constexpr qint64 Projekt = 102;
    static constexpr qint64 BC547B = 211, BC547C = 212, BC557 = 213, Part = 411;

    static void seed(const std::function<void(const QString&)>& exec) {
        // The stock of 11 for BC547B is split over two rows, 5 with status 0 and 6 with status 8,
        // so a query that skips status 8 sees only 5. T6 asks for 11 of BC547C, which has 4. T5
        // leaves out part, variant and price, while T6 sets its price to NULL explicitly.
        const char* const rows[] = {
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (411, 1, 'Transistor')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Status, SMD, Bezeichnung) "
            "VALUES (211, 411, 1, 0, 0, 'BC547B')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Status, SMD, Bezeichnung) "
            "VALUES (212, 411, 1, 0, 0, 'BC547C')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Status, SMD, Bezeichnung) "
            "VALUES (213, 411, 2, 0, 0, 'BC557')",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Status, Menge) VALUES (611, 411, 211, 0, 5)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Status, Menge) VALUES (612, 411, 211, 8, 6)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Status, Menge) VALUES (613, 411, 212, 0, 4)",
            "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Variante, Status, SMD, "
            "Top, Verwandt, Menge, GPreis) VALUES (701, 102, 411, 211, 'T1', 'A', NULL, 1, 1, 0, 2, 1.5)",
            "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Variante, Status, SMD, "
            "Top, Verwandt, Menge, GPreis) VALUES (702, 102, 411, 212, 'T2', 'A|B', 0, 0, 0, 1, 1, 2.25)",
            "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Variante, Status, SMD, "
            "Top, Verwandt, Menge, GPreis) VALUES (703, 102, 411, 211, 'T3', 'AB', 3, NULL, 1, 0, 3, 4)",
            "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Variante, Status, SMD, "
            "Top, Verwandt, Menge, GPreis) VALUES (704, 102, 411, 213, 'T4', 'B|A|C', 6, 1, 0, 1, 5, 8)",
            "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Variante, Status, SMD, Top, Verwandt, Menge) "
            "VALUES (705, 102, 'T5', '', 8, 0, NULL, 0, 7)",
            "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Variante, Status, SMD, "
            "Top, Verwandt, Menge, GPreis) VALUES (706, 102, 411, 212, 'T6', NULL, 9, 1, 1, 0, 11, NULL)",
        };
        // The statements run in array order, and handling a failed one is up to the function
        // passed in.
        for (const char* r : rows) exec(QString::fromUtf8(r));
    }
};

}  // namespace vorak::test
