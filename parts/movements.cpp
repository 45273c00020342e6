#include "parts/movements.h"

#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"

namespace vorak {

const std::vector<ListField>& BBewFields() {
    static const std::vector<ListField> t = {
        {"ID", nullptr, false, false, nullptr},
        {"Bauteil_ID", "Bauteil", false, false, nullptr},
        {"BauteilVariante_ID", "BauteilVariante", true, false, nullptr},
        {"BauteilKiste_ID", "BauteilKiste", false, false, nullptr},
        {"UserName", nullptr, true, false, nullptr},
        {"ComputerName", nullptr, true, false, nullptr},
        {"Grund", nullptr, false, false, nullptr},
        {"Fracht", nullptr, true, false, nullptr},
        {"PMMenge", "P/M Menge", true, false, nullptr},
        {"Menge", nullptr, true, false, nullptr},
        {"Datum", nullptr, true, false, nullptr},
        {"Bestellen_ID", "Bestellung", true, false, nullptr},
        {"Projekt_ID", "Projekt", true, false, nullptr},
        {"ProjektPos_ID", "ProjektPos", false, false, nullptr},
        {"EPreis", nullptr, true, false, nullptr},
        {"Auftrag", nullptr, true, false, nullptr},
        {"AendDatum", nullptr, true, false, nullptr},
        {"IDGUID", nullptr, true, false, nullptr},
        {"IDGUIDT", nullptr, true, false, nullptr},
        {"Geloescht", "Gelöscht", false, false, nullptr},
    };
    return t;
}

const std::vector<ListField>& BKisteFields() {
    static const std::vector<ListField> t = {
        {"ID", nullptr, true, false, nullptr},
        {"Bauteil_ID", nullptr, false, true, nullptr},
        {"BauteilVariante_ID", nullptr, false, true, nullptr},
        {"Kiste_ID", "Kiste", true, false, nullptr},
        {"Foto_ID", nullptr, false, true, nullptr},
        {"Projekt_ID", "Projekt", false, false, nullptr},
        {"Bezeichnung", nullptr, true, false, nullptr},
        {"Status", nullptr, false, true, nullptr},
        {"KStatus", "Kiste Status", true, true, nullptr},
        {"Einzel", nullptr, true, false, nullptr},
        {"Menge", nullptr, true, false, "0.####"},
        {"MengeV", nullptr, true, false, "0.####"},
        {"MengeMin", nullptr, true, false, "0.####"},
        {"MengeRes", nullptr, false, false, nullptr},
        {"ReserviertD", nullptr, false, false, nullptr},
        {"Haltbar", nullptr, false, false, nullptr},
        {"Lagernr", nullptr, true, false, nullptr},
        {"LagerPosX", nullptr, true, false, nullptr},
        {"LagerPosY", nullptr, true, false, nullptr},
        {"LagerPosZ", nullptr, true, false, nullptr},
        {"BWare", nullptr, true, false, nullptr},
        {"Lagerort", nullptr, true, true, nullptr},
        {"Bemerkung", nullptr, true, false, nullptr},
        {"Handbuch", nullptr, false, false, nullptr},
        {"Kennz", nullptr, false, false, nullptr},
        {"Info", nullptr, true, false, nullptr},
        {"Gewicht", nullptr, true, false, "0.####"},
        {"Barcode", nullptr, false, false, nullptr},
        {"Geloescht", "Gelöscht", false, true, nullptr},
        {"AendDatum", nullptr, false, true, nullptr},
        {"IDGUID", nullptr, false, true, nullptr},
        {"IDGUIDT", nullptr, false, true, nullptr},
    };
    return t;
}

void ApplyListFields(TDataSet& ds, const std::vector<ListField>& table, QStringList& ordered) {
    QStringList names;
    for (int i = 0; i < ds.FieldCount(); ++i) names << ds.Fields(i)->FieldName().toLower();
    names.sort();
    const bool reorder = names != ordered;
    ordered = names;
    int at = 0;
    for (const ListField& lf : table) {
        TField* f = ds.FindField(QLatin1String(lf.column));
        if (!f) continue;
        if (reorder) f->SetIndex(at++);
        f->SetDisplayLabel(lf.label ? QString::fromUtf8(lf.label) : f->FieldName());
        f->SetVisible(lf.shown);
        f->SetReadOnly(lf.readOnly);
        if (lf.format) f->SetDisplayFormat(QLatin1String(lf.format));
    }
}

QString qBBewBauteilVariante_IDGetText(const QVariant& id, const std::vector<ComboEntry>& items, const QString& fallback) {
    if (!id.isNull() && id.isValid()) {
        const qint64 v = id.toLongLong();
        for (size_t i = 1; i < items.size(); ++i)
            if (items[i].id == v) return items[i].text;
    }
    return fallback;
}

bool WriteMovementReason(TZConnection& conn, qint64 id, const QString& reason, const QDateTime& now) {
    std::unique_ptr<TZQuery> q(CreateQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT ID, Grund, AendDatum FROM bauteilbewegung WHERE ID=") + QString::number(id));
    q->SetUpdateTable(QStringLiteral("bauteilbewegung"));
    q->Open();
    if (q->IsEmpty()) return false;
    q->Edit();
    const QString t = reason.trimmed();
    if (t.isEmpty())
        q->FieldByName(QStringLiteral("Grund"))->Clear();
    else
        q->FieldByName(QStringLiteral("Grund"))->SetAsString(t);
    q->FieldByName(QStringLiteral("AendDatum"))->SetAsDateTime(now);
    q->Post();
    return true;
}

bool OfferPriceFromQuantity(const QVariant& mengeEP, const QVariant& ePreisM) {
    auto positive = [](const QVariant& v) { return v.isValid() && !v.isNull() && v.toDouble() > 0; };
    return positive(mengeEP) && positive(ePreisM);
}

}  // namespace vorak
