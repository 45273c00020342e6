/*
 * Ties each quick-search edit to its list, filter button and searched columns, and works out what
 * Enter does to the button. The row found by the name of the edit carries the rule that
 * QuickSearchEnter takes; the new button state is returned, not applied. PositionSearchColumn is
 * independent of the table and works on the sort fields alone.
 */
#include "projects/pages/quicksearch.h"

#include "projects/data/einzel.h"
#include "projects/data/history.h"

namespace vorak {

const std::vector<QuickSearchRow>& QuickSearchRows() {
    // The lambda runs once, so the column lists of the other modules are fetched a single time.
    // The last row has null button and reopen pointers; test them before use.
    static const std::vector<QuickSearchRow> rows = [] {
        const QStringList records{QStringLiteral("Bezeichnung"), QStringLiteral("Beschreibung"), QStringLiteral("SNr")};
        return std::vector<QuickSearchRow>{
            {"edSchnellsucheProj", "qProjekt", "spFilterProjekt", "spFilterProjektClick", records, QuickEnterRule::Toggle},
            {"edSchnellsuchePGerat", "qPGeraet", "spFilterPGerat", "spFilterPGeratClick", records, QuickEnterRule::Toggle},
            {"edSchnellsuchePEinzel", "qPEinzel", "spFilterPEinzel", "DoOpenPEinzel",
             PEinzelSearchColumns(), QuickEnterRule::Wildcard},
            {"edSchnellsuchePHist", "qHist1", "spFilterPHist", "DoOpenHist1", HistSearchColumns(), QuickEnterRule::Wildcard},
            {"edSchnellsuchePGHist", "qHist2", "spFilterPGHist", "DoOpenHist2", HistSearchColumns(), QuickEnterRule::Wildcard},
            {"edSchnellsuchePEHist", "qHist3", "spFilterPEHist", "DoOpenHist3", HistSearchColumns(), QuickEnterRule::Wildcard},
            {"edSchnellsucheProjPos", "qPPos", nullptr, nullptr, {}, QuickEnterRule::None},
        };
    }();
    return rows;
}

const QuickSearchRow* QuickSearchRowOf(const QString& field) {
    for (const QuickSearchRow& r : QuickSearchRows())
        if (field == QLatin1String(r.field)) return &r;
    return nullptr;
}

// With Wildcard and the button down, "*" gives true and "abc" gives false; with the button up the
// text does not matter. Toggle ignores the text altogether.
std::optional<bool> QuickSearchEnter(QuickEnterRule rule, bool buttonDown, const QString& text) {
    switch (rule) {
        case QuickEnterRule::Toggle: return !buttonDown;
        case QuickEnterRule::Wildcard: return !buttonDown || text == QLatin1String("*");
        case QuickEnterRule::None: break;
    }
    return std::nullopt;
}

QString PositionSearchColumn(const QString& sortedFields) {
    // Trimming has to come before the cut at the blank: " Wert DESC" would otherwise yield an
    // empty column and so the default.
    const QString first = sortedFields.section(QLatin1Char(';'), 0, 0).trimmed();
    const QString column = first.section(QLatin1Char(' '), 0, 0);
    return column.isEmpty() ? QStringLiteral("Bezeichnung") : column;
}

}  // namespace vorak
