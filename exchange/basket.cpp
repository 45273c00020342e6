/*
 * Turns open order lines into basket lines for a distributor and writes basket lines back into the
 * order list. On the way out, ReadBasketCandidates runs the statement of BasketCandidateSql and
 * BuildBasketExport picks a supplier slot for each line; the export changes no row and only
 * reports what it wrote. On the way in, ImportBasketLines parses each text, looks for the supplier
 * and order number in the list, then edits the hit or appends a line filled from the supplier's
 * offer. Both ways treat a NULL ID as 0.
 */
#include "exchange/basket.h"

#include <QHash>
#include <cmath>
#include <memory>
#include <optional>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "foundation/numberformat.h"
#include "foundation/sqlliterals.h"
#include "orders/importstatus.h"

namespace vorak {

namespace {

qint64 idOf(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toLongLong() : 0; }

// A column the dataset lacks gives 0 just like NULL, so callers cannot tell the two apart here.
qint64 fieldId(const TDataSet& ds, const char* name) {
    const TField* f = ds.FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

QString fieldText(const TDataSet& ds, const char* name) {
    const TField* f = ds.FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Lifts the read-only flags of the order list for one write and puts them back.
class Lifted {
public:
    // Each flag is remembered before it is cleared, so the destructor restores exactly what was
    // there. The fields are held by pointer and must outlive this object.
    explicit Lifted(TDataSet& ds) {
        for (int i = 0; i < ds.FieldCount(); ++i) {
            was_.emplace_back(ds.Fields(i), ds.Fields(i)->ReadOnly());
            ds.Fields(i)->SetReadOnly(false);
        }
    }
    ~Lifted() {
        for (auto& [f, r] : was_) f->SetReadOnly(r);
    }
    // A copy would restore the flags when it dies and lock the fields while the other object still
    // needs them open.
    Lifted(const Lifted&) = delete;
    Lifted& operator=(const Lifted&) = delete;

private:
    std::vector<std::pair<TField*, bool>> was_;
};

// A null value clears the field; a name the dataset does not have is skipped silently.
void set(TDataSet& ds, const char* name, const QVariant& v) {
    if (TField* f = ds.FindField(QLatin1String(name))) v.isNull() ? f->Clear() : f->SetAsVariant(v);
}

}  // namespace

// An address of NULL arrives as 0, so distributor has to be a real ID. With both slots at the
// distributor, UseLief12 NULL or 1 gives slot 1 and 2 gives slot 2; with only slot 2 there,
// UseLief12 = 1 gives 0.
int BasketSlot(const BasketCandidate& line, qint64 distributor) {
    const qint64 use = idOf(line.useLief12);
    if (line.lief1Adr == distributor && use <= 1) return 1;
    if (line.lief2Adr == distributor && (use == 0 || use == 2)) return 2;
    return 0;
}

QString BasketNumberText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QString();
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok) return value.toString();
    // The bound keeps the cast within qint64 and the digits exact. 12.0 becomes "12"; 2.5 goes on
    // to the lines below and becomes "2,5" where the decimal separator is a comma.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    QString s = QString::number(v, 'g', 15);
    return s.replace(QLatin1Char('.'), DecimalSeparator());
}

BasketExport BuildBasketExport(const std::vector<BasketCandidate>& lines, qint64 distributor) {
    BasketExport out;
    for (const BasketCandidate& l : lines) {
        const int slot = BasketSlot(l, distributor);
        if (slot == 0) continue;
        const QString& nr = slot == 1 ? l.lief1Nr : l.lief2Nr;
        // The check looks at Menge, but the quantity written is the packing-unit count of the
        // chosen slot.
        if (l.menge > 0 && !nr.isEmpty()) {
            out.lines << nr + QLatin1Char(';') + BasketNumberText(slot == 1 ? l.lief1MengeVPE : l.lief2MengeVPE);
            out.written.emplace_back(l.id, slot);
        } else if (out.firstIncomplete == 0) {
            // Only the first incomplete line is kept; 0 means there was none, and later lines are
            // still exported.
            out.firstIncomplete = l.id;
        }
    }
    return out;
}

QStringList BasketCandidateSql(qint64 distributor) {
    const QString id = QString::number(distributor);
    // The brackets around the two supplier tests keep the OR from bypassing the archive and status
    // conditions.
    return {QStringLiteral("SELECT * FROM bestellen WHERE (Archiv=0 OR Archiv IS NULL)"), QStringLiteral(" AND Status=0 "),
            QStringLiteral(" AND (Lief1_Adr_ID=") + id, QStringLiteral("  OR  Lief2_Adr_ID=") + id + QLatin1Char(')')};
}

std::vector<BasketCandidate> ReadBasketCandidates(TZConnection& conn, qint64 distributor) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(BasketCandidateSql(distributor).join(QLatin1Char('\n')));
    q->Open();
    std::vector<BasketCandidate> out;
    for (q->First(); !q->Eof(); q->Next()) {
        BasketCandidate c;
        c.id = fieldId(*q, "ID");
        c.useLief12 = q->FieldByName(QStringLiteral("UseLief12"))->AsVariant();
        c.menge = q->FieldByName(QStringLiteral("Menge"))->AsFloat();
        c.lief1Adr = fieldId(*q, "Lief1_Adr_ID");
        c.lief2Adr = fieldId(*q, "Lief2_Adr_ID");
        c.lief1Nr = fieldText(*q, "Lief1_BestellNr");
        c.lief2Nr = fieldText(*q, "Lief2_BestellNr");
        // Kept as variants so that NULL stays distinct from 0: BasketNumberText turns NULL into
        // empty text.
        c.lief1MengeVPE = q->FieldByName(QStringLiteral("Lief1_MengeVPE"))->AsVariant();
        c.lief2MengeVPE = q->FieldByName(QStringLiteral("Lief2_MengeVPE"))->AsVariant();
        out.push_back(c);
    }
    return out;
}

// The escape clause belongs to the EscapeLike call that fills Like1; change one only together with
// the other.
QStringList BasketOfferSql(const QString& columns, qint64 supplier, int dbType) {
    return {QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM bauteiladr WHERE Adr_ID = ") + QString::number(supplier),
            QStringLiteral("AND BestellNr LIKE :Like1") + LikeEscapeClause(dbType)};
}

int ImportBasketLines(TZConnection& conn, TDataSet& orders, const QStringList& lines, const StatusImportResult& options,
                      qint64 supplier, int dbType, const std::function<void()>& calcPreisstaffel) {
    int written = 0;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    // The query stays open on the offer found, and packOf and the price reads below use that row
    // until the next call.
    auto offer = [&](const QString& columns, const QString& nr) {
        q->Close();
        q->SQL().SetText(BasketOfferSql(columns, supplier, dbType).join(QLatin1Char('\n')));
        q->ParamByName(QStringLiteral("Like1"))->SetAsString(EscapeLike(nr));
        q->Open();
        return !q->IsEmpty();
    };
    // Pieces per packing unit of the current offer. A missing, NULL or non-positive VPEMenge
    // counts as 1, so a quantity is never multiplied down to zero.
    auto packOf = [&]() {
        const TField* f = q->FindField(QStringLiteral("VPEMenge"));
        const double pack = f && !f->IsNull() ? StrToFloatAny(f->AsString(), 1) : 1;
        return pack > 0 ? pack : 1.0;
    };
    for (const QString& text : lines) {
        const std::optional<BasketLine> line = ParseBasketLine(text);
        // A text that does not parse is skipped and not counted.
        if (!line) continue;
        int slot = 0;
        for (orders.First(); !orders.Eof() && slot == 0; orders.Next()) {
            // With the filter on, a matching article under another Auftrag is passed over, so the
            // basket line may become a new order line.
            if (options.auftragF && fieldText(orders, "Auftrag") != options.auftragFText) continue;
            if (fieldId(orders, "Lief1_Adr_ID") == supplier &&
                fieldText(orders, "Lief1_BestellNr").compare(line->bestellNr, Qt::CaseInsensitive) == 0)
                slot = 1;
            else if (fieldId(orders, "Lief2_Adr_ID") == supplier &&
                     fieldText(orders, "Lief2_BestellNr").compare(line->bestellNr, Qt::CaseInsensitive) == 0)
                slot = 2;
            // Leaves before the loop's Next runs; otherwise the cursor would stand one row past
            // the hit and the wrong line would be edited.
            if (slot) break;
        }
        // Declared outside the branches so the flags stay lifted until this pass ends, after Post.
        std::optional<Lifted> lifted;
        int before = 0;
        if (slot == 0) {
            orders.Append();
            lifted.emplace(orders);
            // Read before the options can change Status, for the comparison further down.
            before = int(fieldId(orders, "Status"));
            set(orders, "Lief1_BestellNr", line->bestellNr);
            set(orders, "Lief1_Adr_ID", supplier);
            set(orders, "UseLief12", 1);
            if (offer(QStringLiteral("*"), line->bestellNr)) {
                q->First();
                const qint64 part = fieldId(*q, "Bauteil_ID");
                set(orders, "Bauteil_ID", part > 0 ? QVariant(part) : QVariant());
                set(orders, "BauteilVariante_ID", q->FieldByName(QStringLiteral("BauteilVariante_ID"))->AsVariant());
                set(orders, "Lief1_BauteilAdr_ID", fieldId(*q, "ID"));
                // For 3 packing units at EPreis 2.5 and VPEMenge 100, the line gets Lief1_GPreis
                // 7.5, Menge 300 and Lief1_MengeVPE 3.
                const double price = q->FieldByName(QStringLiteral("EPreis"))->AsFloat();
                set(orders, "Lief1_EPreis", price);
                set(orders, "Lief1_GPreis", price * line->menge);
                set(orders, "Menge", line->menge * packOf());
                set(orders, "Lief1_MengeVPE", line->menge);
                std::unique_ptr<TZReadOnlyQuery> b(CreateROQuery(&conn));
                b->SQL().SetText(QStringLiteral("SELECT Bezeichnung FROM bauteil WHERE ID = ") + QString::number(part));
                b->Open();
                if (!b->IsEmpty()) set(orders, "Bezeichnung", b->Fields(0)->AsVariant());
                // Called once part, variant and quantities are set, so the callback finds them in
                // the current row.
                if (calcPreisstaffel) calcPreisstaffel();
            } else {
                set(orders, "Bezeichnung", line->bestellNr);
                set(orders, "Menge", line->menge);
                set(orders, "Lief1_MengeVPE", line->menge);
            }
        } else {
            // An existing line takes only the pack size from the offer; its part and price stay.
            // Quantities are replaced, not added, so if two basket lines meet the same row the
            // later one wins.
            const bool found = offer(QStringLiteral("VPEMenge"), line->bestellNr);
            before = int(fieldId(orders, "Status"));
            orders.Edit();
            lifted.emplace(orders);
            set(orders, "Menge", line->menge * (found ? packOf() : 1.0));
            set(orders, slot == 1 ? "Lief1_MengeVPE" : "Lief2_MengeVPE", line->menge);
        }
        ImportLineValues v;
        ApplyImportOptions(options, v);
        // An invalid value means the options leave that field alone.
        if (v.status.isValid()) set(orders, "Status", v.status);
        if (v.archiv.isValid()) set(orders, "Archiv", v.archiv);
        if (v.auftrag.isValid()) set(orders, "Auftrag", v.auftrag);
        // Only a change from 1 to 2 within this write fills the two fields; a line that already
        // had status 2 keeps its values.
        if (before == 1 && fieldId(orders, "Status") == 2) {
            set(orders, "Lief_MengeVPE", line->menge);
            set(orders, "Lief_MengeVPESum", line->menge);
        }
        orders.Post();
        ++written;
    }
    return written;
}

}  // namespace vorak
