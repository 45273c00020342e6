#include "ui/auswahl.h"

namespace vorak {

namespace {
AuswahlPicker g_defaultPicker;
AuswahlPicker* g_picker = nullptr;
}  // namespace

std::optional<AuswahlStockPlace> AuswahlPicker::pickStockPlace(int, int, double) { return std::nullopt; }

AuswahlPicker& AuswahlPicker::instance() { return g_picker ? *g_picker : g_defaultPicker; }

void AuswahlPicker::setInstance(AuswahlPicker* picker) { g_picker = picker; }

QString AuswahlStockPlaceSql() {
    return QStringLiteral(
        "SELECT b.*, k.Bezeichnung AS KBez, k.Nummer AS KNummer, k.PosX AS KPosX, k.PosY AS KPosY,"
        " k.Lagerort AS KLagerort, k.Foto_ID AS KFoto_ID\n"
        "FROM bauteilkiste b\n"
        "LEFT JOIN kiste k ON (b.Kiste_ID = k.ID)\n"
        "WHERE b.BauteilVariante_ID = :BauteilVarianteID\n"
        "ORDER BY k.Bezeichnung, b.Lagernr, b.ID");
}

}  // namespace vorak
