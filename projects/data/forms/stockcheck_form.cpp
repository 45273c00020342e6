/*
 * Installs a host object through which the stock check reaches the main page: it places orders,
 * refreshes the order list, jumps to a part and supplies status texts and the date format. The
 * orders page is asked for anew through the wiring on each call, and a request for it does nothing
 * while there is none. BestellBegin and BestellEnd bracket a series of orders and must be paired,
 * since the first switches the list's controls off and the second on again.
 */
#include "projects/data/forms/stockcheck_form.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "database/dataset.h"
#include "orders/forms/pagebestell.h"
#include "projects/data/stockcheck.h"
#include "ui/components.h"
#include "ui/fielddisplay_handlers.h"

namespace vorak {

namespace {

class TMainPPosTestHost : public QObject, public TPPosTestHost {
public:
    TMainPPosTestHost(QWidget* frm, const TStockCheckWiring& wiring) : QObject(frm), frm_(frm), wiring_(wiring) {}
    ~TMainPPosTestHost() override {
        // Unregisters only itself, so a host installed later stays in place.
        if (PPosTestHost() == this) SetPPosTestHost(nullptr);
    }

    void DoBestellen(qint64 bauteilId, qint64 variantId, qint64 adrId, qint64 projektId, qint64 posId,
                     const QString& auftrag, double menge) override {
        if (TPageBestell* p = orders()) p->DoBestellen(bauteilId, variantId, adrId, projektId, posId, auftrag, menge);
    }
    bool GetOAuftAutoNum(QString& auftrag) override {
        // the order number generator of the orders page, called by name
        QObject carrier;
        // The handler must fill this property before it returns, as the carrier lives only for
        // this call. An empty number counts as failure.
        carrier.setProperty("Auftrag", QString());
        if (!CallHandler(frm_, QStringLiteral("GetOAuftAutoNum"), &carrier)) return false;
        auftrag = carrier.property("Auftrag").toString();
        return !auftrag.isEmpty();
    }
    void CalcBestellTree() override {
        if (TPageBestell* p = orders()) p->CalcBestellTree();
    }
    void BestellBegin() override {
        TPageBestell* p = orders();
        if (!p) return;
        if (!p->qBestell().Active()) p->spBestelltFilterSQLClick(nullptr);
        p->qBestell().DisableControls();
    }
    void BestellEnd() override {
        TPageBestell* p = orders();
        if (!p) return;
        p->qBestell().EnableControls();
        RefreshBestell();
    }
    void RefreshBestell() override {
        TPageBestell* p = orders();
        if (!p) return;
        TZQuery& q = p->qBestell();
        if (!q.Active()) return;
        // Posted before the id is read, so that a pending edit is not lost in the refresh.
        if (q.State() == TDataSetState::Edit || q.State() == TDataSetState::Insert) q.Post();
        const QVariant id = q.IsEmpty() ? QVariant() : q.FieldByName(QStringLiteral("ID"))->AsVariant();
        q.DisableControls();
        // Its destructor switches the controls back on even if Refresh throws.
        struct Enable {
            TZQuery& q;
            ~Enable() { q.EnableControls(); }
        } enable{q};
        q.Refresh();
        if (id.isValid() && q.Locate(QStringLiteral("ID"), id)) q.RequestCentreRow();
    }
    void GotoBauteil(qint64 bauteilId, qint64 variantId, qint64 kisteId) override {
        if (frm_ && wiring_.gotoBauteil) wiring_.gotoBauteil(bauteilId, variantId, kisteId);
    }
    QString VersStatusText(const QVariant& status) override {
        // the hint of the version status button of that value, else the number
        auto* b = FindComponentAs<QAbstractButton>(frm_, QStringLiteral("spPVers") + status.toString());
        return b && !b->toolTip().isEmpty() ? b->toolTip() : status.toString();
    }
    QString DateFormat() override { return MainFieldDisplay().DateFormat; }

private:
    TPageBestell* orders() const { return frm_ && wiring_.orders ? wiring_.orders() : nullptr; }
    QPointer<QWidget> frm_;
    TStockCheckWiring wiring_;
};

}  // namespace

void WireStockCheck(QWidget* frm, const TStockCheckWiring& wiring) {
    // The form owns the host as its QObject parent and deletes it with itself.
    SetPPosTestHost(new TMainPPosTestHost(frm, wiring));
}

}  // namespace vorak
