#pragma once
// The projects and devices the project tests share: "Netzteil" with "Netzteil Platine" >
// "Netzteil Kühlkörper" and "Netzteil Trafo"; "Verstärker" as a product whose variant
// has stock 10 and 1 and one single device; the device "Messgerät" with a child; version
// "Rev A" of "Netzteil" with its version row; an orphan whose parent is missing.
// IDs start at 101, so rows the program adds later never meet them.
#include <QString>
#include <functional>

namespace vorak::test {

struct ProjektFixture {
    static constexpr qint64 Netzteil = 101, Platine = 102, Kuehlkoerper = 103, Trafo = 104, Verstaerker = 105,
                            Messgeraet = 106, Sonde = 107, NetzteilRevA = 108, Waise = 109;
    static constexpr qint64 RevA = 301, Variante = 201, Bauteil = 401;

    static void seed(const std::function<void(const QString&)>& exec) {
        const char* const rows[] = {
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (401, 1, 'Verstärker-Modul')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Bezeichnung, ArtikelNr, ArtikelNr2) "
            "VALUES (201, 401, 0, 0, 'Standard', 'V-100', 'V-100-B')",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Status, Menge) VALUES (601, 401, 201, 0, 10)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Status, Menge) VALUES (602, 401, 201, 0, 1)",
            "INSERT INTO projekt (ID, Typ, Bezeichnung, Status) VALUES (101, 0, 'Netzteil', 0)",
            "INSERT INTO projekt (ID, ID_ID, Typ, Bezeichnung, Status) VALUES (102, 101, 0, 'Netzteil Platine', 0)",
            "INSERT INTO projekt (ID, ID_ID, Typ, Bezeichnung, Status) VALUES (103, 102, 0, 'Netzteil Kühlkörper', 0)",
            "INSERT INTO projekt (ID, ID_ID, Typ, Bezeichnung, Status, SNr) VALUES (104, 101, 0, 'Netzteil Trafo', 0, 'T-1')",
            "INSERT INTO projekt (ID, Typ, Bezeichnung, Status, Bauteil_ID, BauteilVariante_ID) "
            "VALUES (105, NULL, 'Verstärker', 0, 401, 201)",
            "INSERT INTO projekt (ID, Typ, Bezeichnung, Status) VALUES (106, 1, 'Messgerät', 0)",
            "INSERT INTO projekt (ID, ID_ID, Typ, Bezeichnung, Status) VALUES (107, 106, 1, 'Messgerät Sonde', 0)",
            "INSERT INTO projektversion (ID, Projekt_ID, Bezeichnung, Version, Revision, Status) "
            "VALUES (301, 101, 'Rev A', '1', 'A', 2)",
            "INSERT INTO projekt (ID, ID_ID_Version, ProjektVersion_ID, Typ, Bezeichnung, Status) "
            "VALUES (108, 101, 301, 0, 'Netzteil', 0)",
            "INSERT INTO projekt (ID, ID_ID, Typ, Bezeichnung, Status) VALUES (109, 999, 0, 'Waise', 0)",
            "INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung) VALUES (501, 105, 'Verstärker 1')",
        };
        for (const char* r : rows) exec(QString::fromUtf8(r));
    }
};

}  // namespace vorak::test
