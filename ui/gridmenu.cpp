/*
 * Decides from plain values what a grid's context menu shows and where its commands lead, without
 * touching a menu or a dataset itself. PopPrintState seeds a map from the item table and then
 * overrides single entries by grid, dataset and row. For the order and jump commands, lookup
 * tables name datasets and fields, partly as alternatives that PickField settles against the
 * fields a dataset has. The remaining functions write parameter values into a statement and filter
 * field names.
 */
#include "ui/gridmenu.h"

#include "database/dataset.h"

namespace vorak {

// The names are the keys PopPrintState uses. Renaming an item here alone would make the lookup
// there add a second entry and leave this item at its seeded state.
const std::vector<TPopPrintItem>& PopPrintItems() {
    static const std::vector<TPopPrintItem> items = {
        {"mnPopPrint", "Drucken", 5, "mnPopPrintClick", true},
        {"mnPopPrintInfo", "Drucke Etikett \"Info\"", 6, "mnPopPrintInfoClick", false},
        {"mnPopRefresh", "Aktualisieren", -1, "mnPopRefreshClick", true},
        {"mnPopExportCsv", "Export CSV-Format", -1, "mnPopExportCsvClick", true},
        {"mnPopBestellen", "Bestelle Bauteil", 15, "mnPopBestellenClick", false},
        {"mnAdrAnsBaut", "Anzeige Bauteile des Lieferanten/Herstellers", -1, "mnAdrAnsBautClick", true},
        {"mnAdrAnsBest", "Anzeige Bestellungen", -1, "mnAdrAnsBestClick", true},
        {"mnGotoBautLgGeh", "Gehezu Bauteil / Gehäuse/Variante", 19, "mnGotoBautLgGehClick", true},
        {"mnGotoBautKiste", "Gehezu Bauteil / Kiste/Lagerplatz", 21, "mnGotoBautKisteClick", true},
        {"mnPopSQLCopy", "Kopiere SQL Befehl in Zwischenablage", -1, "mnPopSQLCopyClick", true},
    };
    return items;
}

namespace {

bool oneOf(const QString& s, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (s == QLatin1String(n)) return true;
    return false;
}

}  // namespace

// The same ten names are split over the two tables in OrderRoute. A dataset added here alone would
// show the item while its route is None.
const QStringList& OrderDatasets() {
    static const QStringList names = {QStringLiteral("qAdrB"),     QStringLiteral("qTypB"),  QStringLiteral("qKisteB"),
                                      QStringLiteral("qGehauseB"), QStringLiteral("qSuch"),  QStringLiteral("qBauteil"),
                                      QStringLiteral("qBVari"),    QStringLiteral("qBAdr"),  QStringLiteral("qPPos"),
                                      QStringLiteral("qPKostPos")};
    return names;
}

std::map<QString, TGridMenuItemState> PopPrintState(const TGridMenuInput& in) {
    std::map<QString, TGridMenuItemState> s;
    // Every item gets an entry before the rules run, so mnPopRefresh and mnPopSQLCopy, which no
    // rule below touches, come out visible and enabled. The references taken below stay valid
    // because std::map does not move its nodes on insertion.
    for (const TPopPrintItem& item : PopPrintItems()) s[QLatin1String(item.name)] = {item.initiallyVisible, true};
    s[QStringLiteral("mnPopPrint")].enabled = in.hasRecords;
    s[QStringLiteral("mnPopExportCsv")].enabled = in.hasRecords;
    auto& order = s[QStringLiteral("mnPopBestellen")];
    // Visibility follows the dataset alone, so an empty or read-only list still shows the item,
    // but disabled. The button flag counts for qPKostPos and is ignored for other datasets.
    order.enabled = !in.readOnlyMode && in.hasRecords &&
                    (in.dataset != QLatin1String("qPKostPos") || in.kostPosOrderEnabled);
    order.visible = OrderDatasets().contains(in.dataset);
    s[QStringLiteral("mnAdrAnsBaut")].visible = in.grid == QLatin1String("grdAdrBest");
    s[QStringLiteral("mnAdrAnsBest")].visible = in.grid == QLatin1String("grdAdrBaut");
    auto& part = s[QStringLiteral("mnGotoBautLgGeh")];
    part.visible = in.hasBauteilField && !oneOf(in.dataset, {"qBauteil", "qBVari", "qBAdr"});
    // A row without a part (id 0 or less) shows the item disabled; a hidden item keeps the seeded
    // true.
    if (part.visible) part.enabled = in.bauteilId > 0;
    auto& info = s[QStringLiteral("mnPopPrintInfo")];
    info.visible = in.hasInfoField;
    // A row with its own Info text keeps the item. With an empty text a default has to stand in,
    // so qLagerBVar shows the item when defaultStockInfo is set, while qBauteil does not.
    if (info.visible && in.infoText.isEmpty()) {
        info.visible = in.defaultStockInfo && oneOf(in.dataset, {"qBKiste", "qLagerBestell", "qLagerPPos", "qLagerPGPos",
                                                                  "qLagerBVar", "qLagerKKiste"});
        // qBVari is not in the list above, so the line before has just hidden the item; on the
        // variants tab this flag decides instead. It must stay after that line, which would
        // overwrite it.
        if (in.partsOnVariantsTab && in.dataset == QLatin1String("qBVari")) info.visible = in.spVInfoEtikettEnabled;
    }
    s[QStringLiteral("mnGotoBautKiste")].visible = in.stockVariantId > 0;
    return s;
}

// The six grid names have to match GotoStockGrids. An unlisted grid gets null names, which valid()
// reports as false.
TGotoStockSource GotoStockSource(const QString& grid) {
    static const std::pair<const char*, TGotoStockSource> table[] = {
        {"grdLagerBestell", {"qBestell", "BauteilVariante_ID", "qLagerBestell", "ID"}},
        {"grdLagerPPos", {"qPPos", "BauteilVariante_ID", "qLagerPPos", "ID"}},
        {"grdLagerPGPos", {"qPGPos", "BauteilVariante_ID", "qLagerPGPos", "ID"}},
        {"grdBVarKiste", {"qBVari", "ID", "qLagerBVar", "ID"}},
        {"grdKKiste", {"qKisteB", "VID|BauteilVariante_ID", "qLagerKKiste", "ID"}},
        {"grdKisteBaut", {"qKisteB", "VID|BauteilVariante_ID", "qKisteB", "LID|BauteilKiste_ID"}},
    };
    for (const auto& [name, source] : table)
        if (grid == QLatin1String(name)) return source;
    return {};
}

const QStringList& GotoStockGrids() {
    static const QStringList names = {QStringLiteral("grdLagerBestell"), QStringLiteral("grdLagerPPos"),
                                      QStringLiteral("grdLagerPGPos"),   QStringLiteral("grdBVarKiste"),
                                      QStringLiteral("grdKKiste"),       QStringLiteral("grdKisteBaut")};
    return names;
}

// The field strings are alternatives for PickField: "ID|Bauteil_ID" gives ID where the dataset has
// it, otherwise Bauteil_ID. The variant's first choice differs by list, LID in three of them and
// VID in qKisteB and qSuch.
TOrderRoute OrderRoute(const QString& dataset) {
    static const std::pair<const char*, std::pair<const char*, const char*>> direct[] = {
        {"qAdrB", {"ID|Bauteil_ID", "LID|BauteilVariante_ID"}},
        {"qTypB", {"ID|Bauteil_ID", "LID|BauteilVariante_ID"}},
        {"qKisteB", {"ID|Bauteil_ID", "VID|BauteilVariante_ID"}},
        {"qGehauseB", {"ID|Bauteil_ID", "LID|BauteilVariante_ID"}},
        {"qSuch", {"ID|Bauteil_ID", "VID|BauteilVariante_ID"}}};
    for (const auto& [name, fields] : direct)
        if (dataset == QLatin1String(name))
            return {TOrderRoute::DoBestellen, QLatin1String(fields.first), QLatin1String(fields.second), {}};
    static const std::pair<const char*, const char*> buttons[] = {{"qBauteil", "btnBestellBauteil1Click"},
                                                                   {"qBVari", "btnBestellBauteil2Click"},
                                                                   {"qBAdr", "btnBestellBauteil3Click"},
                                                                   {"qPPos", "btnBestellBauteil4Click"},
                                                                   {"qPKostPos", "btnBestellBauteil5Click"}};
    for (const auto& [name, handler] : buttons)
        if (dataset == QLatin1String(name)) return {TOrderRoute::Button, {}, {}, QLatin1String(handler)};
    return {};
}

QString SqlWithParamValues(const QString& sql, const std::function<QVariant(const QString&)>& value) {
    const ParsedSQL parsed = ParseSQLParams(sql);
    if (parsed.positions.isEmpty()) return sql;
    // the parser's text has "?" at each parameter place; every other character is the
    // statement's own, so the statement is rebuilt from it place by place
    QString out;
    // from is the first character not yet copied. For "a = ?" with its place at 4, "a = " is
    // copied, the value follows and from becomes 5, just behind the mark. This relies on the
    // positions being in ascending order and names running parallel to them.
    int from = 0;
    for (int i = 0; i < parsed.positions.size(); ++i) {
        const int at = parsed.positions.at(i);
        out += QStringView(parsed.positional).mid(from, at - from);
        const QVariant v = value ? value(parsed.names.at(i)) : QVariant();
        // Without a value function v stays invalid, so each parameter becomes NULL.
        if (!v.isValid() || v.isNull()) {
            out += QStringLiteral("NULL");
        } else {
            QString text = v.toString();
            // Doubling keeps a quote inside the literal: O'Neil becomes 'O''Neil'. Numbers are
            // quoted as well.
            text.replace(QLatin1Char('\''), QStringLiteral("''"));
            out += QLatin1Char('\'') + text + QLatin1Char('\'');
        }
        from = at + 1;
    }
    out += QStringView(parsed.positional).mid(from);
    return out;
}

// The order of the alternatives is the priority, and without a fieldExists function the result is
// empty.
QString PickField(const QString& alternatives, const std::function<bool(const QString&)>& fieldExists) {
    for (const QString& name : alternatives.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        if (fieldExists && fieldExists(name)) return name;
    return {};
}

QStringList ColumnChooserFields(const QStringList& fieldNames) {
    QStringList out;
    for (const QString& n : fieldNames)
        if (n.compare(QLatin1String("IDGUID"), Qt::CaseInsensitive) != 0 &&
            n.compare(QLatin1String("IDGUIDT"), Qt::CaseInsensitive) != 0)
            out << n;
    return out;
}

// Whole names are compared, so "id" is kept but "Bauteil_ID" is not.
bool KeptByShowAll(const QString& fieldName) {
    for (const char* n : {"ID", "ID_ID", "AendDatum", "Foto_ID"})
        if (fieldName.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace vorak
