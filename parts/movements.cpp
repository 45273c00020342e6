/*
 * Describes how the movement, stock, order and project lists of a part look, and applies such a
 * description to an open dataset. The tables are constant data built on first use; the two Apply
 * functions look up each entry's column and set order, title, visibility and format on it. Apart
 * from that, the code changes the reason of a stored movement and decides on the shading of an
 * offer's price. The datasets must already have their fields when a table is applied.
 */
#include "parts/movements.h"

#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"

namespace vorak {

// The position in the table becomes the column's place in the grid. Entries with shown false still
// take a place, so the user finds them there when they are made visible.
const std::vector<ListField>& BBewFields() {
    static const std::vector<ListField> t = {
        {"ID", nullptr, false, false, nullptr},
        {"Bauteil_ID", "Bauteil", false, false, nullptr},
        {"BauteilVariante_ID", "Variante", true, false, nullptr},
        {"BauteilKiste_ID", "Lagerplatz", false, false, nullptr},
        {"Datum", "Datum", true, false, nullptr},
        {"PMMenge", "+/- Menge", true, false, nullptr},
        {"Menge", "Menge", true, false, nullptr},
        {"Grund", "Grund", false, false, nullptr},
        {"Bestellen_ID", "Bestellung", true, false, nullptr},
        {"Projekt_ID", "Projekt", true, false, nullptr},
        {"ProjektPos_ID", "Projektposition", false, false, nullptr},
        {"EPreis", "Einzelpreis", true, false, nullptr},
        {"Auftrag", "Auftrag", true, false, nullptr},
        {"Fracht", "Fracht", true, false, nullptr},
        {"UserName", "Benutzer", true, false, nullptr},
        {"ComputerName", "Computer", true, false, nullptr},
        {"AendDatum", "Geändert", false, false, nullptr},
        {"IDGUID", nullptr, false, false, nullptr},
        {"IDGUIDT", nullptr, false, false, nullptr},
        {"Geloescht", "Gelöscht", false, false, nullptr},
    };
    return t;
}

// Here the read-only flag matters: keys, the photo, the deletion mark, the change stamp and the
// values coming from the box itself cannot be typed over in the list.
const std::vector<ListField>& BKisteFields() {
    static const std::vector<ListField> t = {
        {"ID", nullptr, false, false, nullptr},
        {"Bauteil_ID", nullptr, false, true, nullptr},
        {"BauteilVariante_ID", nullptr, false, true, nullptr},
        {"Kiste_ID", "Kiste", true, false, nullptr},
        {"Foto_ID", nullptr, false, true, nullptr},
        {"Projekt_ID", "Projekt", false, false, nullptr},
        {"Bezeichnung", "Bezeichnung", true, false, nullptr},
        {"Status", "Status", false, true, nullptr},
        {"KStatus", "Kistenstatus", true, true, nullptr},
        {"Einzel", "Einzeln", true, false, nullptr},
        {"Menge", "Menge", true, false, "0.####"},
        {"MengeV", "Verbraucht", true, false, "0.####"},
        {"MengeMin", "Mindestmenge", true, false, "0.####"},
        {"MengeRes", "Reserviert", false, false, nullptr},
        {"ReserviertD", "Reserviert am", false, false, nullptr},
        {"Haltbar", "Haltbar bis", false, false, nullptr},
        {"Lagernr", "Lager-Nr.", true, false, nullptr},
        {"LagerPosX", "Pos. X", true, false, nullptr},
        {"LagerPosY", "Pos. Y", true, false, nullptr},
        {"LagerPosZ", "Pos. Z", true, false, nullptr},
        {"BWare", "Zustand", true, false, nullptr},
        {"Lagerort", "Lagerort", true, true, nullptr},
        {"Bemerkung", "Bemerkung", true, false, nullptr},
        {"Handbuch", "Handbuch", false, false, nullptr},
        {"Kennz", "Kennzeichen", false, false, nullptr},
        {"Info", "Info", true, false, nullptr},
        {"Gewicht", "Gewicht", true, false, "0.####"},
        {"Barcode", "Barcode", false, false, nullptr},
        {"Geloescht", "Gelöscht", false, true, nullptr},
        {"AendDatum", "Geändert", false, true, nullptr},
        {"IDGUID", nullptr, false, true, nullptr},
        {"IDGUIDT", nullptr, false, true, nullptr},
    };
    return t;
}

// Each entry has a label, as ApplyShownFields needs: unlike ApplyListFields it does not fall back
// to the column name.
const std::vector<ListField>& BBestellFields() {
    static const std::vector<ListField> t = {
        {"Bezeichnung", "Bezeichnung", true, false, nullptr},
        {"BauteilVariante_ID", "Variante", true, false, nullptr},
        {"Menge", "Menge", true, false, "0.####"},
        {"Status", "Status", true, false, nullptr},
        {"SDatum", "Bestellt am", true, false, nullptr},
        {"Termin1", "Termin", true, false, nullptr},
        {"Projekt_ID", "Projekt", true, false, nullptr},
        {"Lief1_Adr_ID", "Lieferant 1", true, false, nullptr},
        {"Lief1_BestellNr", "Bestell-Nr. 1", true, false, nullptr},
        {"Lief1_EPreis", "Einzelpreis 1", true, false, "0.00###"},
        {"Lief2_Adr_ID", "Lieferant 2", true, false, nullptr},
        {"Lief2_BestellNr", "Bestell-Nr. 2", true, false, nullptr},
        {"Lief2_EPreis", "Einzelpreis 2", true, false, "0.00###"},
        {"Auftrag", "Auftrag", true, false, nullptr},
        {"Info", "Info", true, false, nullptr},
        {"Bemerkung", "Bemerkung", true, false, nullptr},
    };
    return t;
}

// Quantities use a format with up to four decimals and prices one with at least two and at most
// five, so 1.5 shows as 1.5 in a quantity and as 1.50 in a price.
const std::vector<ListField>& BProjektFields() {
    static const std::vector<ListField> t = {
        {"Projekt_ID", "Projekt", true, false, nullptr},
        {"PVBezeichnung", "Version", true, false, nullptr},
        {"PVVersion", "Version Nr.", true, false, nullptr},
        {"Bezeichnung", "Bezeichnung", true, false, nullptr},
        {"BauteilVariante_ID", "Variante", true, false, nullptr},
        {"Menge", "Menge", true, false, "0.####"},
        {"MengeOffen", "Menge offen", true, false, "0.####"},
        {"Status", "Status", true, false, nullptr},
        {"Wert", "Wert", true, false, nullptr},
        {"Gehause", "Gehäuse", true, false, nullptr},
        {"Symbol", "Symbol", true, false, nullptr},
        {"EPreis", "Einzelpreis", true, false, "0.00###"},
        {"GPreis", "Gesamtpreis", true, false, "0.00###"},
        {"Info", "Info", true, false, nullptr},
        {"Bemerkung", "Bemerkung", true, false, nullptr},
    };
    return t;
}

void ApplyShownFields(TDataSet& ds, const std::vector<ListField>& table) {
    // Everything is hidden first, so a column the table does not name stays invisible.
    for (int i = 0; i < ds.FieldCount(); ++i) ds.Fields(i)->SetVisible(false);
    int at = 0;
    for (const ListField& lf : table) {
        TField* f = ds.FindField(QLatin1String(lf.column));
        if (!f) continue;
        // The index advances only for columns that were found; an entry missing from the dataset
        // leaves no gap.
        f->SetIndex(at++);
        f->SetDisplayLabel(QString::fromUtf8(lf.label));
        f->SetVisible(lf.shown);
        if (lf.format) f->SetDisplayFormat(QLatin1String(lf.format));
    }
}

void ApplyListFields(TDataSet& ds, const std::vector<ListField>& table, QStringList& ordered) {
    QStringList names;
    // The names are lowered and sorted, so the comparison sees which columns exist and not their
    // present order. A column dragged by the user therefore does not count as a change.
    for (int i = 0; i < ds.FieldCount(); ++i) names << ds.Fields(i)->FieldName().toLower();
    names.sort();
    // With an empty ordered, as on the first open, the lists differ and the table's order is
    // applied. On a reopen with the same columns they are equal and the order is left alone.
    const bool reorder = names != ordered;
    // Kept by the caller between opens; each dataset needs a list of its own, or one would
    // overwrite the columns remembered for the other.
    ordered = names;
    int at = 0;
    for (const ListField& lf : table) {
        TField* f = ds.FindField(QLatin1String(lf.column));
        if (!f) continue;
        if (reorder) f->SetIndex(at++);
        f->SetDisplayLabel(lf.label ? QString::fromUtf8(lf.label) : f->FieldName());
        f->SetVisible(lf.shown);
        // Set on every open, also to false, so a flag left from before does not survive. Columns
        // outside the table keep all their settings.
        f->SetReadOnly(lf.readOnly);
        if (lf.format) f->SetDisplayFormat(QLatin1String(lf.format));
    }
}

QString qBBewBauteilVariante_IDGetText(const QVariant& id, const std::vector<ComboEntry>& items, const QString& fallback) {
    if (!id.isNull() && id.isValid()) {
        const qint64 v = id.toLongLong();
        // Starts at 1 because the first item is not a variant of its own. With items {"*",0},
        // {"A",7} the value 7 gives "A", while 0 or 8 gives the fallback.
        for (size_t i = 1; i < items.size(); ++i)
            if (items[i].id == v) return items[i].text;
    }
    return fallback;
}

bool WriteMovementReason(TZConnection& conn, qint64 id, const QString& reason, const QDateTime& now) {
    std::unique_ptr<TZQuery> q(CreateQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT ID, Grund, AendDatum FROM bauteilbewegung WHERE ID=") + QString::number(id));
    // Names the one table that the edit below is meant for.
    q->SetUpdateTable(QStringLiteral("bauteilbewegung"));
    q->Open();
    // The row may have been deleted since the list was read; the caller learns it from false.
    if (q->IsEmpty()) return false;
    q->Edit();
    const QString t = reason.trimmed();
    // A reason of blanks only is stored as NULL, so there is one form of "no reason" in the table.
    if (t.isEmpty())
        q->FieldByName(QStringLiteral("Grund"))->Clear();
    else
        q->FieldByName(QStringLiteral("Grund"))->SetAsString(t);
    // The stamp comes from the caller and is posted together with the reason, also when the reason
    // is unchanged.
    q->FieldByName(QStringLiteral("AendDatum"))->SetAsDateTime(now);
    q->Post();
    return true;
}

bool OfferPriceFromQuantity(const QVariant& mengeEP, const QVariant& ePreisM) {
    // Tests for NULL first, then for a value above 0, so a zero or negative quantity or price does
    // not count as given.
    auto positive = [](const QVariant& v) { return v.isValid() && !v.isNull() && v.toDouble() > 0; };
    return positive(mengeEP) && positive(ePreisM);
}

}  // namespace vorak
