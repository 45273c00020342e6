/*
 * Holds the fixed definitions of four list views, chosen by a ListQuery value: the SQL text, a
 * query name, the columns to show and the fields whose display text comes from a handler. The
 * pieces meet through field names alone. An alias such as BBez or GPreis in the SQL reappears as a
 * string in the column table, so renaming one means changing both. The column and binding tables
 * are built on first use and handed out as const references, and no function depends on another
 * having been called first.
 */
#include "parts/bauteillists.h"

#include "foundation/filenames.h"

namespace vorak {

// Gives the statement as separate lines in order. They must be joined with whitespace or line
// breaks, since several start with a keyword and have no space before it.
QStringList ListQuerySql(ListQuery q) {
    switch (q) {
    // The part's key is aliased to BID because v.* already brings in the variant's own ID. Joining
    // bauteilkiste from the left gives one row for each stock row, and a variant with no stock
    // still appears once, with Menge and therefore GPreis NULL. With EPreis 0.05 and Menge 200,
    // GPreis is 10. The Inv_ columns are NULL for each row read; they exist so the result has
    // those fields.
    case ListQuery::Inventory:
        return {QStringLiteral("SELECT b.ID AS BID, b.Bezeichnung AS BBez, v.*,"),
                QStringLiteral("k.Menge, k.MengeV, k.MengeMin, k.Haltbar, k.Kiste_ID, k.LagerNr,"),
                QStringLiteral("v.EPreis*k.Menge AS GPreis,"),
                QStringLiteral("NULL AS Inv_Menge, NULL AS Inv_Wert, NULL AS Inv_Datum, NULL AS Inv_Name"),
                QStringLiteral("FROM bauteilvariante v"),
                QStringLiteral("LEFT JOIN bauteil b ON (b.ID = v.Bauteil_ID)"),
                QStringLiteral("LEFT JOIN bauteilkiste k  ON (k.BauteilVariante_ID = v.ID)"),
                QStringLiteral("ORDER BY BBez, Bezeichnung")};
    // The left joins keep a movement in the list even when its part, variant, stock row or package
    // no longer exists; an inner join would drop it. The kiste name is reached through the stock
    // row l, so it is NULL when that row is gone. Sorting by ID descending puts the highest ID
    // first.
    case ListQuery::Movements:
        return {QStringLiteral("SELECT w.ID, b.Bezeichnung AS BBez, v.Bezeichnung AS VBez, g.Bezeichnung AS GBez, "
                               "k.Bezeichnung AS KBez, l.LagerNr, v.ArtikelNr, v.ArtikelNr2, v.Barcode,"),
                QStringLiteral("  w.Bestellen_ID, w.Projekt_ID, w.UserName, w.ComputerName, w.Grund, w.PMMenge, w.Menge, "
                               "w.Datum, w.AendDatum, w.Bauteil_ID, w.BauteilVariante_ID"),
                QStringLiteral(" FROM bauteilbewegung w"),
                QStringLiteral("LEFT JOIN bauteil b ON (b.ID = w.Bauteil_ID)"),
                QStringLiteral("LEFT JOIN bauteilvariante v ON (v.ID = w.BauteilVariante_ID)"),
                QStringLiteral("LEFT JOIN bauteilkiste l ON (l.ID = w.BauteilKiste_ID)"),
                QStringLiteral("LEFT JOIN kiste k ON (k.ID = l.Kiste_ID)"),
                QStringLiteral("LEFT JOIN gehause g ON (g.ID = v.Gehause_ID)"),
                QStringLiteral("ORDER BY w.ID DESC")};
    // The condition is false for each row, so this yields the columns of doku and no records.
    case ListQuery::Documents:
        return {QStringLiteral("SELECT * FROM doku WHERE 0=1")};
    case ListQuery::Barcodes:
        return {QStringLiteral("SELECT b.ID AS BID, b.Bezeichnung AS BBez, l.*, l.EPreis*l.Menge AS GPreis"),
                QStringLiteral("FROM bauteil b, bauteilvariante l")};
    }
    // Reached only by a value outside the enum. Without a default label, compilers can warn when a
    // new enumerator has no case.
    return {};
}

QString ListQueryName(ListQuery q) {
    switch (q) {
    case ListQuery::Inventory: return QStringLiteral("qry");
    case ListQuery::Movements: return QStringLiteral("qryLBew");
    case ListQuery::Documents: return QStringLiteral("qryDoku");
    case ListQuery::Barcodes: return QStringLiteral("qryBarc");
    }
    return {};
}

// Each entry is a field name, a caption and a number or date format, with nullptr where the table
// sets none. The static storage keeps the returned reference valid after the call.
const std::vector<ListColumn>& ListShownFields(ListQuery q) {
    // In such patterns # is an optional digit: 2.5 shows as 2.5 and 3 without decimals, while the
    // price pattern keeps at least two places, so 1.5 becomes 1.50.
    static const char* const kQuantity = "0.####";
    static const char* const kPrice = "0.00###";
    static const std::vector<ListColumn> inventory{
        {"BBez", nullptr, nullptr},          {"Bezeichnung", nullptr, nullptr}, {"ArtikelNr", nullptr, nullptr},
        {"Gehause_ID", "Gehäuse", nullptr},  {"Menge", nullptr, kQuantity},     {"MengeV", nullptr, kQuantity},
        {"MengeMin", nullptr, kQuantity},    {"EPreis", nullptr, kPrice},       {"GPreis", nullptr, kPrice},
        {"VPreis", nullptr, kPrice},         {"Haltbar", nullptr, "dd.mm.yy"},  {"Kiste_ID", "Kiste", nullptr},
        {"Lagernr", nullptr, nullptr},       {"SMD", nullptr, nullptr},         {"SMD_Text", nullptr, nullptr},
        {"Art", nullptr, nullptr},           {"BWare", nullptr, nullptr},       {"RoHS", nullptr, nullptr},
        {"Bemerkung", nullptr, nullptr},     {"Handbuch", nullptr, nullptr},    {"Adr_ID", "Hersteller", nullptr},
        {"Library", nullptr, nullptr},       {"Info", nullptr, nullptr},        {"Kennz", nullptr, nullptr},
        {"Gewicht", nullptr, "0.0##"},       {"Barcode", nullptr, nullptr},     {"AendDatum", nullptr, nullptr},
        {"Inv_Menge", nullptr, nullptr},     {"Inv_Wert", nullptr, nullptr},    {"Inv_Datum", nullptr, nullptr},
        {"Inv_Name", nullptr, nullptr}};
    // BBez, VBez, GBez and KBez are names already joined in by the movements query, so these
    // columns need no text binding; only the two raw keys Bestellen_ID and Projekt_ID have one.
    static const std::vector<ListColumn> movements{
        {"ID", nullptr, nullptr},           {"BBez", "Bauteil", nullptr},
        {"VBez", "Gehäuse/Variante", nullptr}, {"GBez", "Gehäuse", nullptr},
        {"KBez", "Kiste", nullptr},         {"LagerNr", nullptr, nullptr},
        {"Bestellen_ID", "Bestellen", nullptr}, {"Projekt_ID", "Projekt", nullptr},
        {"UserName", nullptr, nullptr},     {"ComputerName", nullptr, nullptr},
        {"Grund", nullptr, nullptr},        {"PMMenge", "P/M Menge", kQuantity},
        {"Menge", nullptr, kQuantity},      {"Datum", nullptr, nullptr},
        {"AendDatum", nullptr, nullptr}};
    static const std::vector<ListColumn> documents{
        {"Bezeichnung", nullptr, nullptr}, {"KurzBez", nullptr, nullptr},  {"Thema", nullptr, nullptr},
        {"Status", nullptr, nullptr},      {"Datum", nullptr, nullptr},    {"Version", nullptr, nullptr},
        {"Revision", nullptr, nullptr},    {"Bearbeiter", nullptr, nullptr}, {"Handbuch", nullptr, nullptr},
        {"HandbuchPDF", nullptr, nullptr}, {"Bemerkung", nullptr, nullptr}};
    static const std::vector<ListColumn> barcodes{
        {"Bezeichnung", nullptr, nullptr}, {"Barcode", nullptr, nullptr},      {"ArtikelNr", nullptr, nullptr},
        {"ArtikelNr2", nullptr, nullptr},  {"Menge", nullptr, kQuantity},      {"Kiste_ID", "Kiste", nullptr},
        {"Lagernr", nullptr, nullptr},     {"Bemerkung", nullptr, nullptr},    {"Info", nullptr, nullptr},
        {"AendDatum", nullptr, nullptr}};
    switch (q) {
    case ListQuery::Inventory: return inventory;
    case ListQuery::Movements: return movements;
    case ListQuery::Documents: return documents;
    // Barcodes leaves the switch for the final return, which also gives a value outside the enum a
    // valid table, as a reference cannot be empty.
    case ListQuery::Barcodes: break;
    }
    return barcodes;
}

// Pairs a field with the kind of text to show for it. The third value is non-zero only for
// ListText::Language entries, where it selects the text; the other kinds carry 0.
const std::vector<ListTextBinding>& ListTextBindings(ListQuery q) {
    // the parts' lists (inventory and barcode test) share their handlers
    static const std::vector<ListTextBinding> parts{
        {"SMD", ListText::JaNein, 0},           {"Adr_ID", ListText::Adr, 0},
        {"AendDatum", ListText::AendDatum, 0},  {"Art", ListText::Art, 0},
        {"Bemerkung", ListText::Bemerkung, 0},  {"Haltbar", ListText::Haltbar, 0},
        {"BWare", ListText::Language, 67},      {"RoHS", ListText::Language, 63},
        {"Gehause_ID", ListText::Gehause, 0},   {"Handbuch", ListText::Handbuch, 0},
        {"Kiste_ID", ListText::Kiste, 0}};
    // Derived from parts once, on the first call, so a change there reaches both lists. It has to
    // stay below parts, because local statics are initialised in the order they are passed.
    // Filtering by text kind turns the eleven entries into ten.
    static const std::vector<ListTextBinding> barcodes = [] {
        std::vector<ListTextBinding> b;
        for (const ListTextBinding& x : parts)
            if (x.text != ListText::Adr) b.push_back(x);  // the manufacturer only on the inventory
        return b;
    }();
    static const std::vector<ListTextBinding> movements{{"Bestellen_ID", ListText::Bestellen, 0},
                                                         {"Projekt_ID", ListText::Projekt, 0}};
    // Covers more than the shown columns: Archiv, AendDatum, OptA to OptC and DirZiel are bound
    // here but missing from the documents column table.
    static const std::vector<ListTextBinding> documents{
        {"Archiv", ListText::JaNein, 0},       {"AendDatum", ListText::AendDatum, 0}, {"Bemerkung", ListText::Bemerkung, 0},
        {"Datum", ListText::Datum, 0},         {"OptA", ListText::Language, 124},     {"OptB", ListText::Language, 125},
        {"OptC", ListText::Language, 126},     {"Status", ListText::DokuStatus, 0},   {"Handbuch", ListText::Handbuch, 0},
        {"HandbuchPDF", ListText::Handbuch, 0}, {"DirZiel", ListText::Handbuch, 0}};
    switch (q) {
    case ListQuery::Inventory: return parts;
    case ListQuery::Movements: return movements;
    case ListQuery::Documents: return documents;
    case ListQuery::Barcodes: break;
    }
    return barcodes;
}

// Finds the field holding the part's key. BID is tried first and wins when both names are present;
// the movements query has only Bauteil_ID. The result uses the spelling given here, so a list
// containing "bid" returns "BID", and it is empty when neither name occurs.
QString ListLocateField(const QStringList& fieldNames) {
    for (const char* name : {"BID", "Bauteil_ID"})
        if (fieldNames.contains(QLatin1String(name), Qt::CaseInsensitive)) return QLatin1String(name);
    return {};
}

// Puts tempDir in front unchanged, so it must already end with a path separator. The caption
// "Lager Liste" goes to MakeFileName as "Lager_Liste", and .html is added afterwards so that the
// extension bypasses that conversion.
QString ListPrintFileName(const QString& tempDir, const QString& caption) {
    QString name = caption;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return tempDir + MakeFileName(name, false) + QStringLiteral(".html");
}

}  // namespace vorak
