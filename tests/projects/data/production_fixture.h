/*
 * Seeds one small, fixed set of parts, variants, boxes, stock rows and a project through a
 * callback, and offers the same ids as constants for tests to check against. The struct holds no
 * state and knows no connection: the caller's exec runs the SQL texts, so the same data can go
 * into different database engines. Call seed first, on existing tables that do not yet hold these
 * ids; seedFinished then adds one more position to the project that seed made.
 */
#pragma once
// A product and a project for the production booking and the project-box moves:
// "Netzteil N" (851, 3 open units) builds the product "Netzteil" variant NT (821), which has
// one empty row in box "Fertigware". Positions: T1 V x2, T2 R x1 Verwandt, T3 V x3, T4 V x1
// status 5, T6 labour (own Art 1). V (822) has 12 + 8 in two boxes, R (823) 5 in one, R2
// (824) is related to R. The project's box "Projektkiste N" (905) has status 5, the
// assembler's box "Bestücker N" (906) status 7; both are empty.
#include <QString>
#include <functional>

namespace vorak::test {

struct ProductionFixture {
    // The ids stand twice, here and as digits inside the SQL texts, and nothing ties the two
    // together. A changed id has to follow in both places and in the rows that refer to it: 822,
    // for instance, also appears in the stock rows 932 and 933 and in T1, T3, T4 and T5.
    static constexpr qint64 Projekt = 851, Produkt = 811, NT = 821, V = 822, R = 823, R2 = 824, L = 825;
    static constexpr qint64 TeilV = 812, TeilR = 813, TeilL = 814;
    static constexpr qint64 Fertigware = 901, Regal1 = 902, Regal2 = 903, BoxR = 904, ProjBox = 905, BestBox = 906;
    // RowR and RowR2 lie in the same box, 904, with 5 and 6 pieces, so a box id alone does not
    // identify a stock row there.
    static constexpr qint64 RowNT = 931, RowV1 = 932, RowV2 = 933, RowR = 934, RowR2 = 935;
    // T5 has a row only after seedFinished; seed alone leaves 865 free.
    static constexpr qint64 T1 = 861, T2 = 862, T3 = 863, T4 = 864, T5 = 865, T6 = 866;

    static void seed(const std::function<void(const QString&)>& exec) {
        // Parents come before children: type and relation, parts, variants, boxes, stock rows,
        // project, positions. Adjacent literals without a comma between them form one statement,
        // so a lost comma would merge two inserts. T1 has a NULL status on purpose of coverage: it
        // still counts for production, where one unit of the project takes 2 + 3 = 5 V and 1 R.
        const char* const rows[] = {
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (41, 'Baugruppen')",
            "INSERT INTO bauteilverwandt (ID, Bezeichnung) VALUES (7, 'Widerstände')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (811, 41, 'Netzteil')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (812, 41, 'Kondensator')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (813, 41, 'Widerstand')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (814, 41, 'Arbeitszeit')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, Art, Bezeichnung) VALUES (821, 811, 0, 0, 'NT')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, Art, Bezeichnung) VALUES (822, 812, 0, 0, 'V')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Status, Art, Bezeichnung) "
            "VALUES (823, 813, 7, 0, 0, 'R')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Status, Art, Bezeichnung) "
            "VALUES (824, 813, 7, 0, 0, 'R2')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, Art, Bezeichnung) VALUES (825, 814, 0, 1, 'Montage')",
            "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (901, 'Fertigware', 0)",
            "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (902, 'Regal 1', 0)",
            "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (903, 'Regal 2', 0)",
            "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (904, 'Box R', 0)",
            "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (905, 'Projektkiste N', 5)",
            "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (906, 'Bestücker N', 7)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge, MengeV) "
            "VALUES (931, 811, 821, 901, 0, 0, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge, MengeV) "
            "VALUES (932, 812, 822, 902, 0, 12, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge, MengeV) "
            "VALUES (933, 812, 822, 903, 0, 8, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge, MengeV) "
            "VALUES (934, 813, 823, 904, 0, 5, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge, MengeV) "
            "VALUES (935, 813, 824, 904, 0, 6, 0)",
            "INSERT INTO projekt (ID, Typ, Bezeichnung, Status, MengeOffen, MengeFertig, Bauteil_ID, BauteilVariante_ID, "
            "Kiste_ID, BKiste_ID) VALUES (851, 0, 'Netzteil N', 0, 3, 0, 811, 821, 905, 906)",
            "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Status, SMD, Top, "
            "Verwandt, Art, Menge, GPreis) VALUES (861, 851, 812, 822, 'T1', NULL, 1, 1, 0, 0, 2, 1.5)",
            "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Status, SMD, Top, "
            "Verwandt, Art, Menge, GPreis) VALUES (862, 851, 813, 823, 'T2', 1, 0, 0, 1, 0, 1, 0.5)",
            "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Status, SMD, Top, "
            "Verwandt, Art, Menge, GPreis) VALUES (863, 851, 812, 822, 'T3', 2, 0, 1, 0, 0, 3, 2)",
            "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Status, SMD, Top, "
            "Verwandt, Art, Menge, GPreis) VALUES (864, 851, 812, 822, 'T4', 5, 0, 0, 0, 0, 1, 7)",
            "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Status, SMD, Top, "
            "Verwandt, Art, Menge, GPreis) VALUES (866, 851, 814, 825, 'T6', 0, 0, 0, 0, 1, 2, 30)",
        };
        // The texts contain umlauts, as in "Bestücker N", so they are decoded as UTF-8 before they
        // reach exec.
        for (const char* r : rows) exec(QString::fromUtf8(r));
    }
    // T5: V x1, already booked on its own ("fertig").
    static void seedFinished(const std::function<void(const QString&)>& exec) {
        // Needs the project and variant rows from seed. With T5 booked along, one unit of the
        // project takes 2 + 3 + 1 = 6 V instead of 5.
        exec(QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Status, "
                            "SMD, Top, Verwandt, Art, Menge, GPreis) VALUES (865, 851, 812, 822, 'T5', 3, 0, 0, 0, 0, 1, 1)"));
    }
};

}  // namespace vorak::test
