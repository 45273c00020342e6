#include "projects/pages/quicksearch.h"

#include "database/likepattern.h"

namespace vorak {

namespace {

QStringList HistoryColumns() {
    return {QStringLiteral("Projekt"),   QStringLiteral("Bezeichnung"), QStringLiteral("Beschreibung"),
            QStringLiteral("Version"),   QStringLiteral("SNr"),         QStringLiteral("GNr"),
            QStringLiteral("FVersion"),  QStringLiteral("Handbuch"),    QStringLiteral("Info"),
            QStringLiteral("KundeBes"),  QStringLiteral("RepNr"),       QStringLiteral("RepFehler"),
            QStringLiteral("RepBes")};
}

}  // namespace

const std::vector<QuickSearchRow>& QuickSearchRows() {
    static const std::vector<QuickSearchRow> rows = [] {
        const QStringList records{QStringLiteral("Bezeichnung"), QStringLiteral("Beschreibung"), QStringLiteral("SNr")};
        return std::vector<QuickSearchRow>{
            {"edSchnellsucheProj", "qProjekt", "spFilterProjekt", "spFilterProjektClick", records, QuickEnterRule::Toggle},
            {"edSchnellsuchePGerat", "qPGeraet", "spFilterPGerat", "spFilterPGeratClick", records, QuickEnterRule::Toggle},
            {"edSchnellsuchePEinzel", "qPEinzel", "spFilterPEinzel", "DoOpenPEinzel",
             {QStringLiteral("Bezeichnung"), QStringLiteral("Bemerkung"), QStringLiteral("Service"),
              QStringLiteral("Variante"), QStringLiteral("ArtikelNr"), QStringLiteral("Barcode"), QStringLiteral("SNr"),
              QStringLiteral("GNr"), QStringLiteral("FVersion")},
             QuickEnterRule::Wildcard},
            {"edSchnellsuchePHist", "qHist1", "spFilterPHist", "DoOpenHist1", HistoryColumns(), QuickEnterRule::Wildcard},
            {"edSchnellsuchePGHist", "qHist2", "spFilterPGHist", "DoOpenHist2", HistoryColumns(), QuickEnterRule::Wildcard},
            {"edSchnellsuchePEHist", "qHist3", "spFilterPEHist", "DoOpenHist3", HistoryColumns(), QuickEnterRule::Wildcard},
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

std::optional<QuickSearchMatch> QuickSearchClause(bool buttonDown, const QString& text, const QStringList& columns) {
    if (!buttonDown || text.isEmpty() || text == QLatin1String("**") || columns.isEmpty()) return std::nullopt;
    QStringList terms;
    for (const QString& c : columns) terms << c + QStringLiteral(" LIKE :Like1");
    return QuickSearchMatch{QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')'),
                            WildcardLikePattern(text)};
}

std::optional<bool> QuickSearchEnter(QuickEnterRule rule, bool buttonDown, const QString& text) {
    switch (rule) {
        case QuickEnterRule::Toggle: return !buttonDown;
        case QuickEnterRule::Wildcard: return !buttonDown || text == QLatin1String("*");
        case QuickEnterRule::None: break;
    }
    return std::nullopt;
}

QString PositionSearchColumn(const QString& sortedFields) {
    const QString first = sortedFields.section(QLatin1Char(';'), 0, 0).trimmed();
    const QString column = first.section(QLatin1Char(' '), 0, 0);
    return column.isEmpty() ? QStringLiteral("Bezeichnung") : column;
}

}  // namespace vorak
