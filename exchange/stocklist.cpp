/*
 * Condenses a position list into one row per distinct part and supplies the query for the stock of
 * a part. CollectStockList first gives the list the columns of the positions, then walks them
 * once; a hash from part key to record number decides whether a position opens a new row or is
 * added to an existing one. StockListSql only returns text and runs nothing itself.
 */
#include "exchange/stocklist.h"

#include <QHash>

#include "database/dataset.h"
#include "database/recordcopy.h"
#include "exchange/positionexport.h"

namespace vorak {

namespace {
qint64 intOf(TField* f) { return f && !f->IsNull() ? f->AsLargeInt() : 0; }
QString textOf(TField* f) { return f && !f->IsNull() ? f->AsString() : QString(); }
}  // namespace

void CollectStockList(TDataSet& positions, TMemDataset& list) {
    // The old columns go first, so the same dataset can be filled again; positions must be open,
    // as its fields are the pattern.
    list.Close();
    list.ClearFields();
    for (int i = 0; i < positions.FieldCount(); ++i) {
        TField* s = positions.Fields(i);
        TField* d = list.AddField(s->FieldName(), s->DataType(), s->Size());
        d->SetDisplayLabel(s->DisplayLabel());
        d->SetAlignment(s->Alignment());
        d->SetVisible(s->Visible());
        if (IsFloatColumn(s)) d->SetDisplayFormat(s->DisplayFormat());
        if (s->OnGetText) d->OnGetText = s->OnGetText;
    }
    list.CreateTable();
    // FindField may find nothing, and the code below copes: without a variant column, for
    // instance, every position is keyed by its texts.
    TField* variant = positions.FindField(QStringLiteral("BauteilVariante_ID"));
    TField* wert = positions.FindField(QStringLiteral("Wert"));
    TField* gehause = positions.FindField(QStringLiteral("Gehause"));
    TField* status = positions.FindField(QStringLiteral("Status"));
    TField* menge = positions.FindField(QStringLiteral("Menge"));
    TField* symbol = positions.FindField(QStringLiteral("Symbol"));
    TField* listMenge = list.FindField(QStringLiteral("Menge"));
    TField* listSymbol = list.FindField(QStringLiteral("Symbol"));
    // the row of each key in list; rows are never moved, so the record number stays valid
    QHash<QString, int> rows;
    for (positions.First(); !positions.Eof(); positions.Next()) {
        // A missing Status column or a NULL status counts as fitted.
        if (status && !status->IsNull() && status->AsInteger() == 5) continue;
        const qint64 v = intOf(variant);
        // the key texts cannot collide: a variant key has no separator after its number
        const QString key = v != 0 ? QStringLiteral("V") + QString::number(v)
                                   : QStringLiteral("W") + QString::number(textOf(wert).size()) + QLatin1Char(':') +
                                         textOf(wert) + QLatin1Char('\x01') + textOf(gehause);
        auto found = rows.constFind(key);
        if (found != rows.constEnd()) {
            // The list usually stands on another row, so it must be moved to the part's row before
            // Edit.
            list.SetRecNo(found.value());
            list.Edit();
            if (listMenge && menge && !menge->IsNull()) {
                // A NULL sum is replaced, not added to, so quantities of NULL, 2 and 3 give 5, and
                // the sum stays NULL only when no position had a quantity.
                if (listMenge->IsNull())
                    listMenge->SetAsFloat(menge->AsFloat());
                else
                    listMenge->SetAsFloat(listMenge->AsFloat() + menge->AsFloat());
            }
            if (listSymbol && symbol && !textOf(listSymbol).isEmpty())
                listSymbol->SetAsString(textOf(listSymbol) + QStringLiteral(", ") + textOf(symbol));
            list.Post();
            continue;
        }
        list.Append();
        for (int i = 0; i < positions.FieldCount(); ++i) {
            TField* s = positions.Fields(i);
            const QString n = s->FieldName();
            // These columns identify a single position, while a list row may stand for several, so
            // they stay unset.
            if (n.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 ||
                n.compare(QLatin1String("IDGUID"), Qt::CaseInsensitive) == 0 ||
                n.compare(QLatin1String("IDGUIDT"), Qt::CaseInsensitive) == 0)
                continue;
            CopyFieldValue(s, list.FieldByName(n));
        }
        list.Post();
        // Read after Post, when the new row has its final number.
        rows.insert(key, list.RecNo());
    }
}

// The first branch takes the variant itself, the second the variants that share its
// BauteilVerwandt_ID. When that ID is NULL the second comparison is never true, so only the first
// branch gives rows. The IS NULL alternatives are needed because Art<>1 and the BWare test are not
// true for a NULL and would drop such variants.
QStringList StockListSql() {
    return {QStringLiteral("SELECT b.*, l.ArtikelNr, l.ArtikelNr2, l.Barcode, l.Bezeichnung AS VBez, "),
            QStringLiteral("k.Bezeichnung AS KBez, k.Lagerort "),
            QStringLiteral(" FROM bauteilkiste b "),
            QStringLiteral(" LEFT JOIN bauteilvariante l ON (l.ID=b.BauteilVariante_ID) "),
            QStringLiteral(" LEFT JOIN kiste k ON (k.ID=b.Kiste_ID) "),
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
