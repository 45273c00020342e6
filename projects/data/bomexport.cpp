/*
 * Turns a position list into bill-of-materials lines and loads them into an in-memory table.
 * ReadBomPositions copies the dataset's rows into plain structs, BuildBomLines merges those
 * without touching a dataset, and FillBomList rebuilds the table's columns and appends one record
 * per merged line. BomDetailSql stands apart from that path: it supplies the statement for the
 * offers behind a single line, selected by its variant ID.
 */
#include "projects/data/bomexport.h"

#include <QHash>

#include "database/dataset.h"

namespace vorak {

// Works in one pass: each position looks up its line in one of two hashes, opens a new line if
// none is there, and is then added to it. The hashes hold indexes into lines, not pointers,
// because push_back may move the elements.
std::vector<BomLine> BuildBomLines(const std::vector<BomPosition>& positions) {
    std::vector<BomLine> lines;
    QHash<qint64, size_t> byVariant;
    QHash<QString, size_t> byValue;  // Wert + '\x1f' + Gehause: exact, case kept
    for (const BomPosition& p : positions) {
        // Skipped before the lookup, so such a position neither opens a line nor overwrites the
        // last-position values of an existing one.
        if (p.status == 5) continue;
        size_t* found = nullptr;
        size_t index = 0;
        if (p.varianteId > 0) {
            auto it = byVariant.find(p.varianteId);
            if (it != byVariant.end()) found = &it.value();
        } else {
            // The separator keeps the two texts apart: value "AB" with case "C" and value "A" with
            // case "BC" would otherwise share the key "ABC".
            auto it = byValue.find(p.wert + QChar(0x1f) + p.gehause);
            if (it != byValue.end()) found = &it.value();
        }
        if (found) {
            index = *found;
        } else {
            // The size before push_back is the index the new line gets. Only the values of the
            // first position are set here; the rest is filled in below, for new and existing lines
            // alike.
            index = lines.size();
            BomLine line;
            line.bauteil = p.bauteil;
            line.variante = p.variante;
            line.bauteilId = p.bauteilId;
            line.varianteId = p.varianteId;
            lines.push_back(line);
            if (p.varianteId > 0)
                byVariant.insert(p.varianteId, index);
            else
                byValue.insert(p.wert + QChar(0x1f) + p.gehause, index);
        }
        // Taken only after a possible push_back, since growth of the vector would leave an earlier
        // reference dangling.
        BomLine& line = lines[index];
        // Symbols "R1" and then "R2" give "R1, R2". While the joined text is still empty the next
        // symbol replaces it, so no separator stands in front.
        line.symbol = line.symbol.isEmpty() ? p.symbol : line.symbol + QStringLiteral(", ") + p.symbol;
        line.menge += p.menge.isNull() ? 0.0 : p.menge.toDouble();
        // Overwritten by each position, so the last one wins. This shows only on variant lines, as
        // positions without a variant share a line only if both texts are equal.
        line.wert = p.wert;
        line.gehause = p.gehause;
        line.verwandt = p.verwandt;
    }
    return lines;
}

namespace {
TField* FieldOf(TDataSet& ds, const char* name) { return ds.FindField(QLatin1String(name)); }
// A column the dataset lacks (null pointer) and a NULL value both read as empty text, and as 0 in
// IntOf, so a list without one of the columns can still be read.
QString TextOf(TField* f) { return f && !f->IsNull() ? f->DisplayText() : QString(); }
qint64 IntOf(TField* f) { return f && !f->IsNull() ? f->AsLargeInt() : 0; }
}  // namespace

// Moves the dataset's cursor from the first row to the end and does not put it back. The field
// pointers are fetched once before the loop and deliver the values of whichever row is current.
std::vector<BomPosition> ReadBomPositions(TDataSet& positions) {
    std::vector<BomPosition> out;
    TField* symbol = FieldOf(positions, "Symbol");
    TField* wert = FieldOf(positions, "Wert");
    TField* gehause = FieldOf(positions, "Gehause");
    TField* bauteil = FieldOf(positions, "Bauteil");
    TField* variante = FieldOf(positions, "BauteilVariante");
    TField* menge = FieldOf(positions, "Menge");
    TField* bauteilId = FieldOf(positions, "Bauteil_ID");
    TField* varianteId = FieldOf(positions, "BauteilVariante_ID");
    TField* verwandt = FieldOf(positions, "Verwandt");
    TField* status = FieldOf(positions, "Status");
    for (positions.First(); !positions.Eof(); positions.Next()) {
        BomPosition p;
        p.symbol = TextOf(symbol);
        // Wert and Gehause are read as AsString, not as display text like the symbol; for
        // positions without a variant they become the grouping key in BuildBomLines.
        p.wert = wert && !wert->IsNull() ? wert->AsString() : QString();
        p.gehause = gehause && !gehause->IsNull() ? gehause->AsString() : QString();
        // NULL stays an invalid QVariant, which BuildBomLines adds as 0.
        p.menge = menge && !menge->IsNull() ? menge->AsVariant() : QVariant();
        p.varianteId = IntOf(varianteId);
        p.verwandt = int(IntOf(verwandt));
        p.status = int(IntOf(status));
        const QString partName = TextOf(bauteil);
        // Three cases decide what the line is called. With no variant and no part name, value
        // "10k" and case "0805" give part "10k" and variant "0805", and bauteilId stays 0.
        if (p.varianteId != 0) {
            p.bauteil = partName;
            p.variante = TextOf(variante);
            p.bauteilId = IntOf(bauteilId);
        } else if (!partName.isEmpty()) {
            p.bauteil = partName;
            p.variante = p.gehause;
            p.bauteilId = IntOf(bauteilId);
        } else {
            p.bauteil = p.wert;
            p.variante = p.gehause;
        }
        out.push_back(p);
    }
    return out;
}

// Closing and clearing the fields first lets the same table be filled again without keeping old
// columns. All fields must be added before CreateTable, and records can follow only after it.
void FillBomList(const TDataSet& positions, const std::vector<BomLine>& lines, TMemDataset& list) {
    list.Close();
    list.ClearFields();
    struct Column {
        const char* name;
        TFieldKind kind;
        int size;
        const char* source;
        bool visible;
    };
    // The order here is the column order of the table, and the names must match those used for the
    // records below. Symbol gets the largest size because it holds the joined symbols of a whole
    // line.
    const Column columns[] = {{"Symbol", TFieldKind::String, 2000, "Symbol", true},
                              {"Wert", TFieldKind::String, 400, "Wert", true},
                              {"Gehause", TFieldKind::String, 400, "Gehause", true},
                              {"Menge", TFieldKind::Float, 0, "Menge", true},
                              {"Bauteil", TFieldKind::String, 400, "Bauteil", true},
                              {"bauteilvariante", TFieldKind::String, 400, "BauteilVariante", true},
                              {"Bauteil_ID", TFieldKind::Integer, 0, "Bauteil_ID", false},
                              {"BauteilVariante_ID", TFieldKind::Integer, 0, "BauteilVariante_ID", false},
                              {"Verwandt", TFieldKind::Integer, 0, "Verwandt", false}};
    for (const Column& c : columns) {
        TField* f = list.AddField(QLatin1String(c.name), c.kind, c.size);
        // A source column that the position list lacks leaves the new field with its default label
        // and alignment.
        if (const TField* s = positions.FindField(QLatin1String(c.source))) {
            f->SetDisplayLabel(s->DisplayLabel());
            f->SetAlignment(s->Alignment());
        }
        f->SetVisible(c.visible);
    }
    list.CreateTable();
    for (const BomLine& l : lines) {
        list.Append();
        list.FieldByName(QStringLiteral("Symbol"))->SetAsString(l.symbol);
        list.FieldByName(QStringLiteral("Wert"))->SetAsString(l.wert);
        list.FieldByName(QStringLiteral("Gehause"))->SetAsString(l.gehause);
        list.FieldByName(QStringLiteral("Menge"))->SetAsFloat(l.menge);
        list.FieldByName(QStringLiteral("Bauteil"))->SetAsString(l.bauteil);
        list.FieldByName(QStringLiteral("bauteilvariante"))->SetAsString(l.variante);
        list.FieldByName(QStringLiteral("Bauteil_ID"))->SetAsLargeInt(l.bauteilId);
        list.FieldByName(QStringLiteral("BauteilVariante_ID"))->SetAsLargeInt(l.varianteId);
        list.FieldByName(QStringLiteral("Verwandt"))->SetAsLargeInt(l.verwandt);
        list.Post();
    }
}

// VID occurs twice: once for the variant itself, once to find its BauteilVerwandt_ID. If that is
// NULL, the comparison matches nothing and only the variant's own offers remain. The Art and BWare
// conditions need their IS NULL parts because a comparison with NULL is not true in SQL and would
// drop those rows. They are repeated in the subselect since the outer ones cover only the first
// branch.
QStringList BomDetailSql() {
    return {QStringLiteral("SELECT b.*, l.ArtikelNr, l.ArtikelNr2, l.Barcode, a.Bezeichnung AS AdrBezeichnung  "),
            QStringLiteral(" FROM bauteiladr b "),
            QStringLiteral(" LEFT JOIN bauteilvariante l ON (l.ID=b.BauteilVariante_ID) "),
            QStringLiteral(" LEFT JOIN adr a ON (a.ID=b.Adr_ID) "),
            QStringLiteral(" WHERE (b.BauteilVariante_ID = :VID "),
            QStringLiteral("   AND (l.Art<>1 OR l.Art IS NULL) AND l.Geloescht IS NULL"),
            QStringLiteral("   AND (NOT(l.BWare IN (6,7)) OR l.BWare IS NULL))"),
            QStringLiteral("OR"),
            QStringLiteral(" b.BauteilVariante_ID IN"),
            QStringLiteral("   (SELECT ID FROM bauteilvariante WHERE BauteilVerwandt_ID ="),
            QStringLiteral("     (SELECT BauteilVerwandt_ID FROM bauteilvariante WHERE ID= :VID )"),
            QStringLiteral("     AND (Art<>1 OR Art IS NULL) AND Geloescht IS NULL"),
            QStringLiteral("     AND (NOT(BWare IN (6,7)) OR BWare IS NULL)"),
            QStringLiteral("   )")};
}

}  // namespace vorak
