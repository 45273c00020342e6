#pragma once
// Stock for the booking tests: variant V with rows A 10, B 6, C 50 ("Gesperrt"), D 50 (in
// the blocked box "Sperrkiste"), P 12 (in the project's box "Projektkiste") and Z 0; its
// related variants R (row E 5) and the labour-time K (row 100). Project "Lagerprojekt"
// (box "Projektkiste", 5 units open) with position T1 of V, Menge 2. IDs from 500 on.
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "ui/auswahl.h"

namespace vorak::test {

struct StockBookingFixture {
    static constexpr int Part = 500, V = 510, R = 511, K = 512;
    static constexpr qint64 Box = 520, Blocked = 521, ProjectBox = 522;
    static constexpr qint64 A = 531, B = 532, C = 533, D = 534, P = 535, E = 536, KRow = 537, Z = 538;
    static constexpr int Projekt = 540, T1 = 550;

    static void seed(const std::function<void(const QString&)>& exec) {
        const char* const rows[] = {
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (500, 1, 'Lagerteil')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Art, Status, SMD, Bezeichnung) "
            "VALUES (510, 500, 7, 0, 0, 0, 'V')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Art, Status, SMD, Bezeichnung) "
            "VALUES (511, 500, 7, NULL, 0, 0, 'R')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Art, Status, SMD, Bezeichnung) "
            "VALUES (512, 500, 7, 1, 0, 0, 'K')",
            "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (520, 'Box 1', 0)",
            "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (521, 'Sperrkiste', 8)",
            "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (522, 'Projektkiste', 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge, MengeV) "
            "VALUES (531, 500, 510, 520, 0, 10, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge, MengeV) "
            "VALUES (532, 500, 510, 520, 5, 6, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge, MengeV) "
            "VALUES (533, 500, 510, 520, 1, 50, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge, MengeV) "
            "VALUES (534, 500, 510, 521, 0, 50, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge, MengeV) "
            "VALUES (535, 500, 510, 522, 3, 12, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge, MengeV) "
            "VALUES (536, 500, 511, NULL, 0, 5, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge, MengeV) "
            "VALUES (537, 500, 512, 520, 0, 100, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge, MengeV) "
            "VALUES (538, 500, 510, 520, 0, 0, 0)",
            "INSERT INTO projekt (ID, Typ, Bezeichnung, Status, Kiste_ID, MengeOffen, Auftrag) "
            "VALUES (540, 0, 'Lagerprojekt', 0, 522, 5, 'A-540')",
            "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Status, SMD, Top, "
            "Verwandt, Menge) VALUES (550, 540, 500, 510, 'T1', NULL, 0, 1, 0, 2)",
        };
        for (const char* r : rows) exec(QString::fromUtf8(r));
    }
};

// Answers the storage-place picker from a queue (an empty entry or an empty queue cancels),
// keeps what it was asked and runs onPick while it is open.
class ScriptedStockPicker : public AuswahlPicker {
public:
    ScriptedStockPicker() { AuswahlPicker::setInstance(this); }
    ~ScriptedStockPicker() override { AuswahlPicker::setInstance(nullptr); }
    std::optional<TAuswahlParams> pick(const TAuswahlParams& p) override {
        asked.push_back(p);
        if (onPick) onPick();
        if (answers.empty()) return std::nullopt;
        const std::optional<qint64> a = answers.front();
        answers.pop_front();
        if (!a) return std::nullopt;
        TAuswahlParams r = p;
        r.BKisteID = int(*a);
        return r;
    }
    std::deque<std::optional<qint64>> answers;
    std::vector<TAuswahlParams> asked;
    std::function<void()> onPick;
};

}  // namespace vorak::test
