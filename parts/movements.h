#pragma once
// The movements and stock lists of the parts page: the field tables of qBBew and qBKiste,
// the variant column of the movement list, the later edit of a movement's reason, and the
// colour of the unit price in the supplier-price grid. No widgets.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>


namespace vorak {

class TDataSet;
class TZConnection;

struct ListField {
    const char* column;
    const char* label;    // nullptr: the column name
    bool shown;
    bool readOnly;
    const char* format;   // nullptr: none
};
// qBBew over bauteilbewegung, in this order.
const std::vector<ListField>& BBewFields();
// qBKiste over bauteilkiste with the box's status and place, in this order.
const std::vector<ListField>& BKisteFields();
// The orders (qBBestell over bestellen) and project uses (qBProjekt over projektpos) of a
// part as their sub-pages show them.
const std::vector<ListField>& BBestellFields();
const std::vector<ListField>& BProjektFields();
// Only the table's columns are shown, in its order with its titles; every other column is hidden.
void ApplyShownFields(TDataSet& ds, const std::vector<ListField>& table);
// Labels, visibility, read-only flags and formats on every open; the order only when the
// columns differ from the ones last ordered (ordered keeps them), so a column the user moved
// keeps its place over a reopen.
void ApplyListFields(TDataSet& ds, const std::vector<ListField>& table, QStringList& ordered);

// The variant column of the movement list: the text of the variant combo's item (index > 0)
// whose ID is the value, else fallback (the shared variant display).
struct ComboEntry {
    QString text;
    qint64 id = 0;
};
QString qBBewBauteilVariante_IDGetText(const QVariant& id, const std::vector<ComboEntry>& items, const QString& fallback);

// The reason of a journal row written afterwards: Grund := trimmed text or NULL, AendDatum
// := now. False when the row no longer exists (nothing written).
bool WriteMovementReason(TZConnection& conn, qint64 id, const QString& reason, const QDateTime& now);

// EPreis of an offer is shaded when its unit price comes from a price per quantity
// (MengeEP and EPreisM both above 0).
bool OfferPriceFromQuantity(const QVariant& mengeEP, const QVariant& ePreisM);

}  // namespace vorak
