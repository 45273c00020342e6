/*
 * Joins the orders page to the other pages of the main window by finding components by name and
 * attaching lambdas to them. The link runs both ways: the orders page receives functions that
 * reach the parts page's stock logic, and the parts page receives the current order variant and a
 * way to clear the offer cache. The order buttons end in DoBestellen, with IDs read from the
 * datasets when the button is pressed. The lambdas keep plain pointers and references, so the
 * pages and the window have to live as long as the handlers can be called.
 */
#include "orders/forms/orderbuttons_form.h"

#include <QAbstractButton>
#include <QWidget>

#include "orders/bestellneu.h"
#include "orders/forms/pagebestell.h"
#include "parts/forms/pagebauteil.h"
#include "parts/partspage.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"

namespace vorak {

namespace {

// Returns 0 for a closed dataset, an empty one, a missing field and a null value, so callers need
// no checks of their own. Insert is exempt from the empty test, because a new row can be the first
// one of its dataset.
qint64 IdOf(TDataSet& ds, const char* field) {
    if (!ds.Active() || (ds.IsEmpty() && ds.State() != TDataSetState::Insert)) return 0;
    TField* f = ds.FindField(QLatin1String(field));
    return !f || f->IsNull() ? 0 : f->AsLargeInt();
}

// Runs before the IDs are read, so the order refers to the saved row. If Post throws, the lines
// after it in the caller are skipped and nothing is ordered.
void PostIfEditing(TDataSet& ds) {
    if (ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert) ds.Post();
}

// The order buttons of the parts page: each saves its source first, then orders its row.
void WireOrderButtons(QWidget& frm, TPageBestell& orders, TPartsPage& parts) {
    // Binds one function to two triggers, the click signal and a handler registered as the name
    // plus "Click". A button that is not found gets neither of them.
    auto button = [&frm, &orders](const char* name, std::function<void()> fn) {
        auto* b = FindComponentAs<QAbstractButton>(&frm, QLatin1String(name));
        if (!b) return;
        b->setToolTip(QStringLiteral("Bauteil in Bestellvorschlag übernehmen"));
        QObject::connect(b, &QAbstractButton::clicked, &orders, [fn] { TPageBestell::RunGuarded(fn); });
        // the grid menus press the same buttons by name
        RegisterHandler(&frm, QLatin1String(name) + QStringLiteral("Click"), [fn](QObject*) { TPageBestell::RunGuarded(fn); });
    };
    // The arguments of DoBestellen are part, variant, offer, project, position, a text and the
    // quantity, as the calls below show. A 0 means that the button has no such value; this one
    // knows the part alone.
    button("btnBestellBauteil1", [&orders, &parts] {
        PostIfEditing(parts.qBauteil);
        orders.DoBestellen(IdOf(parts.qBauteil, "ID"), 0, 0, 0, 0, QString(), 0.0);
    });
    button("btnBestellBauteil2", [&orders, &parts] {
        PostIfEditing(parts.qBVari);
        orders.DoBestellen(IdOf(parts.qBauteil, "ID"), IdOf(parts.qBVari, "ID"), 0, 0, 0, QString(), 0.0);
    });
    button("btnBestellBauteil3", [&orders, &parts] {
        TDataSet& adr = parts.qBAdrQ;
        PostIfEditing(adr);
        TField* epm = adr.FindField(QStringLiteral("EPMenge"));
        TField* vpe = adr.FindField(QStringLiteral("VPEMenge"));
        // A missing or null amount is passed as 0, and BestellOfferMenge makes the order quantity
        // from the two.
        const double menge = BestellOfferMenge(epm && !epm->IsNull() ? epm->AsInteger() : 0,
                                               vpe && !vpe->IsNull() ? vpe->AsFloat() : 0.0);
        orders.DoBestellen(IdOf(parts.qBauteil, "ID"), IdOf(adr, "BauteilVariante_ID"), IdOf(adr, "ID"), 0, 0, QString(), menge);
    });
    // the grid menus order a row by name; the menu item carries part and variant
    RegisterHandler(&frm, QStringLiteral("DoBestellen"), [&orders](QObject* sender) {
        if (!sender) return;
        // A property that was not set reads as 0. Both IDs are copied before the guarded call,
        // which then no longer needs the sender.
        const qint64 part = sender->property("BauteilID").toLongLong();
        const qint64 variant = sender->property("VariID").toLongLong();
        TPageBestell::RunGuarded([&orders, part, variant] { orders.DoBestellen(part, variant, 0, 0, 0, QString(), 0.0); });
    });
    // the position lists of projects and devices and their cost estimates
    struct PosButton {
        const char* name;
        const char* list;
        const char* record;      // the open quantity of the project or device multiplies; nullptr: none
        const char* posField;    // the position's ID in the list
        bool costEstimate;       // nothing to order when all IDs are 0 and the quantity is 0
    };
    static const PosButton pos[] = {{"btnBestellBauteil4", "qPPos", "qProjekt", "ID", false},
                                    {"btnBestellBauteil5", "qPKostPos", nullptr, "ProjektPos_ID", true},
                                    {"btnBestellBauteil6", "qPGPos", "qPGeraet", "ID", false},
                                    {"btnBestellBauteil7", "qPGKostPos", nullptr, "ProjektPos_ID", true}};
    for (const PosButton& b : pos)
        button(b.name, [&frm, &orders, b] {
            // The list is looked up at the click and not while wiring, so it may be created or
            // opened later.
            auto* list = dynamic_cast<TDataSet*>(FindComponent(&frm, QLatin1String(b.list)));
            if (!list || !list->Active()) return;
            // Posting comes before the empty test, so a first row that is still being entered
            // counts as a row.
            PostIfEditing(*list);
            if (list->IsEmpty()) return;
            TField* m = list->FindField(QStringLiteral("Menge"));
            double menge = m && !m->IsNull() ? m->AsFloat() : 0.0;
            if (b.record) {
                auto* record = dynamic_cast<TDataSet*>(FindComponent(&frm, QLatin1String(b.record)));
                TField* open = record && record->Active() && !record->IsEmpty() ? record->FindField(QStringLiteral("MengeOffen")) : nullptr;
                // A position quantity of 4 in a project with 3 open gives 12. If the record is
                // closed or empty, or its open quantity is null, the result is 0.
                menge *= open && !open->IsNull() ? open->AsInteger() : 0;
            }
            const qint64 part = IdOf(*list, "Bauteil_ID"), variant = IdOf(*list, "BauteilVariante_ID"),
                         projekt = IdOf(*list, "Projekt_ID"), position = IdOf(*list, b.posField);
            if (b.costEstimate && part == 0 && variant == 0 && projekt == 0 && position == 0 && menge == 0.0) return;
            orders.DoBestellen(part, variant, 0, projekt, position, QString(), menge);
        });
    button("btnBestellBauteil8", [&orders, &parts] {
        TDataSet& kiste = parts.qBKisteQ;
        // The row is not posted here. Its before-post handler is called directly, and the variant
        // is then read from the row as it stands.
        if (kiste.State() == TDataSetState::Edit || kiste.State() == TDataSetState::Insert) parts.BKiste.qBKisteBeforePost(nullptr);
        orders.DoBestellen(IdOf(parts.qBauteil, "ID"), IdOf(kiste, "BauteilVariante_ID"), 0, 0, 0, QString(), 0.0);
    });
}

}  // namespace

// Without an orders page nothing is wired. Without a parts page the work stops halfway: the
// colours and jumps of the order grids are in place, but the stock functions and the order buttons
// are not.
void WireOrdersPage(QWidget& frm, const TOrdersWiring& wiring) {
    TPageBestell* orders = wiring.orders;
    if (!orders) return;
    orders->CalcPreisSumme = wiring.calcPreisSumme;
    // the order grids of the other pages: colours, and a double click shows the line
    if (auto* grid = FindComponentAs<TDBGrid>(&frm, QStringLiteral("grdAdrBest"))) orders->SetBestellCellDrawing(*grid);
    for (const char* n : {"grdBBestell", "grdPBestell", "grdPGBestell"})
        if (auto* grid = FindComponentAs<TDBGrid>(&frm, QLatin1String(n))) TPageBestell::SetBPBestellCellDrawing(*grid);
    if (auto* grid = FindComponentAs<TDBGrid>(&frm, QStringLiteral("grdBBestell")))
        QObject::connect(grid, &QAbstractItemView::doubleClicked, orders, [orders, grid] { orders->grdBBestellDblClick(grid->DataSet()); });
    if (auto* button = FindComponentAs<QAbstractButton>(&frm, QStringLiteral("spGotoBestell")))
        QObject::connect(button, &QAbstractButton::clicked, orders, [orders, &frm] {
            // The dataset is searched for at the click, so the button always uses the one
            // registered at that moment.
            orders->grdBBestellDblClick(dynamic_cast<TDataSet*>(FindComponent(&frm, QStringLiteral("qBBestell"))));
        });
    TPageBauteil* parts = wiring.parts;
    if (!parts) return;
    orders->qLagerBestellSetVID = [parts](qint64 variant) { parts->Logic().qLagerBestellSetVID(variant); };
    if (auto* grid = FindComponentAs<TDBGrid>(&frm, QStringLiteral("grdLagerBestell")))
        grid->SetDataSource(&parts->Logic().qLagerBestell.Source);
    // the bookings of a delivery: the parts page's stock service, side grid and refreshes
    orders->StockOf = [parts] { return &parts->Logic().Stock; };
    // Describes the selected row of the stock side grid. It counts as shown when its toggle is
    // down and its query is open; otherwise, or with no rows, rowId is 0.
    orders->LagerBestellRow = [parts, orders] {
        TSideGrid& g = parts->Logic().qLagerBestell;
        TLagerBuchSideGrid r;
        auto* kiste = FindComponentAs<QAbstractButton>(orders->Owner(), QStringLiteral("spBestelltKiste"));
        r.shown = kiste && kiste->isChecked() && g.Query.Active();
        r.rowId = r.shown && !g.Query.IsEmpty() ? g.Query.FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
        return r;
    };
    orders->RefreshQLager = [parts](qint64 variant) { parts->Logic().RefreshQLager(variant); };
    orders->RefreshBauteil = [parts] { parts->Logic().Data.RefreshBauteil(); };
    WireOrderButtons(frm, *orders, parts->Logic());
    // From here the direction turns round: the parts page asks the orders page.
    parts->Logic().BestellMaster = [orders] { return SideGridMaster{orders->CurrentVariant(), false}; };
    parts->Logic().OfferTextCacheClear = [orders] { orders->ClearOfferCache(); };
}

}  // namespace vorak
