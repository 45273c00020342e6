/*
 * Picks a cell colour from the column's name and the values of its row. VariantGridCellColor
 * collects the values from a dataset and hands them to grdBVariCellColor, which decides without
 * touching the dataset; an empty result means no special colour.
 */
#include "parts/variantcolors.h"

#include "database/dataset.h"
#include "parts/partspage.h"

namespace vorak {

namespace {

bool isSet(const QVariant& v) { return v.isValid() && !v.isNull(); }
// NULL, empty or non-numeric values count as 0 in the comparisons.
double number(const QVariant& v) {
    bool ok = false;
    const double d = isSet(v) ? v.toString().toDouble(&ok) : 0.0;
    return ok ? d : 0.0;
}
bool is(const QString& name, const char* field) { return name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0; }

std::optional<TColor> compare(double value, double minimum, bool colourAbove) {
    if (value == minimum) return clVariantYellow;
    if (value < minimum) return clVariantRed;
    return colourAbove ? std::optional<TColor>(clVariantGreen) : std::nullopt;
}

}  // namespace

std::optional<TColor> VariantStatusColor(const QVariant& status) {
    if (!isSet(status)) return std::nullopt;
    return StatusButtonColor(VariantStatusButtons(), status);
}

std::optional<TColor> grdBVariCellColor(const VariantCellValues& v) {
    const bool workTime = v.hasArt && isSet(v.art) && v.art.toInt() == 1;
    if (is(v.fieldName, "Menge")) return workTime ? std::optional<TColor>(clBtnFace) : std::nullopt;
    if (is(v.fieldName, "Status")) return VariantStatusColor(v.status);
    if (is(v.fieldName, "ProjSum")) {
        // The value and both stock fields must be there even for a work-time variant, so this test
        // precedes the green one.
        if (!isSet(v.projSum) || !v.hasMenge || !v.hasMengeMin) return std::nullopt;
        if (workTime) return clVariantGreen;
        // Menge 10 and MengeMin 6: ProjSum 4 leaves 6, yellow; 5 leaves 5, red; 3 leaves 7, green.
        return compare(number(v.menge) - number(v.projSum), number(v.mengeMin), true);
    }
    // Stock above the minimum gets no colour here, unlike the green of ProjSum.
    if (is(v.fieldName, "MengeMin")) {
        if (!isSet(v.mengeMin) || !v.hasMenge) return std::nullopt;
        return compare(number(v.menge), number(v.mengeMin), false);
    }
    return std::nullopt;
}

std::optional<TColor> VariantGridCellColor(const TDataSet& ds, int row, const TField& field) {
    VariantCellValues v;
    v.fieldName = field.FieldName();
    // A missing field reads as an invalid QVariant, and the has flag tells it apart from a NULL
    // value.
    auto read = [&](const char* name, bool* has) {
        const TField* f = ds.FindField(QLatin1String(name));
        if (has) *has = f != nullptr;
        return f ? ds.RowValue(row, f) : QVariant();
    };
    v.status = read("Status", nullptr);
    v.menge = read("Menge", &v.hasMenge);
    v.mengeMin = read("MengeMin", &v.hasMengeMin);
    v.art = read("Art", &v.hasArt);
    v.projSum = read("ProjSum", nullptr);
    return grdBVariCellColor(v);
}

}  // namespace vorak
