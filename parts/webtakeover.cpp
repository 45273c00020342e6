/*
 * Carries the result of the web price window into the database. The click handler posts a pending
 * supplier row, builds the request from it, lets RunWebShop show the window and passes the result
 * to TakeOverWebShop. That writes the variant through the page's own dataset and the price rows
 * through separate queries, both inside one transaction. Afterwards the handler refreshes both
 * datasets, returns to the rows that were current and only then raises a stored error.
 */
#include "parts/webtakeover.h"

#include <QDate>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/KvUtilK.h"
#include "foundation/clock.h"
#include "foundation/uErrMessages.h"
#include "parts/partspage.h"
#include "techdata/pricetakeover.h"
#include "techdata/shopaddress.h"
#include "techdata/webabfrage.h"

namespace vorak {

void OctopartOpen(TDataSet* ds, const QString& field) {
    if (!ds || !ds->Active()) return;
    const TField* f = ds->FindField(field);
    if (!f || f->IsNull() || f->AsString().isEmpty()) return;
    StartBrowser(OctopartSearchUrl(WebEndpoints().OctopartUrl, f->AsString()));
}

// The IDs are compared in a fixed order, so if two distributors shared one address ID the earlier
// would be returned.
int WebShopTyp(qint64 adrId) {
    if (adrId == WebFarnell.AdrID) return 0;
    if (adrId == WebMouser.AdrID) return 1;
    if (adrId == WebDigiKey.AdrID) return 2;
    return -1;
}

namespace {

bool IsEditing(const TDataSet& ds) {
    return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert;
}

void TakeOverVariant(TDataSet& qBVari, const TWebShopResult& r, qint64 variantId) {
    const TWebShopBoxes& b = r.Boxes;
    // With none of the four boxes checked the variant is left alone, and a pending edit is not
    // posted either.
    if (!b.Datenb.checked && !b.LiefBeschr.checked && !b.HerstellerBez.checked && !b.ArtikelNr.checked) return;
    if (qBVari.State() == TDataSetState::Edit) qBVari.Post();
    // When the variant cannot be located only its data is skipped; the price rows are still
    // handled by the next step.
    if (variantId < 1 || !qBVari.Active() || !qBVari.Locate(QStringLiteral("ID"), qlonglong(variantId))) return;
    qBVari.Edit();
    if (b.HerstellerBez.checked) qBVari.FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(r.HerstellerBez);
    if (b.ArtikelNr.checked) qBVari.FieldByName(QStringLiteral("ArtikelNr"))->SetAsString(r.HerstellerBez);
    // This runs after the HerstellerBez step on purpose of the result: if that step has just
    // filled Bezeichnung, the supplier's description goes to Bemerkung instead of overwriting it.
    // With Bezeichnung empty it becomes the Bezeichnung.
    if (b.LiefBeschr.checked) {
        if (!qBVari.FieldByName(QStringLiteral("Bezeichnung"))->AsString().isEmpty())
            qBVari.FieldByName(QStringLiteral("Bemerkung"))->SetAsString(r.LiefBeschr);
        else
            qBVari.FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(r.LiefBeschr);
    }
    if (b.Datenb.checked) {
        // a link from the reply is taken only when it is a web address
        for (const TWebDatasheetRow& d : r.Datasheets)
            if (d.checked) {
                if (IsBrowserAddress(d.url)) qBVari.FieldByName(QStringLiteral("Handbuch"))->SetAsString(d.url);
                // Only the first checked datasheet counts, even when its link was not taken.
                break;
            }
    }
    qBVari.Post();
}

// Handles each order number of the result on its own: it reads the rows stored for that number,
// lets PlanPriceTakeOver compare them with the result, then carries out the planned writes and
// deletes.
void TakeOverPrices(TZConnection& conn, const TWebShopResult& r, qint64 variantId, qint64 partId, qint32 adrId,
                    const std::function<double(double, double)>& priceSum) {
    if (!r.Boxes.Preis.checked) return;
    for (int i = 0; i < r.OrderNr.size(); ++i) {
        std::unique_ptr<TZQuery> q(CreateQuery(&conn));
        QString sql = QStringLiteral("SELECT * FROM bauteiladr");
        // Rows without a variant may hold NULL or 0, so both are matched and narrowed by the part.
        // New rows of that sort are written with NULL.
        if (variantId >= 1)
            sql += QStringLiteral(" WHERE BauteilVariante_ID=%1").arg(variantId);
        else
            sql += QStringLiteral(" WHERE (BauteilVariante_ID IS NULL OR BauteilVariante_ID=0)  AND Bauteil_ID=%1").arg(partId);
        sql += QStringLiteral(" AND Adr_ID=%1 AND BestellNr = :BestNr  ORDER BY EPMenge").arg(adrId);
        q->SQL().SetText(sql);
        q->ParamByName(QStringLiteral("BestNr"))->SetAsString(r.OrderNr[i]);
        q->Open();
        std::vector<TExistingPrice> existing;
        for (q->First(); !q->Eof(); q->Next()) {
            const TField* ep = q->FieldByName(QStringLiteral("EPMenge"));
            // A NULL EPMenge enters the plan as 0, and a fraction is cut off.
            existing.push_back({q->FieldByName(QStringLiteral("ID"))->AsLargeInt(), ep->IsNull() ? 0 : qint64(ep->AsFloat())});
        }
        const TPriceNumberPlan plan = PlanPriceTakeOver(r, i, existing);
        for (const TPriceRowWrite& w : plan.writes) {
            // An id of 0 asks for a new row. A planned row that is not found is appended as well,
            // so its tier is not lost.
            if (w.id != 0 && q->Locate(QStringLiteral("ID"), qlonglong(w.id))) {
                q->Edit();
            } else {
                q->Append();
                // The key fields are set only on new rows; a located row already matches them
                // through the WHERE clause.
                q->FieldByName(QStringLiteral("Adr_ID"))->SetAsInteger(adrId);
                q->FieldByName(QStringLiteral("Bauteil_ID"))->SetAsLargeInt(partId);
                if (variantId >= 1)
                    q->FieldByName(QStringLiteral("BauteilVariante_ID"))->SetAsLargeInt(variantId);
                else
                    q->FieldByName(QStringLiteral("BauteilVariante_ID"))->Clear();
                q->FieldByName(QStringLiteral("BestellNr"))->SetAsString(plan.bestellNr);
            }
            q->FieldByName(QStringLiteral("EPreisM"))->SetAsFloat(w.ePreisM);
            q->FieldByName(QStringLiteral("MengeEP"))->SetAsInteger(1);
            // MengeEP is fixed at 1, so without a priceSum function EPreis simply equals EPreisM.
            q->FieldByName(QStringLiteral("EPreis"))->SetAsFloat(priceSum ? priceSum(w.ePreisM, 1) : w.ePreisM);
            q->FieldByName(QStringLiteral("EPMenge"))->SetAsLargeInt(w.epMenge);
            q->FieldByName(QStringLiteral("VPEMenge"))->SetAsInteger(w.vpeMenge);
            q->FieldByName(QStringLiteral("DivMenge"))->SetAsInteger(w.divMenge);
            // The empty QTime turns into midnight, so WDatum carries the day without a time.
            q->FieldByName(QStringLiteral("WDatum"))->SetAsDateTime(QDateTime(Clock::instance().now().date(), QTime()));
            q->Post();
        }
        q->Close();
        // The deletes use the same connection and so belong to the same transaction as the writes.
        for (qint64 id : plan.deletes) qryDeleteSub(QStringLiteral("bauteiladr"), QStringLiteral("ID"), id, &conn);
    }
}

}  // namespace

void TakeOverWebShop(TZConnection& conn, TDataSet& qBVari, const TWebShopResult& r, qint64 variantId, qint64 partId,
                     qint32 adrId, const std::function<double(double, double)>& priceSum) {
    TransactionGuard tx(conn);
    try {
        TakeOverVariant(qBVari, r, variantId);
        TakeOverPrices(conn, r, variantId, partId, adrId, priceSum);
    } catch (...) {
        // The transaction does not cover the dataset's edit state. Cancel drops the half-filled
        // record, so that the page can refresh qBVari afterwards.
        if (IsEditing(qBVari)) qBVari.Cancel();
        throw;
    }
    tx.Commit();
}

void TPartsPage::spBLiefWebClick() {
    TraceScope t(QStringLiteral("TfrmMain.spBLiefWebClick"));
    // Remembered before anything is posted or refreshed, to find the selected variant again. The
    // take-over itself uses the variant ID of the supplier row.
    const qint64 variant = VariID();
    // Posting first means that the IDs and the order number below are read from the stored row.
    if (IsEditing(qBAdrQ)) qBAdrQ.Post();
    if (!qBAdrQ.Active() || qBAdrQ.IsEmpty()) return;
    const qint64 adrId = FieldId(qBAdrQ, "Adr_ID");
    const int typ = WebShopTyp(adrId);
    const QString bestellNr = FieldText(qBAdrQ, "BestellNr");
    if (typ < 0 || bestellNr.isEmpty() || !RunWebShop) return;
    TWebShopRequest req;
    req.typ = typ;
    req.adrId = qint32(adrId);
    req.variantId = FieldId(qBAdrQ, "BauteilVariante_ID");
    if (TField* shown = qBAdrQ.FindField(QStringLiteral("Adr"))) {
        req.liefName = shown->DisplayText();
    } else {
        std::unique_ptr<TZReadOnlyQuery> a(CreateROQuery(&Conn()));
        a->SQL().SetText(QStringLiteral("SELECT Bezeichnung FROM adr WHERE ID=%1").arg(adrId));
        a->Open();
        if (!a->Eof()) req.liefName = a->Fields(0)->AsString();
    }
    req.bestellNr = bestellNr;
    // The values stand in the order of the field list in the Locate call below. EPMenge is part of
    // the key because one supplier can have several price tiers for a variant.
    const QVariantList keep{QVariant(qlonglong(req.variantId)), QVariant(qlonglong(adrId)),
                            qBAdrQ.FieldByName(QStringLiteral("EPMenge"))->AsVariant()};
    const std::optional<TWebShopResult> result = RunWebShop(req);
    if (!result) return;
    // The error is parked here so that the refreshes below run before it leaves the handler.
    std::exception_ptr failure;
    try {
        TakeOverWebShop(Conn(), qBVari, *result, req.variantId, PartID(), req.adrId, PreisSumme);
    } catch (...) {
        failure = std::current_exception();
    }
    // the page reads the rows again, also after a failed take-over
    qBVari.Refresh();
    if (variant > 0 && qBVari.Locate(QStringLiteral("ID"), qlonglong(variant))) qBVari.RequestCentreRow();
    FillslLagerCase();
    if (qBAdrQ.Active()) {
        qBAdrQ.Refresh();
        if (qBAdrQ.Locate(QStringLiteral("BauteilVariante_ID;Adr_ID;EPMenge"), keep)) qBAdrQ.RequestCentreRow();
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace vorak
