#pragma once
// Seam of the record picker TfrmAuswahl for picking a storage place of a variant
// (mode 9). Logic code asks AuswahlPicker::instance(); the window installs itself at
// start, tests install a scripted picker. Without one installed the pick is cancelled.
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vorak {

// What the picker returns for a storage place: the stock row and its box.
struct AuswahlStockPlace {
    qint64 BKisteID = 0;
    qint64 KisteID = 0;
};

class AuswahlPicker {
public:
    virtual ~AuswahlPicker() = default;
    // Mode 9: the stock rows of the variant (bauteilkiste joined with kiste); menge is
    // the quantity to be booked (shown beside each place's stock). nullopt = cancelled.
    virtual std::optional<AuswahlStockPlace> pickStockPlace(int bauteilId, int bauteilVarianteId, double menge);

    static AuswahlPicker& instance();
    static void setInstance(AuswahlPicker* picker);  // not owned; nullptr restores the default
};

// The list query of mode 9 with the parameter :BauteilVarianteID: the variant's stock
// rows with their box (KBez, KNummer, KPosX, KPosY, KLagerort, KFoto_ID).
QString AuswahlStockPlaceSql();

}  // namespace vorak
