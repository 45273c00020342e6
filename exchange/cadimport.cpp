/*
 * Imports a table of CAD rows into the position list of a project. ImportCadTable turns away a
 * table without a symbol column; otherwise a CadImport object reads the stored rows, imports row
 * by row and finally sets status 6 on listed positions that no row named. Each row is located by
 * symbol or appended, filled from the mapped columns, matched to a part variant and posted only if
 * it is new or differs. The set of unseen IDs and the remembered read-only flags carry over from
 * row to row, so one object serves one run.
 */
#include "exchange/cadimport.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <memory>
#include <vector>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"

namespace vorak {

// The text is fitted to the field's size first; a null result clears the field, and a null field
// pointer is ignored.
void SetFieldTextCut(TField* field, const QString& text) {
    if (!field) return;
    const QVariant v = CadFieldText(text, field->Size());
    v.isNull() ? field->Clear() : field->SetAsString(v.toString());
}

namespace {

// A row as comparable text: lower-case names make the query's and the list's columns meet, and
// NULL turns into empty text. Calculated fields are left out because they are not stored data.
QMap<QString, QString> rowTexts(const TDataSet& ds) {
    QMap<QString, QString> out;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField* f = ds.Fields(i);
        if (f->Calculated()) continue;
        out.insert(f->FieldName().toLower(), f->IsNull() ? QString() : f->AsString());
    }
    return out;
}

class CadImport {
public:
    CadImport(TZConnection& conn, TDataSet& pos, const CadTable& t, const CadImportHost& host)
        : conn_(conn), pos_(pos), t_(t), c_(MapCadColumns(t.header)), host_(host) {}

    // The order matters: the stored state must be read before the first write, and markMissing can
    // only run when every row has had its chance to remove its position from notSeen_.
    CadImportResult run(qint64 projektId) {
        readStoredState(projektId);
        for (const QStringList& row : t_.rows) importRow(row);
        markMissing();
        return result_;
    }

    // Also runs when an exception unwinds the import, so the list does not stay unlocked. The
    // field objects must still exist then.
    ~CadImport() {
        for (auto it = readOnly_.begin(); it != readOnly_.end(); ++it) it.key()->SetReadOnly(it.value());
    }

private:
    // The fields the list keeps read-only (IDGUID, Status, prices) are the import's to write;
    // the list's own handlers may lock them again on a new or edited row, so this runs after
    // each of them. The flags are put back when the import ends.
    void lift() {
        for (int i = 0; i < pos_.FieldCount(); ++i) {
            TField* f = pos_.Fields(i);
            // Only the first flag seen is kept. lift runs several times per row, and a later call
            // would otherwise record the already cleared flag as the original.
            if (!readOnly_.contains(f)) readOnly_.insert(f, f->ReadOnly());
            f->SetReadOnly(false);
        }
    }

    // An unmapped column (-1) and a row shorter than the header both give empty text.
    QString cell(const QStringList& row, int column) const { return column >= 0 && column < row.size() ? row[column] : QString(); }
    void log(const QString& line) const {
        if (host_.log) host_.log(line);
    }
    TField* field(const char* name) const { return pos_.FindField(QLatin1String(name)); }

    void readStoredState(qint64 projektId) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn_));
        q->SQL().SetText(QStringLiteral("SELECT * FROM projektpos\nWHERE Projekt_ID=") + QString::number(projektId));
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) stored_.insert(q->FieldByName(QStringLiteral("ID"))->AsLargeInt(), rowTexts(*q));
        // Only positions the list shows now can be marked missing later; rows appended during the
        // import are never added.
        for (pos_.First(); !pos_.Eof(); pos_.Next()) notSeen_ << pos_.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    }

    void setFloat(const char* name, int column, const QStringList& row, const QString& symbol) {
        // Without the column the field keeps its value. Text that is no number is logged with its
        // column title and does not stop the row.
        if (column < 0) return;
        bool ok = true;
        const QString text = cell(row, column);
        const double v = ParseSignedFloat(text, &ok);
        if (!ok) log(QStringLiteral("W: CAD import: not a number: %1 (%2, %3)").arg(text.trimmed(), t_.header.value(column), symbol));
        if (TField* f = field(name)) f->SetAsFloat(v);
    }

    void importRow(const QStringList& row) {
        const QString symbol = cell(row, c_.symbol);
        log(QStringLiteral("Import: ") + symbol);
        // Symbol is stored trimmed, so the look-up is too: a "; " separator leaves a blank
        // before every designator
        const QString key = symbol.trimmed();
        // An empty symbol is never looked up, so such a row always becomes a new position.
        const bool found = !key.isEmpty() && pos_.Locate(QStringLiteral("Symbol"), key, loCaseInsensitive);
        qint64 id = 0;
        if (found) {
            id = pos_.FieldByName(QStringLiteral("ID"))->AsLargeInt();
            // Taken before Edit and its handlers, as the comparison base for a row the stored
            // state does not contain.
            before_ = rowTexts(pos_);
            pos_.Edit();
            lift();
            notSeen_.remove(id);
            // Status 6 is what markMissing sets; a position that turns up again goes back to 0.
            if (TField* s = field("Status"); s && s->AsInteger() == 6) s->SetAsInteger(0);
        } else {
            pos_.Append();
            lift();
            SetFieldTextCut(field("Symbol"), key);
            QString guid;
            GetGUID(guid, true);
            if (TField* f = field("IDGUID")) f->SetAsString(guid);
            if (TField* f = field("IDGUIDT")) {
                const QDateTime now = Clock::instance().now();
                // The column may be a date type or a plain number; the number form receives the
                // same moment as a day number.
                const TFieldKind k = f->Kind();
                if (k == TFieldKind::DateTime || k == TFieldKind::TimeStamp || k == TFieldKind::Date)
                    f->SetAsDateTime(now);
                else
                    f->SetAsFloat(DateTimeToDayNumber(now));
            }
            // Without a quantity column a new position starts at 1, while an existing one keeps
            // its amount.
            if (c_.menge < 0)
                if (TField* f = field("Menge")) f->SetAsFloat(1);
        }
        // 0 means no variant was searched for, or only by an ID that failed; 1 means a barcode or
        // article number column gave no unique hit; 2 means a variant was taken. The searches run
        // from ID to barcode to article number, and the first hit ends them.
        int match = 0;
        if (c_.wert >= 0) SetFieldTextCut(field("Wert"), cell(row, c_.wert));
        if (c_.kennz >= 0)
            if (TField* f = field("Kennz")) f->SetAsLargeInt(ParseSignedInt(cell(row, c_.kennz)));
        if (c_.gehause >= 0) SetFieldTextCut(field("Gehause"), cell(row, c_.gehause));
        setFloat("PosX", c_.posX, row, key);
        setFloat("PosY", c_.posY, row, key);
        setFloat("PosZ", c_.posZ, row, key);
        setFloat("PosR", c_.posR, row, key);
        if (c_.top >= 0)
            if (TField* f = field("Top")) f->SetAsInteger(CadTopValue(cell(row, c_.top)));
        // Unlike Wert and Gehause, an empty cell does not overwrite the text already there.
        if (c_.bezeichnung >= 0 && !cell(row, c_.bezeichnung).trimmed().isEmpty())
            SetFieldTextCut(field("Bezeichnung"), cell(row, c_.bezeichnung));
        if (TField* f = field("Bemerkung"); f && (c_.bemerkung1 >= 0 || c_.bemerkung2 >= 0)) {
            // nullopt stands for a missing column, which CadBemerkung can tell apart from an empty
            // cell.
            auto part = [&](int column) { return column >= 0 ? std::optional<QString>(cell(row, column)) : std::nullopt; };
            const QVariant v = CadBemerkung(f->AsVariant(), part(c_.bemerkung1), part(c_.bemerkung2));
            if (v.isNull())
                f->Clear();
            else if (v != f->AsVariant())
                f->SetAsString(v.toString());
        }
        // Must come before the variant search, because takeVariant chooses the price by this
        // amount.
        setFloat("Menge", c_.menge, row, key);
        if (c_.variante >= 0) SetFieldTextCut(field("Variante"), cell(row, c_.variante));
        if (c_.status >= 0 && CadNotFitted(cell(row, c_.status)))
            if (TField* f = field("Status")) f->SetAsInteger(5);

        if (c_.id >= 0 && match < 2)
            if (const qint64 vid = ParseSignedInt(cell(row, c_.id)); vid > 0) {
                auto v = variants(QStringLiteral("SELECT * FROM bauteilvariante WHERE ID=") + QString::number(vid), {});
                if (v && !v->IsEmpty()) match = takeVariant(*v, true);
            }
        if (c_.barcode >= 0 && match < 2) {
            // Set before the cell is looked at, so even an empty barcode cell counts as searched
            // without a hit.
            match = 1;
            const QString value = cell(row, c_.barcode).trimmed();
            SetFieldTextCut(field("Barcode"), value);
            if (!value.isEmpty())
                if (auto v = variants(QStringLiteral("SELECT * FROM bauteilvariante WHERE Barcode = :Barcode1"),
                                      {QStringLiteral("Barcode1"), value});
                    v && single(*v))
                    match = takeVariant(*v, true);
        }
        if (c_.artikelNr >= 0 && match < 2) {
            match = 1;
            const QString value = cell(row, c_.artikelNr).trimmed();
            SetFieldTextCut(field("ArtikelNr"), value);
            if (!value.isEmpty()) {
                if (auto v = variants(QStringLiteral("SELECT * FROM bauteilvariante WHERE ArtikelNr = :ArtikelNr"),
                                      {QStringLiteral("ArtikelNr"), value});
                    v && single(*v))
                    match = takeVariant(*v, false);
                // The second number is tried only when the first gave no unique hit.
                if (match < 2)
                    if (auto v = variants(QStringLiteral("SELECT * FROM bauteilvariante WHERE ArtikelNr2 = :ArtikelNr"),
                                          {QStringLiteral("ArtikelNr"), value});
                        v && single(*v)) {
                        match = takeVariant(*v, false);
                        // takeVariant has just copied the variant's ArtikelNr into the position;
                        // this puts the number that actually matched in its place.
                        SetFieldTextCut(field("ArtikelNr"), v->FieldByName(QStringLiteral("ArtikelNr2"))->AsString());
                    }
            }
        }

        bool changed = !found;
        if (found) {
            const QMap<QString, QString> now = rowTexts(pos_);
            // The database row is the preferred base; the snapshot from the list serves only an ID
            // missing there.
            changed = stored_.contains(id) ? CadRowChanged(stored_.value(id), now) : CadRowChanged(before_, now);
        }
        // A failed search overrides any other status, so a 5 set above becomes 7. A hit only lifts
        // a 7 back to 0 and leaves a 5 as it is.
        if (TField* s = field("Status")) {
            if (match == 1 && s->AsInteger() != 7) {
                s->SetAsInteger(7);
                changed = true;
            } else if (match == 2 && s->AsInteger() == 7) {
                s->SetAsInteger(0);
                changed = true;
            }
        }
        if (changed) {
            pos_.Post();
            ++result_.posted;
            if (!found) ++result_.created;
        } else {
            // The handler is unhooked for this one call, so it does not run for an edit the import
            // itself gives up because nothing changed.
            auto beforeCancel = pos_.BeforeCancel;
            pos_.BeforeCancel = nullptr;
            pos_.Cancel();
            pos_.BeforeCancel = beforeCancel;
        }
    }

    // Returns an opened query the caller owns; an empty parameter name means there is nothing to
    // bind.
    std::unique_ptr<TZReadOnlyQuery> variants(const QString& sql, const std::pair<QString, QString>& param) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn_));
        q->SQL().SetText(sql);
        if (!param.first.isEmpty()) q->ParamByName(param.first)->SetAsString(param.second);
        q->Open();
        return q;
    }
    // Two variants with the same number are ambiguous and count as no hit.
    static bool single(TZReadOnlyQuery& q) { return q.RecordCount() == 1; }

    // The variant's part, key, data, package and supplier price into the position; the
    // price per piece divided by the pack for a match by ID or barcode (firstRule).
    int takeVariant(TZReadOnlyQuery& v, bool firstRule) {
        v.First();
        const qint64 part = v.FieldByName(QStringLiteral("Bauteil_ID"))->AsLargeInt();
        const qint64 variant = v.FieldByName(QStringLiteral("ID"))->AsLargeInt();
        // Runs before the copies below, so the variant's values win over what the callback wrote
        // to the same fields.
        if (host_.takePart) {
            host_.takePart(pos_, part, variant);
            lift();
        }
        if (TField* f = field("Bauteil_ID"); f && f->AsLargeInt() != part) f->SetAsLargeInt(part);
        if (TField* f = field("BauteilVariante_ID")) f->SetAsLargeInt(variant);
        // NULL in the variant clears the position's field; a name missing on either side is
        // skipped. This EPreis stands unless a supplier price is found further down.
        for (const char* name : {"SMD", "EPreis", "Barcode", "ArtikelNr", "Art"})
            if (TField* from = v.FindField(QLatin1String(name)))
                if (TField* to = field(name)) from->IsNull() ? to->Clear() : to->SetAsVariant(from->AsVariant());
        // The variant's package replaces the one read from the CAD row.
        if (TField* g = v.FindField(QStringLiteral("Gehause_ID")); g && g->AsLargeInt() > 0) {
            std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn_));
            q->SQL().SetText(QStringLiteral("SELECT Bezeichnung FROM gehause WHERE ID=") + QString::number(g->AsLargeInt()));
            q->Open();
            if (!q->IsEmpty()) SetFieldTextCut(field("Gehause"), q->Fields(0)->AsString());
        }
        const TField* menge = field("Menge");
        const double amount = menge ? menge->AsFloat() : 0;
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn_));
        const QString ids = QString::number(part) + QStringLiteral(" AND BauteilVariante_ID = ") + QString::number(variant);
        // Sorting by EPMenge takes the smallest tier that still reaches the amount: for 50 pieces
        // and tiers 10, 100 and 1000, the filter drops 10 and 100 comes first. Rows without
        // EPMenge pass the filter too. Without an amount there is no filter.
        if (firstRule) {
            QStringList sql{QStringLiteral("SELECT EPreis, EPMenge, VPEMenge FROM bauteiladr WHERE Bauteil_ID = ") + ids};
            if (amount > 0) sql << QStringLiteral("AND (EPMenge IS NULL OR EPMenge >= :PMenge )");
            sql << QStringLiteral("ORDER BY EPMenge, EPreis");
            q->SQL().SetText(sql.join(QLatin1Char('\n')));
            if (amount > 0) q->ParamByName(QStringLiteral("PMenge"))->SetAsFloat(amount);
        } else {
            QString sql = QStringLiteral("SELECT EPreis, EPMenge FROM bauteiladr WHERE Bauteil_ID = ") + ids;
            // The amount is cut to a whole number for this test, so 0.5 searches without the
            // filter here but with it under the first rule.
            if (qint64(amount) > 0) sql += QStringLiteral(" AND (EPMenge IS NULL OR EPMenge >= :PMenge2) ");
            sql += QStringLiteral(" ORDER BY EPMenge, EPreis");
            q->SQL().SetText(sql);
            if (qint64(amount) > 0) q->ParamByName(QStringLiteral("PMenge2"))->SetAsFloat(amount);
        }
        q->Open();
        if (!q->IsEmpty()) {
            q->First();
            const double price = q->FieldByName(QStringLiteral("EPreis"))->AsFloat();
            if (price > 0) {
                double piece = price;
                // A price of 12 with VPEMenge 100 gives 0.12 per piece; a pack of 0 or 1 leaves
                // the price as it is.
                if (firstRule)
                    if (const qint64 pack = q->FieldByName(QStringLiteral("VPEMenge"))->AsLargeInt(); pack > 1) piece = price / double(pack);
                if (TField* f = field("EPreis")) f->SetAsFloat(piece);
            }
        }
        // Called last, when EPreis has its final value.
        if (host_.priceChange) host_.priceChange(pos_);
        return 2;
    }

    void markMissing() {
        for (const qint64 id : std::as_const(notSeen_)) {
            // The cursor has moved since the IDs were collected, so each position is located
            // again; one no longer in the list is skipped.
            if (!pos_.Locate(QStringLiteral("ID"), id)) continue;
            TField* s = field("Status");
            // Positions already at 6 are left alone, so repeating the same import does not post
            // them again.
            if (!s || s->AsInteger() == 6) continue;
            pos_.Edit();
            lift();
            s->SetAsInteger(6);
            pos_.Post();
            ++result_.posted;
        }
    }

    // Connection, list, table and host are held by reference and must outlive the import.
    TZConnection& conn_;
    TDataSet& pos_;
    const CadTable& t_;
    CadColumns c_;
    const CadImportHost& host_;
    // Row texts by position ID as the database held them before the import.
    QMap<qint64, QMap<QString, QString>> stored_;
    // Valid only while a located row is being imported; the next one overwrites it.
    QMap<QString, QString> before_;
    QSet<qint64> notSeen_;
    QHash<TField*, bool> readOnly_;
    CadImportResult result_;
};

}  // namespace

CadImportResult ImportCadTable(TZConnection& conn, TDataSet& positions, qint64 projektId, const CadTable& table,
                               const CadImportHost& host) {
    // Without symbols no row could be located: every row would be appended and the existing
    // positions marked missing. The empty result is returned before anything is read or written.
    if (MapCadColumns(table.header).symbol < 0) return {};
    // The temporary object dies at the end of this statement, which puts the read-only flags back
    // before the caller continues.
    return CadImport(conn, positions, table, host).run(projektId);
}

}  // namespace vorak
